/*
 * Keeps a string table registered by id on the desktop. A batch of strings is added completely or
 * not at all.
 */
#include "framework/resource_strings.h"

#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/sjis.h"

namespace framework {

namespace {

ResourceRegistry<std::string>& Strings() {
  return RegistryOnDesktop<std::string, platform::DesktopSlot::kResourceStrings>();
}

}  // namespace

bool RegisterStrings(std::span<const StringResource> entries) {
  std::vector<std::pair<UINT, std::string>> converted;
  std::set<UINT> ids;
  for (const StringResource& entry : entries) {
    // An id that is already registered, or repeated within the batch, or a null text rejects the
    // whole batch.
    if (entry.text == nullptr || Strings().Contains(entry.id) || !ids.insert(entry.id).second)
      return false;
    std::optional<std::string> text = ResourceText(entry.text);
    if (!text) return false;
    converted.emplace_back(entry.id, std::move(*text));
  }
  // Entries are added only after every one of them has converted.
  for (auto& [id, text] : converted) Strings().Add(id, std::move(text));
  return true;
}

const std::string* FindString(UINT id) { return Strings().Find(id); }

int LoadString(UINT id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::string* text = FindString(id);
  // At most size - 1 bytes are copied, as WholeCharacterPrefix counts them, which leaves room for
  // the terminator. With size 1, or an unknown id, only the terminator is written and 0 is
  // answered.
  const size_t copied =
      text == nullptr ? 0 : platform::WholeCharacterPrefix(*text, static_cast<size_t>(size) - 1);
  if (copied > 0) std::memcpy(buffer, text->data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

}  // namespace framework
