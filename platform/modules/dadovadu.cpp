// The maker's IME-control module, ours: it has the input method of a
// window's input context reconvert text the program hands it, through the
// IMM calls the program lends it (ime_control_host.h). Loaded into a
// program that lends none, it reconverts nothing.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "platform/ime_control_host.h"
#include "platform/ime_control_module.h"
#include "platform/imm.h"

namespace {

using namespace platform;

const ImeControlHost* Host() {
  const auto lend = reinterpret_cast<ImeControlHostFn>(dlsym(RTLD_DEFAULT, kImeControlHostSymbol));
  return lend != nullptr ? lend() : nullptr;
}

// The window's context for the length of a call.
class WindowContext {
 public:
  WindowContext(const ImeControlHost& host, uint32_t window)
      : host_(host), window_(window), context_(host.getContext(window)) {}
  ~WindowContext() {
    if (context_ != kNoInputContext) host_.releaseContext(window_, context_);
  }
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  uint32_t Handle() const { return context_; }
  // An open context whose input method takes text to reconvert.
  bool Reconverts() const {
    return context_ != kNoInputContext && host_.getOpenStatus(context_) != 0 &&
           (host_.getProperty(IGP_SETCOMPSTR) & SCS_CAP_SETRECONVERTSTRING) != 0;
  }

 private:
  const ImeControlHost& host_;
  uint32_t window_;
  uint32_t context_;
};

// A RECONVERTSTRING block of the whole text, all of it to convert.
std::vector<uint8_t> ReconversionBlock(const char* text) {
  const auto length = static_cast<DWORD>(std::strlen(text));
  RECONVERTSTRING header;
  header.dwSize = static_cast<DWORD>(sizeof(header)) + length + 1;
  header.dwStrLen = length;
  header.dwStrOffset = sizeof(header);
  header.dwCompStrLen = length;
  header.dwTargetStrLen = length;
  std::vector<uint8_t> block(header.dwSize, 0);
  std::memcpy(block.data(), &header, sizeof(header));
  std::memcpy(block.data() + sizeof(header), text, length);
  return block;
}

}  // namespace

extern "C" {

int ZNCanIMEReconvert(uint32_t window, int* answer) {
  const ImeControlHost* host = Host();
  const bool can = host != nullptr && WindowContext(*host, window).Reconverts();
  if (answer != nullptr) *answer = can ? 1 : 0;
  return can ? 1 : 0;
}

int ZNIMEReconvert(uint32_t window, const char* text) {
  const ImeControlHost* host = Host();
  if (host == nullptr || text == nullptr || *text == '\0') return 0;
  const WindowContext context(*host, window);
  if (!context.Reconverts()) return 0;
  const std::vector<uint8_t> block = ReconversionBlock(text);
  const auto bytes = static_cast<uint32_t>(block.size());
  if (host->setCompositionString(context.Handle(), SCS_QUERYRECONVERTSTRING, block.data(), bytes) ==
      0)
    return 0;
  return host->setCompositionString(context.Handle(), SCS_SETRECONVERTSTRING, block.data(), bytes);
}
}
