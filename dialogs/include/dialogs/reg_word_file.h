// "regword.dat": the program's own record of the words it registered with
// an input method that cannot list them, so that the deletion dialog and
// the word list still show them. One section per input method, named by
// its description; little-endian, every integer 32 bits:
//
//   0    number of sections in use (0-10)
//   4    10 section entries of 72 bytes: name (64, NUL-padded; a name of
//        64 bytes has no NUL), offset of the first block, records ever added
//   724  blocks of 10 records of 196 bytes: reading (64), style (4), word
//        (128), texts NUL-padded; a record of zeros is a deleted slot
//
// A section's blocks lie back to back from its offset. Records are only
// appended, so the count never falls and deleted slots stay. When a full
// section needs another block where another section's blocks lie, every
// block from there to the end moves to the end of the file (which only
// grows) and the moved sections' offsets follow.
//
// Lives for one operation: set the folder, Open, one Add, Remove or
// Enumerate, destroy. The file is read whole as it opens, under a lock
// beside it that another holder is refused; each change is written as a
// new file put in the old one's place, so that a failed write or a crash
// leaves the file as it was or as changed, whole. Reading and writing
// failures are answered as 0, never thrown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/imm_words.h"

inline constexpr char kRegWordFileName[] = "regword.dat";
inline constexpr uint32_t kRegWordIntegerBytes = 4;
inline constexpr int kRegWordSections = 10;
inline constexpr uint32_t kRegWordNameBytes = 64;
inline constexpr uint32_t kRegWordEntryBytes = 72;
inline constexpr uint32_t kRegWordHeaderBytes =
    kRegWordIntegerBytes + kRegWordSections * kRegWordEntryBytes;
inline constexpr uint32_t kRegWordReadingBytes = 64;
inline constexpr uint32_t kRegWordWordBytes = 128;
inline constexpr uint32_t kRegWordRecordBytes =
    kRegWordReadingBytes + kRegWordIntegerBytes + kRegWordWordBytes;
inline constexpr uint32_t kRegWordRecordsPerBlock = 10;
inline constexpr uint32_t kRegWordBlockBytes = kRegWordRecordBytes * kRegWordRecordsPerBlock;

class CRegWordFile {
 public:
  CRegWordFile() = default;
  ~CRegWordFile() = default;
  CRegWordFile(const CRegWordFile&) = delete;
  CRegWordFile& operator=(const CRegWordFile&) = delete;

  // The folder the file is in (CP932, at most 259 bytes); empty: the
  // program's own folder.
  void SetFolder(const char* folder);

  // Opens the file and selects the description's section; with `create`
  // a missing file and a missing section are made (an eleventh is not).
  // 1 when a section is selected.
  int Open(const char* description, int create);
  // Appends the record to the section; 1 on success.
  int Add(const char* reading, platform::DWORD style, const char* word);
  // Clears the first record equal to the given one; 1 when one was cleared.
  int Remove(const char* reading, platform::DWORD style, const char* word);
  // Hands each record whose reading and word equal the given ones (null:
  // any) and whose style does (0: any) to the callback until it answers
  // 0; answers its last answer, 0 when no record went.
  int Enumerate(platform::REGISTERWORDENUMPROCA callback, const char* reading,
                platform::DWORD style, const char* word, void* data);

 private:
  struct Section {
    std::string name;
    uint32_t offset = 0;
    uint32_t count = 0;
  };
  struct Record {
    std::string reading;
    uint32_t style = 0;
    std::string word;
  };

  std::string FilePath() const;
  void ReadSections();
  int FindSection(const std::string& name) const;
  // Where the section's last block ends; a section has one block at least.
  static uint64_t SectionEnd(const Section& section);
  // Whether no section but `except` (-1: none), nor one starting in
  // [movingFrom, movingTo), claims any of [begin, end).
  bool IsFree(uint64_t begin, uint64_t end, int except, uint64_t movingFrom = 0,
              uint64_t movingTo = 0) const;
  bool IsWhole(int index);
  bool HasRoomToGrow(uint32_t position);
  int CreateSection(const std::string& name);
  void WriteEntry(int index);
  // Makes room for the section's next block at `position`.
  void InsertBlock(uint32_t position);
  void ReadAt(uint64_t position, void* buffer, size_t size);
  void WriteAt(uint64_t position, const void* buffer, size_t size);
  // Puts the changed bytes in the file's place; false when they are not.
  bool Commit();
  // Each record of the current section that is not a deleted slot, with
  // its position, until `visit` answers false.
  template <class Visit>
  void ForEachRecord(Visit visit);

  char m_szFolder[260] = {};
  int m_nCurrent = -1;
  std::array<Section, kRegWordSections> m_sections;
  std::string m_hostPath;
  std::unique_ptr<platform::FileLock> m_lock;
  // The file's bytes, changed here before they are written.
  std::vector<uint8_t> m_bytes;
};
