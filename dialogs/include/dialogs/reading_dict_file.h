// "yomiji.usr": the screen reader's user reading dictionary, from which its
// dictionary compiler learns how compound words are read. A Shift-JIS text
// file of lines ended by CR LF:
//
//   word,reading     an entry: the word 1-62 bytes without "," " " "，" "、"
//                    "。" "　", the reading 1-62 bytes without ","; neither
//                    holds a NUL
//   anything else    a comment (a line that begins with a space, or has no
//                    comma), kept as it is
//
// An entry line that breaks the rules is kept in memory as the word
// " ***ERROR***" followed by its word, so that no look-up finds it. A
// rewrite takes out the lines of the deleted entries and keeps every
// other line byte for byte, those it could not take as entries too. A
// created file begins with two comment lines naming it and its date.
//
// Lives for one action: Open, Find or Delete and Save, Close. Failures to
// read or write are answered as 0, never thrown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/cstring_list.h"

inline constexpr char kReadingDictFileName[] = "yomiji.usr";
inline constexpr size_t kReadingDictWordBytes = 78;
inline constexpr size_t kReadingDictReadingBytes = 66;
// The longest word and reading, in bytes.
inline constexpr size_t kReadingDictTextMax = 62;
inline constexpr size_t kReadingDictPathMax = 260;
inline constexpr char kReadingDictErrorMark[] = " ***ERROR***";
// Those who change the file take turns by a lock on the file's name with
// this added.
inline constexpr char kReadingDictLockSuffix[] = ".lock";

// An entry as the file keeps it in memory, both fields NUL-terminated; a
// deleted entry has both empty.
struct ReadingDictEntry {
  char word[kReadingDictWordBytes] = {};
  char reading[kReadingDictReadingBytes] = {};
};
static_assert(sizeof(ReadingDictEntry) == 144);

class CReadingDictFile {
 public:
  CReadingDictFile() = default;
  CReadingDictFile(const CReadingDictFile&) = delete;
  CReadingDictFile& operator=(const CReadingDictFile&) = delete;

  // Reads the file (a CP932 system path); 1 when it holds at least one
  // entry line, else 0 with nothing kept.
  int Open(const char* path);
  void Close();
  // The first entry whose word equals `word` byte for byte: its reading
  // into `reading` (kReadingDictReadingBytes bytes; may be null) and 1;
  // else 0.
  int Find(const char* word, char* reading) const;
  // Clears the first entry whose word equals; 1 when one was cleared.
  int Delete(const char* word);
  // Rewrites the file (null: the one it was read from) as it was read
  // without the lines of the deleted entries, its last line ended by CR
  // LF; the old file stays whole until the new one is. 1 on success, 0
  // without entries or on failure.
  int Save(const char* path);

  // Appends the entry as a line of its own (a file not ending in CR LF
  // gets one first), starting a new or empty file with its two header
  // lines of today's date. 1 on success.
  static int Append(const char* path, const char* word, const char* reading);
  // Takes the first entry of the word out of the file when its reading is
  // `reading`: 1 when it was taken out. Reading and rewriting hold the
  // lock Append takes, so an entry appended meanwhile is not lost.
  static int DeleteEntry(const char* path, const char* word, const char* reading);
  // The file's own rules for an entry's word and reading.
  static bool IsValidWord(std::string_view word);
  static bool IsValidReading(std::string_view reading);

  const std::vector<ReadingDictEntry>& Entries() const { return m_entries; }
  const framework::CStringList& Comments() const { return m_comments; }
  bool IsModified() const { return m_bModified; }

 private:
  // Where a line stands in the text read, its line end included.
  struct LineSpan {
    size_t start;
    size_t length;
  };

  void ReadLine(std::string_view line, LineSpan span);

  framework::CStringList m_comments{10};
  std::vector<ReadingDictEntry> m_entries;
  // The text as read, and the line of each entry in it.
  std::string m_text;
  std::vector<LineSpan> m_entryLines;
  std::string m_strPath;
  bool m_bModified = false;
};
