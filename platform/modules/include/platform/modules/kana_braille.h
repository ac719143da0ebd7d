// Japanese text in braille cells, by the rules of brltty's Japanese table
// (its contraction table "ja.ctb": kana, their voiced forms, the
// contracted sounds and Japanese punctuation, one to three cells each).
// A braille display's server translates text one character to one cell
// by its own text table, and Debian's brltty has no text table for kana,
// so the reader hands it the cells themselves as Unicode braille
// patterns (U+2800 plus the dot bits), which brltty shows as they are.
// Characters the table has no rule for stay as they are, for the
// server's text table.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform::reader {

// Where Debian's brltty keeps the table.
inline constexpr const char* kJapaneseBrailleTable = "/etc/brltty/Contraction/ja.ctb";

class KanaBraille {
 public:
  // Takes the "always" rules of a table's text; other rules and lines
  // that are not whole rules are passed over. The first rule for a text
  // holds. False when no rule was found.
  bool Parse(std::string_view table);
  bool Load(const std::string& path);
  size_t Size() const { return rules_.size(); }

  // UTF-8 in; out the same text with every run a rule matches (the
  // longest first) replaced by its cells, as a string of code points.
  std::u32string Translate(std::string_view utf8) const;

 private:
  std::map<std::u32string, std::u32string, std::less<>> rules_;
  size_t longest_ = 0;
};

// UTF-8 to code points and back; a byte that starts no valid sequence
// stands for itself.
std::u32string CodePoints(std::string_view utf8);
std::string Utf8Of(std::u32string_view codePoints);

}  // namespace platform::reader
