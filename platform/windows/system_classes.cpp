#include "platform/system_classes.h"

// Null in a program without that library.
extern "C" {
[[gnu::weak]] std::vector<platform::WNDCLASS> LexoraMenuClasses();
[[gnu::weak]] std::vector<platform::WNDCLASS> LexoraControlClasses();
}

namespace platform {

std::vector<WNDCLASS> SystemClasses() {
  std::vector<WNDCLASS> classes;
  for (const auto lender : {LexoraMenuClasses, LexoraControlClasses}) {
    if (lender == nullptr) continue;
    const std::vector<WNDCLASS> lent = lender();
    classes.insert(classes.end(), lent.begin(), lent.end());
  }
  return classes;
}

}  // namespace platform
