#include "platform/truetype_subset.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <string_view>

namespace platform {

namespace {

constexpr uint32_t Tag(const char (&name)[5]) {
  return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
         static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

// The file's first four bytes.
constexpr uint32_t kCollection = Tag("ttcf");
constexpr uint32_t kTrueTypeOutlines = 0x00010000;
constexpr uint32_t kAppleTrueTypeOutlines = Tag("true");

// A collection's header: the face count, then each face's offset table.
constexpr size_t kCollectionFaceCount = 8;
constexpr size_t kCollectionFaceOffsets = 12;

// The offset table and the table directory after it.
constexpr size_t kOffsetTableSize = 12;
constexpr size_t kTableCount = 4;
constexpr size_t kSearchRange = 6;
constexpr size_t kEntrySelector = 8;
constexpr size_t kRangeShift = 10;
constexpr size_t kTableRecordSize = 16;
constexpr size_t kRecordChecksum = 4;
constexpr size_t kRecordOffset = 8;
constexpr size_t kRecordLength = 12;

// 'head'
constexpr size_t kHeadSize = 54;
constexpr size_t kHeadChecksumAdjustment = 8;
constexpr size_t kHeadMagicNumber = 12;
constexpr size_t kHeadUnitsPerEm = 18;
constexpr size_t kHeadXMin = 36;
constexpr size_t kHeadYMin = 38;
constexpr size_t kHeadXMax = 40;
constexpr size_t kHeadYMax = 42;
constexpr size_t kHeadIndexToLocFormat = 50;
constexpr uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr uint16_t kShortLoca = 0;
constexpr uint16_t kLongLoca = 1;
// The whole file's checksum plus the adjustment makes this.
constexpr uint32_t kFileChecksum = 0xB1B0AFBA;

// 'hhea'
constexpr size_t kHheaSize = 36;
constexpr size_t kHheaAscender = 4;
constexpr size_t kHheaDescender = 6;
constexpr size_t kHheaLongMetrics = 34;

// 'maxp'
constexpr size_t kMaxpGlyphCount = 4;
constexpr size_t kMaxpLeastSize = 6;

// 'hmtx': long metrics (advance, side bearing), then side bearings alone.
constexpr size_t kLongMetricSize = 4;
constexpr size_t kSideBearingSize = 2;

// 'OS/2'
constexpr size_t kOs2CapHeight = 88;
constexpr uint16_t kOs2CapHeightVersion = 2;

// 'post'
constexpr size_t kPostItalicAngle = 4;
constexpr size_t kPostFixedPitch = 12;
constexpr size_t kPostLeastSize = 16;
constexpr double kFixedOne = 65536.0;

// 'glyf': a glyph starts with its contour count (negative for a composite)
// and its box; a composite's components follow, each a flags word, the
// component's glyph id, its offset and maybe a scale.
constexpr size_t kGlyphHeaderSize = 10;
constexpr size_t kComponentHeaderSize = 4;
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;

constexpr size_t kAlignment = 4;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

void PutU16(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value >> 8);
  out[at + 1] = static_cast<char>(value);
}
void PutU32(std::string& out, size_t at, uint32_t value) {
  PutU16(out, at, static_cast<uint16_t>(value >> 16));
  PutU16(out, at + 2, static_cast<uint16_t>(value));
}

size_t Padded(size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

// The sum of the big-endian words of `size` bytes, a multiple of four.
uint32_t Checksum(const char* bytes, size_t size) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes);
  uint32_t sum = 0;
  for (size_t at = 0; at < size; at += kAlignment) sum += U32(p + at);
  return sum;
}

size_t ComponentArgumentsSize(uint16_t flags) {
  size_t size = (flags & kArgsAreWords) ? 4 : 2;
  if (flags & kHasScale) {
    size += 2;
  } else if (flags & kHasXYScale) {
    size += 4;
  } else if (flags & kHasTwoByTwo) {
    size += 8;
  }
  return size;
}

// Calls `visit` with the glyph id of each component of a composite glyph, as
// far as the glyph's bytes hold them.
template <typename Visit>
void ForEachComponent(std::span<const uint8_t> glyph, Visit visit) {
  if (glyph.size() < kGlyphHeaderSize || S16(glyph.data()) >= 0) return;
  size_t at = kGlyphHeaderSize;
  while (at + kComponentHeaderSize <= glyph.size()) {
    uint16_t flags = U16(&glyph[at]);
    visit(U16(&glyph[at + 2]));
    if (!(flags & kMoreComponents)) return;
    at += kComponentHeaderSize + ComponentArgumentsSize(flags);
  }
}

// A font file written table by table behind its directory, each table at
// four-byte alignment and padded, with the checksums the directory and
// 'head' carry. The tables may come in any order; the directory is sorted.
class FontFileWriter {
 public:
  // `tablesSize`: the padded tables' bytes, for the file is large.
  FontFileWriter(uint16_t tableCount, size_t tablesSize)
      : directorySize_(kOffsetTableSize + tableCount * kTableRecordSize) {
    file_.reserve(directorySize_ + tablesSize);
    file_.resize(directorySize_, '\0');
    const auto searchEntries = static_cast<uint16_t>(std::bit_floor(tableCount));
    PutU32(file_, 0, kTrueTypeOutlines);
    PutU16(file_, kTableCount, tableCount);
    PutU16(file_, kSearchRange, static_cast<uint16_t>(searchEntries * kTableRecordSize));
    PutU16(file_, kEntrySelector, static_cast<uint16_t>(std::bit_width(searchEntries) - 1));
    PutU16(file_, kRangeShift,
           static_cast<uint16_t>((tableCount - searchEntries) * kTableRecordSize));
  }

