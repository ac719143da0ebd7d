// Checks of the document's invariants that stay in every build. A check
// guards the entry of an operation that would otherwise read out of bounds
// or tie the document's lists into knots: a node handle that is no longer
// live, a path that leads nowhere, a cell or paragraph whose bookkeeping
// disagrees with its list.
//
//   if (!LEXORA_CHECK(list.IsLive(node), "live node handle")) return 0;
//
// The check answers whether the condition holds. When it does not, a test
// or debug build stops at once, naming the invariant and where it was
// checked; a release build says so on stderr (once for each check) and
// the caller refuses the operation with its usual error result, so the
// document stays as it was and no text is lost.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace invariant {

// One check in the source, with whether a release build has reported it.
struct Site {
  const char* what;
  const char* file;
  int line;
  std::atomic<bool> reported{false};
};

// Stops the program or reports the failure, as described above; answers
// false.
bool Failed(Site& site);

// While one lives, failed checks on its thread are collected here instead
// of stopping the program, so that a test can hand an operation what a
// careless caller would and see it refused. Scopes nest; the innermost
// collects.
class ScopedRecorder {
 public:
  ScopedRecorder();
  ~ScopedRecorder();
  ScopedRecorder(const ScopedRecorder&) = delete;
  ScopedRecorder& operator=(const ScopedRecorder&) = delete;

  // The names of the invariants that failed, in order.
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  friend bool Failed(Site& site);

  ScopedRecorder* outer_;
  std::vector<std::string> failures_;
};

}  // namespace invariant

#define LEXORA_CHECK(condition, what)                                   \
  (__builtin_expect(static_cast<bool>(condition), 1) || [] {            \
    static ::invariant::Site lexoraCheckSite{what, __FILE__, __LINE__}; \
    return ::invariant::Failed(lexoraCheckSite);                        \
  }())
