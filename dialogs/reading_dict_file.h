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
// An entry line that breaks the rules is kept as the word " ***ERROR***"
// followed by its word, so that a rewrite turns it into a comment. A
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
  // Rewrites the file (null: the one it was read from): the comments,
  // then every entry not deleted; the old file stays whole until the new
  // one is. 1 on success, 0 without entries or on failure.
  int Save(const char* path);

  // Appends the entry as a line of its own (a file not ending in CR LF
  // gets one first), starting a new or empty file with its two header
  // lines of today's date. 1 on success.
  static int Append(const char* path, const char* word, const char* reading);
  // The file's own rules for an entry's word and reading.
  static bool IsValidWord(std::string_view word);
  static bool IsValidReading(std::string_view reading);

  const std::vector<ReadingDictEntry>& Entries() const { return m_entries; }
  const framework::CStringList& Comments() const { return m_comments; }
  bool IsModified() const { return m_bModified; }

 private:
  void ReadLine(std::string_view line);

  framework::CStringList m_comments{10};
  std::vector<ReadingDictEntry> m_entries;
  std::string m_strPath;
  bool m_bModified = false;
};