  void Add(uint32_t tag, std::string_view bytes) {
    Begin();
    Append(bytes);
    End(tag);
  }

  // A table written in pieces, each appended and padded between the two.
  void Begin() { start_ = file_.size(); }
  void Append(std::span<const uint8_t> bytes) {
    file_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void Append(std::string_view bytes) { file_.append(bytes); }
  void Pad() { file_.resize(Padded(file_.size()), '\0'); }
  void End(uint32_t tag) {
    const size_t length = file_.size() - start_;
    Pad();
    const uint32_t checksum = Checksum(&file_[start_], file_.size() - start_);
    records_.push_back(
        {tag, checksum, static_cast<uint32_t>(start_), static_cast<uint32_t>(length)});
  }

  std::string Finish() && {
    std::sort(records_.begin(), records_.end(),
              [](const Record& a, const Record& b) { return a.tag < b.tag; });
    uint32_t fileChecksum = 0;
    size_t headOffset = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
      const Record& table = records_[i];
      const size_t record = kOffsetTableSize + i * kTableRecordSize;
      PutU32(file_, record, table.tag);
      PutU32(file_, record + kRecordChecksum, table.checksum);
      PutU32(file_, record + kRecordOffset, table.offset);
      PutU32(file_, record + kRecordLength, table.length);
      fileChecksum += table.checksum;
      if (table.tag == Tag("head")) headOffset = table.offset;
    }
    fileChecksum += Checksum(file_.data(), directorySize_);
    PutU32(file_, headOffset + kHeadChecksumAdjustment, kFileChecksum - fileChecksum);
    return std::move(file_);
  }

 private:
  struct Record {
    uint32_t tag, checksum, offset, length;
  };

