#include "dialogs/reading_dict_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/date_time.h"
#include "platform/paths.h"
#include "platform/sjis.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kLineEndBytes = 2;
constexpr char kSeparator = ',';
constexpr char kCommentStart = ' ';
// Only the start of a long line decides what it is.
constexpr size_t kLineDecidingBytes = 255;
constexpr mode_t kNewFileMode = 0644;
// The double-byte characters a word may not hold: "，" "、" "。" "　".
constexpr std::string_view kRefusedWideCharacters[] = {"\x81\x43", "\x81\x41", "\x81\x42",
                                                       "\x81\x40"};
//  // 熟語・読みデータ ユーザーファイル
constexpr char kHeaderTitle[] =
    " // \x8F\x6E\x8C\xEA\x81\x45\x93\xC7\x82\xDD\x83\x66\x81\x5B\x83\x5E "
    "\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B";
//  // 作成日%d/%d/%d LexoraⅢ
constexpr char kHeaderDateForm[] = " // \x8D\xEC\x90\xAC\x93\xFA%d/%d/%d Lexora\x87\x56";
constexpr size_t kHeaderDateBytes = 64;

// The first `size` - 1 bytes of the text into the NUL-terminated field.
void PutField(char* field, size_t size, std::string_view text) {
  const size_t count = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), count);
  field[count] = '\0';
}

std::string HeaderLines() {
  platform::SYSTEMTIME today{};
  platform::GetLocalTime(&today);
  char date[kHeaderDateBytes] = {};
  std::snprintf(date, sizeof(date), kHeaderDateForm, today.wYear, today.wMonth, today.wDay);
  return std::string(kHeaderTitle) + kLineEnd + date + kLineEnd;
}

// A NUL would end the field early: the entry kept would not be the one
// read, and a reading of nothing but what follows a NUL would be empty.
bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

bool CReadingDictFile::IsValidWord(std::string_view word) {
  if (word.empty() || word.size() > kReadingDictTextMax || HasNul(word)) return false;
  for (size_t at = 0; at < word.size();) {
    const size_t length = platform::CharLengthAt(word, at);
    const std::string_view character = word.substr(at, length);
    if (character == " " || character == ",") return false;
    for (const std::string_view refused : kRefusedWideCharacters)
      if (character == refused) return false;
    at += length;
  }
  return true;
}

bool CReadingDictFile::IsValidReading(std::string_view reading) {
  return !reading.empty() && reading.size() <= kReadingDictTextMax && !HasNul(reading) &&
         reading.find(kSeparator) == std::string_view::npos;
}

int CReadingDictFile::Open(const char* path) {
  Close();
  if (path == nullptr) return 0;
  const std::optional<std::string> host = platform::HostPath(path);
  if (!host) return 0;
  std::optional<std::string> content = platform::ReadWholeFile(*host);
  if (!content) return 0;
  m_text = std::move(*content);
  const std::string_view text = m_text;
  // Every line counts, the last one too when it has no line end.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find(kLineEnd, at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    const size_t next = end == std::string_view::npos ? text.size() : end + kLineEndBytes;
    ReadLine(text.substr(at, stop - at), {at, next - at});
    at = next;
  }
  if (m_entries.empty()) {
    Close();
    return 0;
  }
  m_strPath = std::string(path).substr(0, kReadingDictPathMax);
  return 1;
}

// A comment is kept whole; an entry keeps what its fields hold, and where
// its line is.
void CReadingDictFile::ReadLine(std::string_view line, LineSpan span) {
  const std::string_view head = line.substr(0, kLineDecidingBytes);
  const size_t comma = head.find(kSeparator);
  if (head.empty() || head.front() == kCommentStart || comma == std::string_view::npos) {
    m_comments.AddTail(framework::CString(std::string(line).c_str()));
    return;
  }
  const std::string_view word = head.substr(0, comma);
  const std::string_view reading = head.substr(comma + 1);
  ReadingDictEntry entry;
  if (IsValidWord(word) && IsValidReading(reading))
    PutField(entry.word, sizeof(entry.word), word);
  else
    PutField(entry.word, sizeof(entry.word),
             std::string(kReadingDictErrorMark) + std::string(word.substr(0, kReadingDictTextMax)));
  PutField(entry.reading, kReadingDictTextMax + 1, reading);
  m_entries.push_back(entry);
  m_entryLines.push_back(span);
}

