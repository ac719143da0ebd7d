/*
 * Keeps accelerator tables registered by id in the desktop's accelerator registry. Each load makes
 * a new platform table from the stored entries.
 */
#include "framework/resource_accelerators.h"

namespace framework {

namespace {

ResourceRegistry<std::vector<platform::ACCEL>>& Tables() {
  return RegistryOnDesktop<std::vector<platform::ACCEL>,
                           platform::DesktopSlot::kResourceAccelerators>();
}

}  // namespace

bool RegisterAccelerators(UINT id, std::vector<platform::ACCEL> entries) {
  // False for an empty table, or when the registry does not add it.
  return !entries.empty() && Tables().Add(id, std::move(entries));
}

platform::HACCEL LoadAccelerators(UINT id) {
  const std::vector<platform::ACCEL>* entries = Tables().Find(id);
  // An unregistered id gives kNoAccelerators.
  if (entries == nullptr) return platform::kNoAccelerators;
  return platform::CreateAcceleratorTable(entries->data(), static_cast<int>(entries->size()));
}

}  // namespace framework