  const size_t directorySize_;
  std::string file_;
  size_t start_ = 0;
  std::vector<Record> records_;
};

void AddU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

// A 'cmap' of one Windows Unicode (BMP) subtable in segment format, a
// segment a character: readers find the glyphs of simple fonts through it.
std::string CharacterMap(std::span<const CharacterGlyph> characters) {
  constexpr uint16_t kWindows = 3;
  constexpr uint16_t kUnicodeBmp = 1;
  constexpr uint16_t kSegmentFormat = 4;
  constexpr uint16_t kHeaderSize = 12;
  constexpr uint16_t kSegmentHeaderSize = 14;
  constexpr uint16_t kLastCode = 0xFFFF;
  std::vector<CharacterGlyph> mapped;
  for (const CharacterGlyph& c : characters) {
    if (c.unicode > 0 && c.unicode < kLastCode) mapped.push_back(c);
  }
  std::ranges::sort(mapped, {}, &CharacterGlyph::unicode);
  // std::unique rather than the ranges form, whose result clang 14 cannot
  // use with this standard library.
  mapped.erase(std::unique(mapped.begin(), mapped.end(),
                           [](const CharacterGlyph& a, const CharacterGlyph& b) {
                             return a.unicode == b.unicode;
                           }),
               mapped.end());
  const auto segments = static_cast<uint16_t>(mapped.size() + 1);
  // The binary search's fields, worked out as the table directory's are.
  const auto searchEntries = static_cast<uint16_t>(std::bit_floor(segments));
  const auto searchRange = static_cast<uint16_t>(searchEntries * 2);
  const auto entrySelector = static_cast<uint16_t>(std::bit_width(searchEntries) - 1);
  std::string table;
  AddU16(table, 0);
  AddU16(table, 1);
  AddU16(table, kWindows);
  AddU16(table, kUnicodeBmp);
  AddU16(table, 0);
  AddU16(table, kHeaderSize);
  AddU16(table, kSegmentFormat);
  AddU16(table, static_cast<uint16_t>(kSegmentHeaderSize + 2 + segments * 8));
  AddU16(table, 0);
  AddU16(table, static_cast<uint16_t>(segments * 2));
  AddU16(table, searchRange);
  AddU16(table, entrySelector);
  AddU16(table, static_cast<uint16_t>(segments * 2 - searchRange));
  for (const CharacterGlyph& c : mapped) AddU16(table, static_cast<uint16_t>(c.unicode));
  AddU16(table, kLastCode);
  AddU16(table, 0);
  for (const CharacterGlyph& c : mapped) AddU16(table, static_cast<uint16_t>(c.unicode));
  AddU16(table, kLastCode);
  for (const CharacterGlyph& c : mapped) {
    AddU16(table, static_cast<uint16_t>(c.glyph - c.unicode));
  }
  AddU16(table, 1);
  for (uint16_t i = 0; i < segments; ++i) AddU16(table, 0);
  return table;
}

}  // namespace

TrueTypeFont::TrueTypeFont(const uint8_t* file, size_t fileSize)
    : file_(file), fileSize_(fileSize) {}

TrueTypeFont::~TrueTypeFont() { munmap(const_cast<uint8_t*>(file_), fileSize_); }

std::unique_ptr<TrueTypeFont> TrueTypeFont::Open(const std::string& path, int index) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  void* mapped = MAP_FAILED;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (mapped == MAP_FAILED) return nullptr;
  std::unique_ptr<TrueTypeFont> font(
      new TrueTypeFont(static_cast<const uint8_t*>(mapped), static_cast<size_t>(status.st_size)));
  size_t offsetTable = 0;
  if (!font->FindFace(index, offsetTable) || !font->ReadFace(offsetTable)) return nullptr;
  return font;
}

bool TrueTypeFont::Fits(size_t offset, size_t length) const {
  return offset <= fileSize_ && length <= fileSize_ - offset;
}

bool TrueTypeFont::FindFace(int index, size_t& offsetTable) const {
  if (index < 0 || !Fits(0, kOffsetTableSize)) return false;
  if (U32(file_) != kCollection) {
    offsetTable = 0;
    return index == 0;
  }
  if (static_cast<uint32_t>(index) >= U32(file_ + kCollectionFaceCount)) return false;
  const size_t entry = kCollectionFaceOffsets + static_cast<size_t>(index) * 4;
  if (!Fits(entry, 4)) return false;
  offsetTable = U32(file_ + entry);
  return true;
}

