/*
 * Keeps a registry in memory as one tree of keys for the current user and another for the machine,
 * and supplies the name rules for it: case is folded only for single-byte ASCII letters, and paths
 * are split on backslashes. The typed reads and writes of Registry all go through ReadValue and
 * WriteValue, and each one keeps only values of its own type. MemoryRegistry guards both trees
 * with mutex_. IsWritable takes that mutex itself, so the other methods call it before they take
 * their own lock. CurrentRegistry answers the desktop's installed registry, and ScopedRegistry
 * swaps it for the length of a scope.
 */
#include "platform/registry.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/desktop.h"
#include "platform/sjis.h"

namespace platform {

// A key owns its subkeys. Both indexes must stay in step with the vectors: each subkeyIndex
// pointer points at an element of subkeys, and each valueIndex number is a position in values.
struct MemoryRegistryKey {
  std::string name;
  std::vector<std::unique_ptr<MemoryRegistryKey>> subkeys;
  std::vector<RegistryEntry> values;
  // By the folded name: a subkey, and a value's place in `values`.
  std::unordered_map<std::string, MemoryRegistryKey*> subkeyIndex;
  std::unordered_map<std::string, size_t> valueIndex;
};

namespace {

using Key = MemoryRegistryKey;

// The desktop's registry: one in memory unless a test installed another.
struct InstalledRegistry {
  static constexpr DesktopSlot kSlot = DesktopSlot::kRegistry;
  static constexpr bool kInherited = true;
  MemoryRegistry memory;
  // Starts at the member registry. It is atomic so that CurrentRegistry can read it without a lock
  // while ScopedRegistry replaces it.
  std::atomic<Registry*> current{&memory};
};

// Lowers only A to Z and leaves every other byte alone, so folding never depends on the locale.
char FoldAscii(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

Key* Subkey(const Key& key, std::string_view name) {
  const auto found = key.subkeyIndex.find(FoldedRegistryName(name));
  return found != key.subkeyIndex.end() ? found->second : nullptr;
}

Key* Find(Key& root, const std::vector<std::string>& parts) {
  // A path deeper than the limit answers null, just as a missing key does. No parts at all answers
  // the root itself.
  if (parts.size() > kMaxRegistryKeyDepth) return nullptr;
  Key* at = &root;
  for (const std::string& part : parts)
    if ((at = Subkey(*at, part)) == nullptr) return nullptr;
  return at;
}

// Empty parts are dropped, so a path with doubled or trailing backslashes finds the same key as
// the plain path.
Key* Find(Key& root, std::string_view path) { return Find(root, RegistryPathParts(path)); }

// The key, made with any parents missing; null when it would lie too deep.
Key* Make(Key& root, std::string_view path) {
  const std::vector<std::string> parts = RegistryPathParts(path);
  // A path that is too deep makes nothing, so no partial chain of parents is left behind.
  if (parts.size() > kMaxRegistryKeyDepth) return nullptr;
  Key* at = &root;
  for (const std::string& part : parts) {
    Key* next = Subkey(*at, part);
    if (next == nullptr) {
      // The new key keeps the spelling it was first made with. A later path that differs only in
      // ASCII case finds this key and does not make another.
      at->subkeys.push_back(std::make_unique<Key>());
      next = at->subkeys.back().get();
      next->name = part;
      at->subkeyIndex.emplace(FoldedRegistryName(part), next);
    }
    at = next;
  }
  return at;
}

const RegistryEntry* FindValue(const Key& key, std::string_view name) {
  const auto found = key.valueIndex.find(FoldedRegistryName(name));
  return found != key.valueIndex.end() ? &key.values[found->second] : nullptr;
}

void SetValue(Key& key, std::string_view name, RegistryValue data) {
  // The emplace claims the next slot only when the folded name is new. Writing "Foo" and then
  // "FOO" leaves one entry, still named "Foo", that holds the second data.
  const auto [found, added] = key.valueIndex.emplace(FoldedRegistryName(name), key.values.size());
  if (added)
    key.values.push_back({std::string(name), std::move(data)});
  else
    key.values[found->second].data = std::move(data);
}

bool RemoveValue(Key& key, std::string_view name) {
  const auto found = key.valueIndex.find(FoldedRegistryName(name));
  if (found == key.valueIndex.end()) return false;
  const size_t place = found->second;
  key.valueIndex.erase(found);
  key.values.erase(key.values.begin() + static_cast<ptrdiff_t>(place));
  // Erasing shifted every later value down by one, so their indexes move with them. With a, b, c
  // at 0, 1, 2, removing b moves c from 2 to 1.
  for (auto& [folded, index] : key.valueIndex)
    if (index > place) --index;
  return true;
}

bool RemoveSubkey(Key& parent, std::string_view name) {
  const auto found = parent.subkeyIndex.find(FoldedRegistryName(name));
  if (found == parent.subkeyIndex.end()) return false;
  const Key* removed = found->second;
  parent.subkeyIndex.erase(found);
  // Dropping the unique_ptr frees the whole subtree under the key. The pointer is used here only
  // to compare.
  std::erase_if(parent.subkeys,
                [removed](const std::unique_ptr<Key>& key) { return key.get() == removed; });
  return true;
}

// A value stored as another type answers nullopt; no conversion is tried. A DWORD read as a string
// gives nothing.
template <class T>
std::optional<T> ValueAs(std::optional<RegistryValue> value) {
  if (!value || !std::holds_alternative<T>(*value)) return std::nullopt;
  return std::get<T>(std::move(*value));
}

}  // namespace

// Names of different byte lengths never match. Character lengths come from `a`, single bytes
// compare with ASCII case folded, and double-byte characters must match byte for byte.
bool SameRegistryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t at = 0; at < a.size();) {
    const size_t length = CharLengthAt(a, at);
    if (length == 1 ? FoldAscii(a[at]) != FoldAscii(b[at])
                    : a.substr(at, length) != b.substr(at, length))
      return false;
    at += length;
  }
  return true;
}

