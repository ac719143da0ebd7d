/*
 * Opens host libraries with all symbols bound at once, and finds calls in them.
 */
#include "platform/host_library.h"

#include <dlfcn.h>

namespace platform {

void* OpenHostLibrary(const char* soname) { return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

void* FindHostCall(void* library, const char* name) {
  return library != nullptr ? ::dlsym(library, name) : nullptr;
}

}  // namespace platform
