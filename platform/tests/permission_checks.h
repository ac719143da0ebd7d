// File permissions as a user meets them, for tests that may run as root:
// while the object lives, the calling thread is stopped by a file's
// permissions as any other user is. Root's rights to read, write and
// search past them are set aside and given back after; a user without
// them is stopped already.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

class ScopedPermissionChecks {
 public:
  ScopedPermissionChecks() {
    if (!Get(saved_)) return;
    __user_cap_data_struct lowered[kWords] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~kPastPermissions;
    lowered_ = Set(lowered);
  }
  ~ScopedPermissionChecks() {
    if (lowered_) Set(saved_);
  }
  ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
  ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

 private:
  static constexpr int kWords = 2;  // the capability sets of version 3 take two words
  static constexpr __u32 kPastPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

  static bool Get(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
  }

  __user_cap_data_struct saved_[kWords] = {};
  bool lowered_ = false;
};

}  // namespace platform