void CReadingDictFile::Close() {
  m_comments.RemoveAll();
  m_entries.clear();
  m_text.clear();
  m_entryLines.clear();
  m_strPath.clear();
  m_bModified = false;
}

int CReadingDictFile::Find(const char* word, char* reading) const {
  if (word == nullptr) return 0;
  for (const ReadingDictEntry& entry : m_entries) {
    if (std::strcmp(entry.word, word) != 0) continue;
    if (reading != nullptr) std::memcpy(reading, entry.reading, sizeof(entry.reading));
    return 1;
  }
  return 0;
}

int CReadingDictFile::Delete(const char* word) {
  if (word == nullptr) return 0;
  for (ReadingDictEntry& entry : m_entries) {
    if (std::strcmp(entry.word, word) != 0) continue;
    entry = ReadingDictEntry{};
    m_bModified = true;
    return 1;
  }
  return 0;
}

int CReadingDictFile::Save(const char* path) {
  if (m_entries.empty()) return 0;
  const std::optional<std::string> host =
      platform::HostPath(path != nullptr ? std::string(path) : m_strPath);
  if (!host) return 0;
  // Only the deleted entries' lines go: a line read as a comment or
  // refused as an entry is the reader's or the user's, whatever it holds.
  std::string content;
  size_t kept = 0;
  for (size_t index = 0; index < m_entries.size(); ++index) {
    if (m_entries[index].word[0] != '\0') continue;
    const LineSpan& line = m_entryLines[index];
    content.append(m_text, kept, line.start - kept);
    kept = line.start + line.length;
  }
  content.append(m_text, kept);
  if (!content.empty() && !content.ends_with(kLineEnd)) content += kLineEnd;
  return platform::WriteFileAtomically(*host, content, kNewFileMode) ? 1 : 0;
}

int CReadingDictFile::Append(const char* path, const char* word, const char* reading) {
  if (path == nullptr || word == nullptr || reading == nullptr) return 0;
  const std::optional<std::string> host = platform::HostPath(path);
  if (!host) return 0;
  // Appenders take turns, and the file is replaced whole: a write cut
  // short never leaves half a line for the next reading to take.
  const platform::FileLock lock(*host + kReadingDictLockSuffix);
  if (!lock.Held()) return 0;
  bool missing = false;
  const std::optional<std::string> old = platform::ReadWholeFile(*host, &missing);
  if (!old && !missing) return 0;
  std::string text = old.value_or(std::string());
  if (text.empty())
    text = HeaderLines();
  else if (!text.ends_with(kLineEnd))
    text += kLineEnd;
  text += std::string(word) + kSeparator + reading + kLineEnd;
  return platform::WriteFileAtomically(*host, text, kNewFileMode) ? 1 : 0;
}

int CReadingDictFile::DeleteEntry(const char* path, const char* word, const char* reading) {
  if (path == nullptr || word == nullptr || reading == nullptr) return 0;
  const std::optional<std::string> host = platform::HostPath(path);
  if (!host) return 0;
  const platform::FileLock lock(*host + kReadingDictLockSuffix);
  if (!lock.Held()) return 0;
  CReadingDictFile file;
  char stored[kReadingDictReadingBytes] = {};
  return file.Open(path) != 0 && file.Find(word, stored) != 0 &&
                 std::strcmp(stored, reading) == 0 && file.Delete(word) != 0 &&
                 file.Save(nullptr) != 0
             ? 1
             : 0;
}