bool TrueTypeFont::ReadFace(size_t offsetTable) {
  if (!Fits(offsetTable, kOffsetTableSize)) return false;
  const uint32_t version = U32(file_ + offsetTable);
  if (version != kTrueTypeOutlines && version != kAppleTrueTypeOutlines) return false;
  const uint16_t tableCount = U16(file_ + offsetTable + kTableCount);
  const size_t directory = offsetTable + kOffsetTableSize;
  if (!Fits(directory, tableCount * kTableRecordSize)) return false;

  Table os2, post;
  const std::pair<uint32_t, Table*> wanted[] = {
      {Tag("head"), &head_}, {Tag("hhea"), &hhea_}, {Tag("maxp"), &maxp_}, {Tag("hmtx"), &hmtx_},
      {Tag("loca"), &loca_}, {Tag("glyf"), &glyf_}, {Tag("cvt "), &cvt_},  {Tag("fpgm"), &fpgm_},
      {Tag("prep"), &prep_}, {Tag("OS/2"), &os2},   {Tag("post"), &post}};
  for (size_t i = 0; i < tableCount; ++i) {
    const uint8_t* record = file_ + directory + i * kTableRecordSize;
    const uint32_t tag = U32(record);
    const size_t offset = U32(record + kRecordOffset);
    const size_t length = U32(record + kRecordLength);
    for (const auto& [wantedTag, table] : wanted) {
      if (tag != wantedTag) continue;
      if (!Fits(offset, length)) return false;
      *table = {file_ + offset, length};
    }
  }
  if (head_.size < kHeadSize || hhea_.size < kHheaSize || maxp_.size < kMaxpLeastSize ||
      hmtx_.data == nullptr || loca_.data == nullptr || glyf_.data == nullptr) {
    return false;
  }
  if (U32(head_.data + kHeadMagicNumber) != kHeadMagic) return false;
  const uint16_t locaFormat = U16(head_.data + kHeadIndexToLocFormat);
  if (locaFormat != kShortLoca && locaFormat != kLongLoca) return false;
  longLoca_ = locaFormat == kLongLoca;

  facts_.glyphCount = U16(maxp_.data + kMaxpGlyphCount);
  facts_.unitsPerEm = U16(head_.data + kHeadUnitsPerEm);
  longMetrics_ = U16(hhea_.data + kHheaLongMetrics);
  // Every face has its .notdef glyph and at least one long metric.
  if (facts_.glyphCount == 0 || facts_.unitsPerEm == 0 || longMetrics_ == 0) return false;
  if (loca_.size < (facts_.glyphCount + 1u) * (longLoca_ ? 4u : 2u)) return false;
  if (hmtx_.size < longMetrics_ * kLongMetricSize) return false;

  facts_.xMin = S16(head_.data + kHeadXMin);
  facts_.yMin = S16(head_.data + kHeadYMin);
  facts_.xMax = S16(head_.data + kHeadXMax);
  facts_.yMax = S16(head_.data + kHeadYMax);
  facts_.ascent = S16(hhea_.data + kHheaAscender);
  facts_.descent = S16(hhea_.data + kHheaDescender);
  facts_.capHeight = facts_.ascent;
  if (os2.size >= kOs2CapHeight + 2 && U16(os2.data) >= kOs2CapHeightVersion) {
    facts_.capHeight = S16(os2.data + kOs2CapHeight);
  }
  if (post.size >= kPostLeastSize) {
    facts_.italicAngle = static_cast<int32_t>(U32(post.data + kPostItalicAngle)) / kFixedOne;
    facts_.fixedPitch = U32(post.data + kPostFixedPitch) != 0;
  }
  return true;
}

uint16_t TrueTypeFont::AdvanceOf(uint16_t glyph) const {
  if (glyph >= facts_.glyphCount) return 0;
  const size_t metric = std::min<size_t>(glyph, longMetrics_ - 1u);
  return U16(hmtx_.data + metric * kLongMetricSize);
}

// Empty for a glyph without an outline, and for one whose 'loca' entries
// fall outside 'glyf' or leave no room for the glyph's header.
std::span<const uint8_t> TrueTypeFont::GlyphData(uint16_t glyph) const {
  size_t start, end;
  if (longLoca_) {
    start = U32(loca_.data + glyph * 4u);
    end = U32(loca_.data + (glyph + 1u) * 4u);
  } else {
    start = U16(loca_.data + glyph * 2u) * 2u;
    end = U16(loca_.data + (glyph + 1u) * 2u) * 2u;
  }
  if (end > glyf_.size || start > end || end - start < kGlyphHeaderSize) return {};
  return {glyf_.data + start, end - start};
}

std::vector<bool> TrueTypeFont::KeptGlyphs(std::span<const uint16_t> glyphs) const {
  std::vector<bool> kept(facts_.glyphCount);
  std::vector<uint16_t> unread;
  auto keep = [&](uint16_t glyph) {
    if (glyph >= facts_.glyphCount || kept[glyph]) return;
    kept[glyph] = true;
    unread.push_back(glyph);
  };
  keep(0);
  for (uint16_t glyph : glyphs) keep(glyph);
  // A composite may name itself or an ancestor: each glyph is read once.
  while (!unread.empty()) {
    const uint16_t glyph = unread.back();
    unread.pop_back();
    ForEachComponent(GlyphData(glyph), keep);
  }
  return kept;
}

