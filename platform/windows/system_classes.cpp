/*
 * Gathers window classes from two weakly linked functions that each append to one list; a function
 * absent at link time is null and skipped.
 */
#include "platform/system_classes.h"

// Null in a program without that library.
extern "C" {
[[gnu::weak]] void LexoraMenuClasses(std::vector<platform::WNDCLASS>& classes);
[[gnu::weak]] void LexoraControlClasses(std::vector<platform::WNDCLASS>& classes);
}

namespace platform {

std::vector<WNDCLASS> SystemClasses() {
  std::vector<WNDCLASS> classes;
  for (const auto lender : {LexoraMenuClasses, LexoraControlClasses}) {
    if (lender != nullptr) lender(classes);
  }
  return classes;
}

}  // namespace platform
