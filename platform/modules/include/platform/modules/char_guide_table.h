// The reader's character guide: for each CP932 character that has one,
// the text spoken when the character is read in detail (a kanji's common
// reading and a word it is known by, which kana, which width and case,
// a symbol's name), in UTF-8.
//
// The table is made at build time (char_guide/make_char_guide.cpp) into
// a file installed beside the reader module. Its form, all numbers
// little-endian:
//   "LXCG", entry count (uint32),
//   per entry, codes strictly ascending: code (uint16), text length
//   (uint16), text offset into the pool (uint32),
//   the pool of texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::reader {

// The table file's name, beside the module.
inline constexpr const char* kCharGuideFile = "vxtrguide.dat";

class CharGuideTable {
 public:
  // The file's bytes for the given guides.
  static std::string Serialize(const std::map<uint16_t, std::string>& guides);

  // Takes the bytes of a table; false, leaving the table empty, when they
  // are not a whole table of the form above.
  bool Parse(std::string bytes);
  bool Load(const std::string& path);

  // The guide of a character code (lead * 256 + trail, or the byte);
  // empty when the table has none.
  std::string_view Find(uint16_t code) const;
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    uint16_t code;
    uint16_t length;
    uint32_t offset;
  };

  std::string bytes_;
  std::vector<Entry> entries_;
  size_t poolStart_ = 0;
};

}  // namespace platform::reader