// Keeps character boundaries, so the trail byte of a double-byte character is not lowered even
// when it falls in the A to Z range.
std::string FoldedRegistryName(std::string_view name) {
  std::string folded(name);
  for (size_t at = 0; at < folded.size();) {
    const size_t length = CharLengthAt(folded, at);
    if (length == 1) folded[at] = FoldAscii(folded[at]);
    at += length;
  }
  return folded;
}

std::vector<std::string> RegistryPathParts(std::string_view path) {
  // The split is aware of double-byte characters, so a trail byte equal to a backslash does not
  // cut a name in two.
  std::vector<std::string> parts = SplitDbcs(path, '\\');
  std::erase_if(parts, [](const std::string& part) { return part.empty(); });
  return parts;
}

std::optional<std::string> Registry::ReadString(RegistryHive hive, std::string_view path,
                                                std::string_view name) const {
  return ValueAs<std::string>(ReadValue(hive, path, name));
}

std::optional<DWORD> Registry::ReadDword(RegistryHive hive, std::string_view path,
                                         std::string_view name) const {
  return ValueAs<DWORD>(ReadValue(hive, path, name));
}

std::optional<RegistryBinary> Registry::ReadBinary(RegistryHive hive, std::string_view path,
                                                   std::string_view name) const {
  return ValueAs<RegistryBinary>(ReadValue(hive, path, name));
}

bool Registry::WriteString(RegistryHive hive, std::string_view path, std::string_view name,
                           std::string_view value) {
  // The in_place_type tag builds the string alternative straight from the string_view.
  return WriteValue(hive, path, name, RegistryValue(std::in_place_type<std::string>, value));
}

bool Registry::WriteDword(RegistryHive hive, std::string_view path, std::string_view name,
                          DWORD value) {
  return WriteValue(hive, path, name, RegistryValue(value));
}

bool Registry::WriteBinary(RegistryHive hive, std::string_view path, std::string_view name,
                           RegistryBinary value) {
  return WriteValue(hive, path, name, RegistryValue(std::move(value)));
}

MemoryRegistry::MemoryRegistry()
    : currentUser_(std::make_unique<Key>()), localMachine_(std::make_unique<Key>()) {}

MemoryRegistry::~MemoryRegistry() = default;

// Any hive other than kCurrentUser maps to the machine tree. Constness of the method does not
// reach through the unique_ptrs, so it can hand out a mutable key.
MemoryRegistryKey& MemoryRegistry::Root(RegistryHive hive) const {
  return hive == RegistryHive::kCurrentUser ? *currentUser_ : *localMachine_;
}

bool MemoryRegistry::IsWritable(RegistryHive hive) const {
  std::lock_guard lock(mutex_);
  return hive == RegistryHive::kCurrentUser || !machineReadOnly_;
}

void MemoryRegistry::SetMachineReadOnly(bool readOnly) {
  std::lock_guard lock(mutex_);
  machineReadOnly_ = readOnly;
}

bool MemoryRegistry::OpenKey(RegistryHive hive, std::string_view path, bool create) {
  // When the hive is read-only, a request to create falls back to Find, so it answers true only
  // for a key that already exists.
  const bool make = create && IsWritable(hive);
  std::lock_guard lock(mutex_);
  return (make ? Make(Root(hive), path) : Find(Root(hive), path)) != nullptr;
}

