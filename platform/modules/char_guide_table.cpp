/*
 * Stores and reads a table of guide texts keyed by 16-bit code. The layout is the four bytes of
 * kMagic, a little-endian entry count, and one eight-byte entry per code (code, length and offset
 * into the pool), followed by the pool of text. Serialize writes the entries in the map's
 * ascending code order. Parse checks every bound before keeping the bytes, and Find looks a code
 * up by binary search.
 */
#include "platform/modules/char_guide_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform::reader {

namespace {

constexpr std::string_view kMagic = "LXCG";
constexpr size_t kHeaderSize = 8;
constexpr size_t kEntrySize = 8;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian(std::string_view in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::string CharGuideTable::Serialize(const std::map<uint16_t, std::string>& guides) {
  std::string out(kMagic);
  PutLittleEndian(out, static_cast<uint32_t>(guides.size()), 4);
  std::string pool;
  for (const auto& [code, text] : guides) {
    // Texts longer than UINT16_MAX bytes are cut to that length in the pool, so the stored length
    // always matches what is stored.
    const auto length = static_cast<uint16_t>(std::min<size_t>(text.size(), UINT16_MAX));
    PutLittleEndian(out, code, 2);
    PutLittleEndian(out, length, 2);
    PutLittleEndian(out, static_cast<uint32_t>(pool.size()), 4);
    pool.append(text, 0, length);
  }
  return out + pool;
}

bool CharGuideTable::Parse(std::string bytes) {
  entries_.clear();
  bytes_.clear();
  // The tables are cleared first, so any failure leaves the table empty.
  if (bytes.size() < kHeaderSize || std::string_view(bytes).substr(0, 4) != kMagic) return false;
  const size_t count = GetLittleEndian(bytes, 4, 4);
  // Dividing instead of multiplying cannot overflow, and it makes sure all entries fit: a 20-byte
  // file holds at most one entry.
  if (count > (bytes.size() - kHeaderSize) / kEntrySize) return false;
  const size_t poolStart = kHeaderSize + count * kEntrySize;
  const size_t poolSize = bytes.size() - poolStart;
  std::vector<Entry> entries;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kHeaderSize + i * kEntrySize;
    const Entry entry{static_cast<uint16_t>(GetLittleEndian(bytes, at, 2)),
                      static_cast<uint16_t>(GetLittleEndian(bytes, at + 2, 2)),
                      GetLittleEndian(bytes, at + 4, 4)};
    // Codes must strictly ascend, so duplicate codes are rejected; Find's lower_bound depends on
    // this order.
    const bool ascending = entries.empty() || entries.back().code < entry.code;
    // The checks are written without adding offset and length, so a huge offset cannot wrap past
    // the end of the pool.
    if (!ascending || entry.offset > poolSize || entry.length > poolSize - entry.offset) {
      return false;
    }
    entries.push_back(entry);
  }
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  poolStart_ = poolStart;
  return true;
}

bool CharGuideTable::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    entries_.clear();
    return false;
  }
  return Parse(std::string(std::istreambuf_iterator<char>(file), {}));
}

// A missing code gives an empty view. The view points into bytes_ and stays valid only until the
// next Parse or Load.
std::string_view CharGuideTable::Find(uint16_t code) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                                   [](const Entry& entry, uint16_t c) { return entry.code < c; });
  if (it == entries_.end() || it->code != code) return {};
  return std::string_view(bytes_).substr(poolStart_ + it->offset, it->length);
}

}  // namespace platform::reader
