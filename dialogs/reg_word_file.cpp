/*
 * Keeps a binary file of registered words, grouped in named sections, as a byte image in memory:
 * Open takes a lock file beside it, reads the whole file, and selects or creates the section named
 * by the description; Add, Remove and Enumerate then work on that section's records in the image,
 * and each change is written back whole through Commit. The header holds a little-endian section
 * count and a table of entries (name, offset, record count); each section is a run of fixed-size
 * blocks of fixed-size records (reading, style, word). A removed record is zeroed in place and
 * reads skip zeroed slots. A read past the image throws CFileException, which Open, Add and Remove
 * answer with 0 and which ends Enumerate.
 */
#include "dialogs/reg_word_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/paths.h"

namespace {

using platform::CFileException;

// The section count sits at offset 0; the entry table starts right after it.
constexpr uint32_t kCountBytes = kRegWordIntegerBytes;
constexpr mode_t kNewFileMode = 0644;
// Added to the data file's host path; the lock is held for as long as m_lock is.
constexpr char kLockSuffix[] = ".lock";
// Where a section entry keeps its offset and count, and a record its
// style and word.
constexpr uint32_t kEntryOffsetAt = kRegWordNameBytes;
constexpr uint32_t kEntryCountAt = kEntryOffsetAt + kRegWordIntegerBytes;
constexpr uint32_t kRecordStyleAt = kRegWordReadingBytes;
constexpr uint32_t kRecordWordAt = kRecordStyleAt + kRegWordIntegerBytes;

// Little-endian whatever the host order: the bytes 01 00 00 00 read as 1, and WriteUint32 writes
// the low byte first.
uint32_t ReadUint32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteUint32(uint8_t* bytes, uint32_t value) {
  for (uint32_t i = 0; i < kRegWordIntegerBytes; ++i)
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A NUL-padded field as a string: up to its first NUL, or all of it.
std::string FieldText(const uint8_t* field, size_t size) {
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, size));
}

// The text as its field keeps it: the first `size` bytes.
std::string Fitted(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Copies the text's bytes only, no NUL: the zeroed buffer supplies the padding, and the text must
// be no longer than the field, as Fitted makes it.
void PutField(uint8_t* field, const std::string& text) {
  std::memcpy(field, text.data(), text.size());
}

// Marks a removed record; a record added with empty reading and word and style 0 looks the same
// and is skipped as well.
bool AllZero(const uint8_t* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [](uint8_t byte) { return byte == 0; });
}

// The drive and folder of the running module, used when SetFolder gave none; the folder part keeps
// its trailing separator, so the two join into a directory path.
std::string ProgramFolder() {
  char module[platform::MAX_PATH] = {};
  platform::GetModuleFileName(0, module, sizeof(module));
  char drive[platform::_MAX_DRIVE] = {};
  char folder[platform::_MAX_DIR] = {};
  platform::_splitpath(module, drive, folder, nullptr, nullptr);
  return std::string(drive) + folder;
}

}  // namespace

// Zeroes first and copies at most the buffer size minus one, so the folder stays NUL-terminated;
// null clears it back to the program folder.
void CRegWordFile::SetFolder(const char* folder) {
  std::memset(m_szFolder, 0, sizeof(m_szFolder));
  if (folder != nullptr) std::memcpy(m_szFolder, folder, strnlen(folder, sizeof(m_szFolder) - 1));
}

std::string CRegWordFile::FilePath() const {
  const std::string folder = m_szFolder[0] != '\0' ? std::string(m_szFolder) : ProgramFolder();
  return platform::JoinPath(folder, kRegWordFileName);
}

// The first test keeps the subtraction from wrapping; any range not wholly inside the image throws
// end of file.
void CRegWordFile::ReadAt(uint64_t position, void* buffer, size_t size) {
  if (position > m_bytes.size() || size > m_bytes.size() - position)
    throw CFileException(CFileException::kEndOfFile, kRegWordFileName);
  std::memcpy(buffer, m_bytes.data() + position, size);
}

void CRegWordFile::WriteAt(uint64_t position, const void* buffer, size_t size) {
  // Grows the image as needed; resize fills any gap with zero bytes.
  if (position + size > m_bytes.size()) m_bytes.resize(position + size);
  std::memcpy(m_bytes.data() + position, buffer, size);
}