// The long 'loca' offsets of the kept glyphs' outlines, each padded to
// four bytes; the others empty.
std::string TrueTypeFont::CutLoca(const std::vector<bool>& kept) const {
  const uint16_t count = facts_.glyphCount;
  std::string loca((count + 1u) * 4u, '\0');
  size_t end = 0;
  for (uint16_t glyph = 0; glyph < count; ++glyph) {
    if (kept[glyph]) end += Padded(GlyphData(glyph).size());
    PutU32(loca, (glyph + 1u) * 4u, static_cast<uint32_t>(end));
  }
  return loca;
}

// The face's 'hmtx' laid out the same, with the metrics of the glyphs left
// out zeroed: the table then packs as small as the outlines do. The last
// long metric stays whole, for its advance is every later glyph's. Side
// bearings a short table leaves out are read as zero.
std::string TrueTypeFont::CutMetrics(const std::vector<bool>& kept) const {
  const size_t count = facts_.glyphCount;
  const size_t shortMetrics = count - std::min<size_t>(count, longMetrics_);
  const size_t sideBearingsAt = longMetrics_ * kLongMetricSize;
  std::string hmtx(sideBearingsAt + shortMetrics * kSideBearingSize, '\0');
  auto copy = [&](size_t at, size_t size) {
    if (at + size <= hmtx_.size) std::copy_n(hmtx_.data + at, size, hmtx.begin() + at);
  };
  copy((longMetrics_ - 1u) * kLongMetricSize, kLongMetricSize);
  for (size_t glyph = 0; glyph < count; ++glyph) {
    if (!kept[glyph]) continue;
    if (glyph < longMetrics_) {
      copy(glyph * kLongMetricSize, kLongMetricSize);
    } else {
      copy(sideBearingsAt + (glyph - longMetrics_) * kSideBearingSize, kSideBearingSize);
    }
  }
  return hmtx;
}

std::string TrueTypeFont::Subset(std::span<const uint16_t> glyphs,
                                 std::span<const CharacterGlyph> characters) const {
  const std::vector<bool> kept = KeptGlyphs(glyphs);
  const std::string loca = CutLoca(kept);
  const std::string hmtx = CutMetrics(kept);
  std::string head(reinterpret_cast<const char*>(head_.data), kHeadSize);
  PutU32(head, kHeadChecksumAdjustment, 0);
  PutU16(head, kHeadIndexToLocFormat, kLongLoca);

  auto bytes = [](const Table& table) {
    return std::string_view(reinterpret_cast<const char*>(table.data), table.size);
  };
  std::vector<std::pair<uint32_t, std::string_view>> tables = {{Tag("head"), head},
                                                               {Tag("hhea"), bytes(hhea_)},
                                                               {Tag("maxp"), bytes(maxp_)},
                                                               {Tag("hmtx"), hmtx},
                                                               {Tag("loca"), loca}};
  const std::pair<uint32_t, const Table*> hinting[] = {
      {Tag("cvt "), &cvt_}, {Tag("fpgm"), &fpgm_}, {Tag("prep"), &prep_}};
  for (const auto& [tag, table] : hinting) {
    if (table->data != nullptr) tables.emplace_back(tag, bytes(*table));
  }
  const std::string cmap = characters.empty() ? std::string() : CharacterMap(characters);
  if (!cmap.empty()) tables.emplace_back(Tag("cmap"), cmap);

  // The outlines, the bulk of the file, go straight from the face into it.
  const size_t glyfSize = U32(reinterpret_cast<const uint8_t*>(&loca[facts_.glyphCount * 4u]));
  size_t tablesSize = glyfSize;
  for (const auto& [tag, table] : tables) tablesSize += Padded(table.size());
  FontFileWriter file(static_cast<uint16_t>(tables.size() + 1), tablesSize);
  for (const auto& [tag, table] : tables) file.Add(tag, table);
  file.Begin();
  for (uint16_t glyph = 0; glyph < facts_.glyphCount; ++glyph) {
    if (!kept[glyph]) continue;
    file.Append(GlyphData(glyph));
    file.Pad();
  }
  file.End(Tag("glyf"));
  return std::move(file).Finish();
}

}  // namespace platform