std::optional<RegistryValue> MemoryRegistry::ReadValue(RegistryHive hive, std::string_view path,
                                                       std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Key* key = Find(Root(hive), path);
  const RegistryEntry* value = key != nullptr ? FindValue(*key, name) : nullptr;
  if (value == nullptr) return std::nullopt;
  // The value is returned as a copy, so the caller holds nothing inside the tree once the lock is
  // released.
  return value->data;
}

bool MemoryRegistry::WriteValue(RegistryHive hive, std::string_view path, std::string_view name,
                                RegistryValue data) {
  if (!IsWritable(hive)) return false;
  std::lock_guard lock(mutex_);
  Key* key = Make(Root(hive), path);
  if (key == nullptr) return false;
  SetValue(*key, name, std::move(data));
  return true;
}

bool MemoryRegistry::WriteValues(RegistryHive hive, std::string_view path,
                                 std::vector<RegistryEntry> values) {
  if (!IsWritable(hive)) return false;
  std::lock_guard lock(mutex_);
  Key* key = Make(Root(hive), path);
  if (key == nullptr) return false;
  // The whole batch is written under one lock, so no reader sees part of it. A repeated name in
  // the batch takes its last data.
  for (RegistryEntry& value : values) SetValue(*key, value.name, std::move(value.data));
  return true;
}

bool MemoryRegistry::DeleteValue(RegistryHive hive, std::string_view path, std::string_view name) {
  if (!IsWritable(hive)) return false;
  std::lock_guard lock(mutex_);
  Key* key = Find(Root(hive), path);
  return key != nullptr && RemoveValue(*key, name);
}

bool MemoryRegistry::DeleteKey(RegistryHive hive, std::string_view path) {
  std::vector<std::string> parts = RegistryPathParts(path);
  // An empty path would name the root, which has no parent, so it is refused.
  if (parts.empty() || !IsWritable(hive)) return false;
  const std::string name = std::move(parts.back());
  parts.pop_back();
  std::lock_guard lock(mutex_);
  Key* parent = Find(Root(hive), parts);
  return parent != nullptr && RemoveSubkey(*parent, name);
}

std::vector<std::string> MemoryRegistry::EnumKeys(RegistryHive hive, std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (const Key* key = Find(Root(hive), path))
    for (const std::unique_ptr<Key>& subkey : key->subkeys) names.push_back(subkey->name);
  return names;
}

std::vector<std::string> MemoryRegistry::EnumValues(RegistryHive hive,
                                                    std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (const Key* key = Find(Root(hive), path))
    for (const RegistryEntry& value : key->values) names.push_back(value.name);
  return names;
}

// Walks the tree depth first with an explicit stack and calls the visitor before each key's
// children, all with the mutex held. A root with A, and B under A, is visited as "", "A", then
// "A\\B".
void MemoryRegistry::VisitKeys(RegistryHive hive, const KeyVisitor& visit) const {
  std::lock_guard lock(mutex_);
  // The keys from the root down to the one being walked, each with the
  // subkey to visit next and the length of the path above it.
  struct Step {
    const Key* key;
    size_t next;
    size_t pathLength;
  };
  std::vector<Step> steps;
  std::string path;
  const Key& root = Root(hive);
  visit(path, !root.subkeys.empty(), root.values);
  steps.push_back({&root, 0, 0});
  while (!steps.empty()) {
    Step& step = steps.back();
    // When every subkey is done, the path is cut back to its length before this key was added, and
    // the step is popped.
    if (step.next == step.key->subkeys.size()) {
      path.resize(step.pathLength);
      steps.pop_back();
      continue;
    }
    // next is advanced before the push below, because the push can move the vector and leave
    // `step` dangling.
    const Key& subkey = *step.key->subkeys[step.next++];
    const size_t pathLength = path.size();
    if (!path.empty()) path += '\\';
    path += subkey.name;
    visit(path, !subkey.subkeys.empty(), subkey.values);
    steps.push_back({&subkey, 0, pathLength});
  }
}

Registry& CurrentRegistry() { return *Desktop::Current().Get<InstalledRegistry>().current.load(); }

ScopedRegistry::ScopedRegistry(Registry& registry)
    : previous_(&CurrentRegistry()), place_(&Desktop::Current().Own<InstalledRegistry>().current) {
  place_->store(&registry);
}

// Restores the registry that was installed on construction, so nested scopes must end in reverse
// order.
ScopedRegistry::~ScopedRegistry() { place_->store(previous_); }

}  // namespace platform