bool CRegWordFile::Commit() {
  const std::string_view bytes(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
  return platform::WriteFileAtomically(m_hostPath, bytes, kNewFileMode);
}

// Rebuilds the table from the image with slots past the count left empty, so the used entries form
// a prefix, which FindSection, IsFree and CreateSection rely on by stopping at the first empty
// name.
void CRegWordFile::ReadSections() {
  uint8_t count[kCountBytes];
  ReadAt(0, count, sizeof(count));
  // A damaged count names no more entries than the table has.
  const uint32_t used = std::min<uint32_t>(ReadUint32(count), kRegWordSections);
  m_sections.fill(Section{});
  for (uint32_t i = 0; i < used; ++i) {
    uint8_t entry[kRegWordEntryBytes];
    ReadAt(kCountBytes + i * kRegWordEntryBytes, entry, sizeof(entry));
    m_sections[i] = Section{FieldText(entry, kRegWordNameBytes), ReadUint32(entry + kEntryOffsetAt),
                            ReadUint32(entry + kEntryCountAt)};
  }
}

// A section claims whole blocks and never fewer than one, since CreateSection gives it a block at
// once: with count 0 it ends one block past its offset, with one record more than a block holds,
// two blocks past.
uint64_t CRegWordFile::SectionEnd(const Section& section) {
  const uint64_t records = std::max<uint64_t>(section.count, 1);
  const uint64_t blocks = (records + kRegWordRecordsPerBlock - 1) / kRegWordRecordsPerBlock;
  return section.offset + blocks * kRegWordBlockBytes;
}

// A section starting within the header is never used and claims nothing;
// every other keeps its claim even where the file does not reach yet, so
// that the room is never given to another as the file grows.
bool CRegWordFile::IsFree(uint64_t begin, uint64_t end, int except, uint64_t movingFrom,
                          uint64_t movingTo) const {
  for (int i = 0; i < kRegWordSections && !m_sections[static_cast<size_t>(i)].name.empty(); ++i) {
    const Section& other = m_sections[static_cast<size_t>(i)];
    if (i == except || other.offset < kRegWordHeaderBytes) continue;
    // Sections in the moving range are about to be shifted by InsertBlock, so their present place
    // does not count.
    if (other.offset >= movingFrom && other.offset < movingTo) continue;
    // Half-open ranges overlap when each begins before the other ends.
    if (other.offset < end && begin < SectionEnd(other)) return false;
  }
  return true;
}

// Its blocks lie in the file after the header and no other section claims
// any of them: otherwise an addition would write over the header, another
// section's words or far past the end, and words would go unlisted.
bool CRegWordFile::IsWhole(int index) {
  const Section& section = m_sections[static_cast<size_t>(index)];
  const uint64_t end = SectionEnd(section);
  return section.offset >= kRegWordHeaderBytes && end <= m_bytes.size() &&
         IsFree(section.offset, end, index);
}

// Growing at `position` appends a block there, or moves every block from
// there to the end of the file; where they land must be claimed by no
// section that does not move with them.
bool CRegWordFile::HasRoomToGrow(uint32_t position) {
  const uint64_t end = m_bytes.size();
  const uint64_t distance = position < end ? end - position : 0;
  // The landing room is at least one block: a section growing at the very end of the file
  // (distance 0) needs one block past the end free.
  return IsFree(end, end + std::max<uint64_t>(distance, kRegWordBlockBytes), m_nCurrent, position,
                end);
}

// Exact match on the stored name, which Open has already cut to the field's width; -1 when absent.
int CRegWordFile::FindSection(const std::string& name) const {
  for (int i = 0; i < kRegWordSections && !m_sections[i].name.empty(); ++i)
    if (m_sections[i].name == name) return i;
  return -1;
}

void CRegWordFile::WriteEntry(int index) {
  uint8_t entry[kRegWordEntryBytes] = {};
  const Section& section = m_sections[static_cast<size_t>(index)];
  PutField(entry, section.name);
  WriteUint32(entry + kEntryOffsetAt, section.offset);
  WriteUint32(entry + kEntryCountAt, section.count);
  WriteAt(kCountBytes + static_cast<uint32_t>(index) * kRegWordEntryBytes, entry, sizeof(entry));
}

// Fails with -1 when the table is full or the block just past the file's end is already claimed by
// a section lying beyond it.
int CRegWordFile::CreateSection(const std::string& name) {
  int index = 0;
  while (index < kRegWordSections && !m_sections[static_cast<size_t>(index)].name.empty()) ++index;
  if (index == kRegWordSections) return -1;
  const uint32_t end = static_cast<uint32_t>(m_bytes.size());
  if (!IsFree(end, uint64_t{end} + kRegWordBlockBytes, -1)) return -1;
  const std::vector<uint8_t> block(kRegWordBlockBytes, 0);
  WriteAt(end, block.data(), block.size());
  m_sections[static_cast<size_t>(index)] = Section{name, end, 0};
  uint8_t count[kCountBytes];
  // Index + 1 is the right count because the used entries form a prefix and this is the first free
  // slot.
  WriteUint32(count, static_cast<uint32_t>(index) + 1);
  WriteAt(0, count, sizeof(count));
  WriteEntry(index);
  return index;
}

int CRegWordFile::Open(const char* description, int create) {
  // Only the first Open loads the file and takes the lock; a later one reuses the image and lock
  // it holds and only selects a section.
  if (!m_lock) {
    const std::optional<std::string> host = platform::HostPath(FilePath());
    if (!host) return 0;
    std::error_code error;
    // Without create, a missing file answers 0 before any lock file is made.
    if (create == 0 && !std::filesystem::exists(*host, error)) return 0;
    auto lock = std::make_unique<platform::FileLock>(*host + kLockSuffix, false);
    if (!lock->Held()) return 0;
    bool missing = false;
    const std::optional<std::string> bytes = platform::ReadWholeFile(*host, &missing);
    // A missing file becomes an empty image only when creating; any other read failure answers 0.
    if (!bytes && !(missing && create != 0)) return 0;
    m_bytes.clear();
    if (bytes) m_bytes.assign(bytes->begin(), bytes->end());
    m_hostPath = *host;
    m_lock = std::move(lock);
  }
  try {
    bool changed = false;
    // A new file gets its header; one cut short within it, the rest, so
    // that a section made now never lies over the table.
    const uint64_t length = m_bytes.size();
    if (length < kRegWordHeaderBytes) {
      const std::vector<uint8_t> rest(kRegWordHeaderBytes - length, 0);
      WriteAt(length, rest.data(), rest.size());
      changed = true;
    }
    ReadSections();
    // Cut as the name field keeps it, so a long description finds the section it made; a null
    // description is the empty name, which is never created.
    const std::string name = Fitted(description != nullptr ? description : "", kRegWordNameBytes);
    const int found = FindSection(name);
    if (found >= 0) {
      // A damaged section is neither used nor made again under its name.
      m_nCurrent = IsWhole(found) ? found : -1;
    } else if (create != 0 && !name.empty()) {
      m_nCurrent = CreateSection(name);
      changed = m_nCurrent >= 0 || changed;
    }
    // Only a changed image is written; when that write fails no section is selected.
    if (changed && !Commit()) m_nCurrent = -1;
  } catch (const CFileException&) {
    m_nCurrent = -1;
  }
  return m_nCurrent >= 0 ? 1 : 0;
}

// Opens a zeroed block at `position`: the bytes from there to the end are copied to just past the
// end, sections that began there move by the same distance, and the block at `position` is zeroed.
// With five blocks and position at block 3, blocks 3-4 go to 5-6 and block 3 is cleared; block 4
// keeps its old copy.
void CRegWordFile::InsertBlock(uint32_t position) {
  const uint32_t end = static_cast<uint32_t>(m_bytes.size());
  if (position < end) {
    const uint32_t distance = end - position;
    std::vector<uint8_t> block(kRegWordBlockBytes);
    // Sources lie below `end` and destinations at or past it, so the copy never reads bytes it has
    // written.
    for (uint32_t from = position; from < end; from += kRegWordBlockBytes) {
      const size_t size = std::min<size_t>(kRegWordBlockBytes, end - from);
      ReadAt(from, block.data(), size);
      WriteAt(from + distance, block.data(), size);
    }
    for (int i = 0; i < kRegWordSections; ++i) {
      Section& section = m_sections[static_cast<size_t>(i)];
      if (section.name.empty() || section.offset < position || section.offset >= end) continue;
      section.offset += distance;
      WriteEntry(i);
    }
  }
  const std::vector<uint8_t> zeros(kRegWordBlockBytes, 0);
  WriteAt(position, zeros.data(), zeros.size());
}

int CRegWordFile::Add(const char* reading, platform::DWORD style, const char* word) {
  if (!m_lock || m_nCurrent < 0 || reading == nullptr || word == nullptr) return 0;
  Section& section = m_sections[static_cast<size_t>(m_nCurrent)];
  // The slot after the last counted one; slots zeroed by Remove are never reused.
  const uint32_t position = section.offset + kRegWordRecordBytes * section.count;
  try {
    // A full last block means `position` is the first byte past the section, so a block is opened
    // there first; a count of 0 still has the block CreateSection made.
    if (section.count != 0 && section.count % kRegWordRecordsPerBlock == 0) {
      if (!HasRoomToGrow(position)) return 0;
      InsertBlock(position);
    }
    uint8_t record[kRegWordRecordBytes] = {};
    PutField(record, Fitted(reading, kRegWordReadingBytes));
    WriteUint32(record + kRecordStyleAt, style);
    PutField(record + kRecordWordAt, Fitted(word, kRegWordWordBytes));
    WriteAt(position, record, sizeof(record));
    // The count grows only after the record is in place, and the entry is rewritten to match
    // before the whole image is committed.
    ++section.count;
    WriteEntry(m_nCurrent);
  } catch (const CFileException&) {
    return 0;
  }
  return Commit() ? 1 : 0;
}

// Visits each nonzero record in slots below the count, block by block, with its byte position; a
// visit returning false stops the walk, and a read past the image throws to the caller.
template <class Visit>
void CRegWordFile::ForEachRecord(Visit visit) {
  const Section& section = m_sections[static_cast<size_t>(m_nCurrent)];
  const uint32_t blocks = (section.count + kRegWordRecordsPerBlock - 1) / kRegWordRecordsPerBlock;
  std::vector<uint8_t> block(kRegWordBlockBytes);
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t blockAt = section.offset + b * kRegWordBlockBytes;
    ReadAt(blockAt, block.data(), block.size());
    // The slots past the count are not records yet, whatever they hold:
    // the next addition writes there.
    const uint32_t records =
        std::min<uint32_t>(kRegWordRecordsPerBlock, section.count - b * kRegWordRecordsPerBlock);
    for (uint32_t r = 0; r < records; ++r) {
      const uint8_t* bytes = block.data() + r * kRegWordRecordBytes;
      if (AllZero(bytes, kRegWordRecordBytes)) continue;
      const Record record{FieldText(bytes, kRegWordReadingBytes),
                          ReadUint32(bytes + kRecordStyleAt),
                          FieldText(bytes + kRecordWordAt, kRegWordWordBytes)};
      if (!visit(record, blockAt + r * kRegWordRecordBytes)) return;
    }
  }
}

// Clears only the first record matching all three fields, leaving its slot zero and the count
// unchanged; 1 only when one matched and the commit succeeded.
int CRegWordFile::Remove(const char* reading, platform::DWORD style, const char* word) {
  if (!m_lock || m_nCurrent < 0 || reading == nullptr || word == nullptr ||
      m_sections[static_cast<size_t>(m_nCurrent)].count == 0)
    return 0;
  // Compared as Add kept them.
  const std::string wantedReading = Fitted(reading, kRegWordReadingBytes);
  const std::string wantedWord = Fitted(word, kRegWordWordBytes);
  int removed = 0;
  try {
    ForEachRecord([&](const Record& record, uint32_t position) {
      if (record.reading != wantedReading || record.style != style || record.word != wantedWord)
        return true;
      const uint8_t zeros[kRegWordRecordBytes] = {};
      WriteAt(position, zeros, sizeof(zeros));
      removed = 1;
      return false;
    });
  } catch (const CFileException&) {
    return 0;
  }
  return removed != 0 && Commit() ? 1 : 0;
}

// A null reading or word, or style 0, matches anything; matches go to the callback until it
// returns 0. The answer is the last callback result, so 0 when nothing matched or the callback
// stopped the walk.
int CRegWordFile::Enumerate(platform::REGISTERWORDENUMPROCA callback, const char* reading,
                            platform::DWORD style, const char* word, void* data) {
  if (!m_lock || m_nCurrent < 0 || callback == nullptr ||
      m_sections[static_cast<size_t>(m_nCurrent)].count == 0)
    return 0;
  const std::optional<std::string> wantedReading =
      reading != nullptr ? std::optional(Fitted(reading, kRegWordReadingBytes)) : std::nullopt;
  const std::optional<std::string> wantedWord =
      word != nullptr ? std::optional(Fitted(word, kRegWordWordBytes)) : std::nullopt;
  int answer = 0;
  try {
    ForEachRecord([&](const Record& record, uint32_t) {
      if ((wantedReading && record.reading != *wantedReading) ||
          (style != 0 && record.style != style) || (wantedWord && record.word != *wantedWord))
        return true;
      answer = callback(record.reading.c_str(), record.style, record.word.c_str(), data);
      return answer != 0;
    });
  } catch (const CFileException&) {
    // What was handed over before the failure stands.
  }
  return answer;
}
