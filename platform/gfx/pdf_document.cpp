/*
 * Writes a PDF 1.5 file piece by piece to a sink while pages are drawn. Each page's content stream
 * and page object go out when the page ends. Fonts, the shared resource dictionary, the page tree,
 * the catalogue and the cross-reference table wait until Finish, when every glyph shown is known.
 * NewObject hands out object numbers, and BeginObject records each object's byte offset from the
 * bytes already sent plus those still buffered, so the cross-reference table stays right however
 * often the buffer was flushed. Place routes each shown glyph into a CID-keyed TrueType font, a
 * single-byte TrueType companion for printable ASCII, or Type 3 fonts of outline procedures, and
 * WriteFont embeds one subset file shared by the first two.
 */
#include "pdf_document.h"

#include <ft2build.h>
#include <libdeflate.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/date_time.h"
#include "platform/paths.h"
#include "platform/truetype_subset.h"
#include "platform/wide_char.h"

namespace platform {

namespace {

// Fixed objects: the catalogue, the page tree and the resources every page
// shares (written last, when every font and image is known).
constexpr int kCatalogue = 1;
// These objects are written only in WriteTrailer and WriteResources, but their numbers are fixed
// so that every page can refer to them before they exist. The constructor sizes offsets_ to hold
// them.
constexpr int kPageTree = 2;
constexpr int kResources = 3;

// Pieces go to the sink in blocks of about this size.
constexpr size_t kHeldBytes = 64 * 1024;
// The fastest level: on page content, mostly glyph numbers, it costs 5% in
// size against the middle levels and saves a sixth of printing's time.
constexpr int kCompressionLevel = 1;
// Entries of one block of a ToUnicode map.
constexpr size_t kMapBlock = 100;
// PDF font widths are in thousandths of the em.
constexpr double kWidthUnits = 1000;
// Printable ASCII, shown through a face's single-byte companion.
constexpr char32_t kFirstLatin = 0x20;
// The range is inclusive, giving the 95 codes 0x20 through 0x7E. That count is the size of
// latinGlyphs and of the companion's Widths array.
constexpr char32_t kLastLatin = 0x7E;
// Glyphs of a font whose codes are a byte: each font of outlines keeps
// its last code for the "m" that sizes it.
constexpr uint32_t kCodesPerFont = 256;
// A part holds at most 255 glyphs, codes 0 to 254. The sizing "m" that WriteOutlineFonts appends
// takes the code just after the last glyph, so it always fits in a byte.
constexpr uint32_t kOutlinesPerFont = kCodesPerFont - 1;
// The width of a usual "m", in thousandths of the em.
constexpr int64_t kUsualM = 600;
// FNV-1a, for the six letters that tell one subset from another.
constexpr uint64_t kNameHashStart = 1469598103934665603ULL;
constexpr uint64_t kNameHashFactor = 1099511628211ULL;
constexpr int kTagLetters = 6;
constexpr uint64_t kLetters = 26;

constexpr char kVersion[] = "%PDF-1.5\n";
// A comment of bytes above 127 marks the file as binary to programs that
// look.
constexpr unsigned char kBinaryMark[] = {'%', 0xE2, 0xE3, 0xCF, 0xD3, '\n'};

// Writes decimal digits with std::to_chars, independent of locale. 24 bytes hold any int64_t,
// whose longest form is 20 characters with its sign.
void AppendInt(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// An indirect reference. Every object here has generation 0, which matches the cross-reference
// entries WriteTrailer writes.
void AppendRef(std::string& out, int object) {
  AppendInt(out, object);
  out += " 0 R";
}

// The name as PDF names allow it.
std::string NameOf(std::string_view text) {
  // Characters outside the set are dropped, not escaped, so "My Face Bold" becomes "MyFaceBold". A
  // name made only of such characters comes out empty, and SubsetName then uses "Font".
  std::string name;
  for (const char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '+';
    if (plain) name.push_back(c);
  }
  return name;
}

// UTF-16 (big-endian) hex of a character.
void AppendUtf16Hex(std::string& out, char32_t c) {
  // Above the Basic Multilingual Plane the character becomes a surrogate pair. For U+1F600, v is
  // 0xF600, giving D83D then DE00.
  if (c >= 0x10000) {
    const char32_t v = c - 0x10000;
    AppendPdfHex4(out, 0xD800 + (v >> 10));
    AppendPdfHex4(out, 0xDC00 + (v & 0x3FF));
  } else {
    AppendPdfHex4(out, c);
  }
}

// Font descriptor flags.
constexpr int kFixedPitch = 1;
// These are bits of a descriptor's /Flags. The CID font is marked symbolic, the WinAnsi companion
// nonsymbolic, and either also gets kFixedPitch when the face is fixed pitch.
constexpr int kSymbolic = 4;
constexpr int kNonsymbolic = 32;

// Thousandths of the em in one of the face's design units.
double ThousandthsPerUnit(const FaceProgram& program) {
  // With 2048 units per em, one unit is 0.48828125 thousandths. A face claiming zero units per em
  // has its units taken as thousandths rather than dividing by zero.
  return program.unitsPerEm > 0 ? kWidthUnits / program.unitsPerEm : 1;
}

int64_t Thousandths(const FaceProgram& program, int32_t design) {
  // Rounds to a whole thousandth with std::lround, halves away from zero: 1024 units of a
  // 2048-unit em give 500, and 1 unit gives 0.
  return static_cast<int64_t>(std::lround(design * ThousandthsPerUnit(program)));
}

// The face's box, as font dictionaries give it.
void AppendFontBox(std::string& out, const FaceProgram& program) {
  // Writes four rounded integers, each followed by a space, inside brackets.
  out += '[';
  for (const int32_t value : {program.xMin, program.yMin, program.xMax, program.yMax}) {
    AppendPdfNumbers(out, {static_cast<double>(Thousandths(program, value))});
  }
  out += ']';
}

// The program that wrote the file, as its information says.
constexpr std::string_view kProducer = "Lexora " LEXORA_VERSION;

// The local time now as a PDF date: D:YYYYMMDDHHmmSS and the offset from
// universal time.
std::string PdfDate() {
  // The date fields come from GetLocalTime, while the offset comes from tm_gmtoff in seconds,
  // turned here into minutes. Nine hours east gives 540 and "+09'00'"; three and a half hours west
  // gives -210 and "-03'30'".
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::time_t clock = std::time(nullptr);
  std::tm local{};
  localtime_r(&clock, &local);
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02u%c%02ld'%02ld'", now.wYear,
                now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, offset < 0 ? '-' : '+',
                std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

// Undoes premultiplied alpha with rounding: a channel of 64 at alpha 128 gives (16320 + 64) / 128
// = 128. Results above 255 are clamped, and a fully clear pixel gets colour 0.
uint8_t Unpremultiplied(uint32_t channel, uint32_t alpha) {
  return alpha == 0
             ? 0
             : static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

void AppendPdfNumber(std::string& out, double value) {
  // Rounds to three decimals and writes whole values as integers, so 12.0004 gives "12" and
  // -0.0004 gives "0".
  const double rounded = std::round(value * 1000) / 1000;
  if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15) {
    AppendInt(out, static_cast<int64_t>(rounded));
    return;
  }
  // Other values are written in fixed notation with three decimals, then trailing zeros and a bare
  // point are trimmed, so 12.5 becomes "12.500" and then "12.5".
  char digits[48];
  auto end =
      std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 3).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  out.append(digits, end);
}

// Each number is followed by a space, so callers can append an operator straight after.
void AppendPdfNumbers(std::string& out, std::initializer_list<double> values) {
  for (const double value : values) {
    AppendPdfNumber(out, value);
    out += ' ';
  }
}

// Writes four uppercase hex digits of the low 16 bits, most significant first. Higher bits are
// ignored.
void AppendPdfHex4(std::string& out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

// A face shown in the document: for each glyph shown the character it
// stands for and its advance, and the fonts that show them.
struct PdfDocument::Font {
  // This is the program as first asked for. FaceOf matches later requests against its replacement
  // flag, path and index.
  FaceProgram program;
  // Null for a face that is not TrueType: its glyphs are drawn from their
  // outlines.
  std::unique_ptr<TrueTypeFont> trueType;
  // A Use is recorded the first time a glyph id is shown. Later showings keep that character and
  // advance, so the width array and the ToUnicode map give one answer per glyph.
  struct Use {
    bool shown = false;
    char32_t unicode = 0;
    int32_t advance = 0;
  };
  // Indexed by glyph id and grown up to the highest id shown. Entries never shown keep shown
  // false.
  std::vector<Use> glyphs;
  // The CID-keyed font and the single-byte companion, once shown.
  int cidNumber = 0;
  int cidObject = 0;
  int latinNumber = 0;
  int latinObject = 0;
  // Holds a glyph id per printable ASCII character, at index character - 0x20. Glyph 0 marks a
  // character never shown, and the last glyph placed for a character wins.
  std::array<uint16_t, kLastLatin - kFirstLatin + 1> latinGlyphs{};
  // Fonts of outlines, a byte's worth of glyphs each, and where each glyph
  // went (font index * 256 + code), by its glyph id, or by its character
  // for the replacement marks, which are all one glyph.
  struct OutlineGlyph {
    uint32_t glyph = 0;
    char32_t unicode = 0;
    int32_t advance = 0;
  };
  struct OutlinePart {
    int number = 0;
    int object = 0;
    std::vector<OutlineGlyph> glyphs;  // by code
  };
  std::vector<OutlinePart> parts;
  // Maps each key to a packed value, part * 256 + code. The 300th outline glyph (index 299) lands
  // in part 1 at code 44 and is stored as 300.
  std::unordered_map<uint32_t, uint32_t> outlineCodes;
};

// Writes the header at once. offsets_ gets entries 0 to 3: 0 is the free entry of the
// cross-reference table and 1 to 3 are the fixed objects. A null compressor makes WriteStream
// store every stream uncompressed.
PdfDocument::PdfDocument(Sink sink, double widthPoints, double heightPoints)
    : sink_(std::move(sink)), width_(widthPoints), height_(heightPoints), creationDate_(PdfDate()) {
  compressor_ = libdeflate_alloc_compressor(kCompressionLevel);
  offsets_.resize(kResources + 1, 0);
  Write(kVersion);
  Write(std::string_view(reinterpret_cast<const char*>(kBinaryMark), sizeof kBinaryMark));
}

PdfDocument::~PdfDocument() { libdeflate_free_compressor(compressor_); }

// Numbers are handed out in order, and BeginObject fills in the offset later. Each number taken
// must be begun before WriteTrailer, because its cross-reference entry is whatever offset was
// recorded.
int PdfDocument::NewObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfDocument::BeginObject(int object) {
  // The offset counts bytes already passed to the sink plus those still buffered, which is the
  // object's position in the file.
  offsets_[object] = written_ + out_.size();
  std::string head;
  AppendInt(head, object);
  head += " 0 obj\n";
  Write(head);
}

void PdfDocument::Write(std::string_view bytes) {
  out_.append(bytes);
  // Buffers up to about 64 KiB so the sink receives few large blocks rather than one call per
  // piece.
  if (out_.size() >= kHeldBytes) Flush();
}

void PdfDocument::Flush() {
  if (out_.empty()) return;
  // After the first refusal the sink is not called again. written_ still advances so offsets stay
  // consistent, and callers learn of the failure from EndPage or Finish returning false.
  if (!failed_ && sink_ != nullptr &&
      !sink_(reinterpret_cast<const unsigned char*>(out_.data()),
             static_cast<unsigned int>(out_.size()))) {
    failed_ = true;
  }
  written_ += out_.size();
  out_.clear();
}

void PdfDocument::WriteStream(int object, std::string_view dictionary, std::string_view data,
                              bool compress) {
  std::string_view body = data;
  if (compress && compressor_ != nullptr) {
    // compressed_ is a member buffer reused across streams and sized to the library's worst-case
    // bound. A result of 0 falls back to writing the data as it is, without the filter.
    compressed_.resize(libdeflate_zlib_compress_bound(compressor_, data.size()));
    const size_t size = libdeflate_zlib_compress(compressor_, data.data(), data.size(),
                                                 compressed_.data(), compressed_.size());
    if (size > 0) {
      body = std::string_view(reinterpret_cast<const char*>(compressed_.data()), size);
    } else {
      compress = false;
    }
  }
  BeginObject(object);
  std::string head = "<< ";
  head += dictionary;
  if (compress) head += " /Filter /FlateDecode";
  head += " /Length ";
  AppendInt(head, static_cast<int64_t>(body.size()));
  head += " >>\nstream\n";
  Write(head);
  Write(body);
  Write("\nendstream\nendobj\n");
}

bool PdfDocument::EndPage() {
  if (finished_) return !failed_;
  const int contents = NewObject();
  // A white rectangle the size of the page goes in front of the content, so everything drawn lies
  // over it. Clearing the flag keeps later pages from getting it unless it is set again.
  if (paperNeeded_) {
    std::string paper = "q 1 1 1 rg 0 0 ";
    AppendPdfNumber(paper, width_);
    paper += ' ';
    AppendPdfNumber(paper, height_);
    paper += " re f Q\n";
    content_.insert(0, paper);
    paperNeeded_ = false;
  }
  // The page content is compressed. The contents and page objects go out now, while the fonts and
  // resources they name wait for Finish.
  WriteStream(contents, "", content_);
  content_.clear();
  const int page = NewObject();
  BeginObject(page);
  std::string dictionary = "<< /Type /Page /Parent ";
  AppendRef(dictionary, kPageTree);
  dictionary += " /MediaBox [0 0 ";
  AppendPdfNumber(dictionary, width_);
  dictionary += ' ';
  AppendPdfNumber(dictionary, height_);
  dictionary += "] /Contents ";
  AppendRef(dictionary, contents);
  dictionary += " /Resources ";
  // Every page shares the one resource dictionary, object 3, which is written last. A page can
  // therefore name fonts and images first used on later pages.
  AppendRef(dictionary, kResources);
  dictionary += " >>\nendobj\n";
  Write(dictionary);
  pages_.push_back(page);
  pageDrawn_ = false;
  // Passes the whole page to the sink before the next one begins.
  Flush();
  return !failed_;
}

int PdfDocument::AddResource(char kind, int object) {
  // Numbers count from 1 for each kind, so the first font is F1 and the first image is I1 whatever
  // came before. WriteResources builds the same names from kind and number.
  const int number =
      static_cast<int>(std::count_if(resources_.begin(), resources_.end(),
                                     [kind](const Resource& r) { return r.kind == kind; })) +
      1;
  resources_.push_back(Resource{kind, number, object});
  return number;
}

int PdfDocument::FaceOf(const FaceProgram& program) {
  // A linear search. The same path and collection index with a different replacement flag counts
  // as a separate face.
  for (size_t face = 0; face < fonts_.size(); ++face) {
    const FaceProgram& known = fonts_[face]->program;
    if (known.replacement == program.replacement && known.path == program.path &&
        known.index == program.index) {
      return static_cast<int>(face);
    }
  }
  auto font = std::make_unique<Font>();
  font->program = program;
  // If the file does not open as a TrueType-outline face, trueType stays null and the glyphs go to
  // Type 3 outline fonts instead.
  if (!program.replacement) font->trueType = TrueTypeFont::Open(program.path, program.index);
  fonts_.push_back(std::move(font));
  return static_cast<int>(fonts_.size() - 1);
}

int PdfDocument::NewFont(int& object) {
  object = NewObject();
  return AddResource('F', object);
}

PdfDocument::GlyphCode PdfDocument::Place(int face, const FaceGlyph& glyph) {
  Font& font = *fonts_[face];
  // Replacement marks are keyed by their character, so each distinct character gets its own
  // procedure. The width comes from this glyph's own advance.
  if (font.program.replacement) {
    GlyphCode code = OutlineCode(font, glyph.unicode, glyph);
    code.width = Thousandths(font.program, glyph.advance);
    return code;
  }
  // Grows the table to fit the glyph id. The first showing fixes the character and advance kept
  // for the glyph.
  if (glyph.index >= font.glyphs.size()) font.glyphs.resize(glyph.index + 1);
  Font::Use& use = font.glyphs[glyph.index];
  if (!use.shown) use = Font::Use{true, glyph.unicode, glyph.advance};
  GlyphCode code = PlaceInFont(font, glyph);
  // Reports the first recorded advance, matching what the font's width array will say.
  code.width = Thousandths(font.program, use.advance);
  return code;
}

PdfDocument::GlyphCode PdfDocument::PlaceInFont(Font& font, const FaceGlyph& glyph) {
  // Faces without a TrueType program go to the outline fonts, keyed by glyph id.
  if (font.trueType == nullptr) return OutlineCode(font, glyph.index, glyph);
  // Printable ASCII goes to the companion, whose one-byte code is the character itself. Every
  // other glyph is emitted as a two-byte code equal to its glyph id.
  if (glyph.unicode >= kFirstLatin && glyph.unicode <= kLastLatin) {
    if (font.latinNumber == 0) font.latinNumber = NewFont(font.latinObject);
    font.latinGlyphs[glyph.unicode - kFirstLatin] = static_cast<uint16_t>(glyph.index);
    return GlyphCode{font.latinNumber, static_cast<uint16_t>(glyph.unicode), false};
  }
  if (font.cidNumber == 0) font.cidNumber = NewFont(font.cidObject);
  return GlyphCode{font.cidNumber, static_cast<uint16_t>(glyph.index), true};
}

PdfDocument::GlyphCode PdfDocument::OutlineCode(Font& font, uint32_t key, const FaceGlyph& glyph) {
  // A repeat showing gets its earlier code back: the packed value 300 splits into part 1, code 44.
  const auto known = font.outlineCodes.find(key);
  if (known != font.outlineCodes.end()) {
    const Font::OutlinePart& part = font.parts[known->second / kCodesPerFont];
    return GlyphCode{part.number, static_cast<uint16_t>(known->second % kCodesPerFont), false};
  }
  // A new part starts when there is none or when the last holds 255 glyphs. Each part is its own
  // Type 3 font resource.
  if (font.parts.empty() || font.parts.back().glyphs.size() == kOutlinesPerFont) {
    Font::OutlinePart part;
    part.number = NewFont(part.object);
    font.parts.push_back(std::move(part));
  }
  Font::OutlinePart& part = font.parts.back();
  const auto code = static_cast<uint32_t>(part.glyphs.size());
  part.glyphs.push_back(Font::OutlineGlyph{glyph.index, glyph.unicode, glyph.advance});
  font.outlineCodes.emplace(key,
                            static_cast<uint32_t>((font.parts.size() - 1) * kCodesPerFont + code));
  return GlyphCode{part.number, static_cast<uint16_t>(code), false};
}

// Splits premultiplied ARGB pixels into 8-bit unpremultiplied RGB and 8-bit alpha. An image whose
// every alpha is 255 gets no soft mask.
int PdfDocument::WriteImage(ArgbPixels pixels) {
  std::string colours;
  std::string alphas;
  colours.reserve(static_cast<size_t>(pixels.width) * pixels.height * 3);
  alphas.reserve(static_cast<size_t>(pixels.width) * pixels.height);
  bool opaque = true;
  for (int32_t y = 0; y < pixels.height; ++y) {
    for (int32_t x = 0; x < pixels.width; ++x) {
      // Rows are `stride` pixels apart, and only the first `width` pixels of each row are read.
      const uint32_t p = pixels.data[y * pixels.stride + x];
      const uint32_t alpha = p >> 24;
      colours.push_back(static_cast<char>(Unpremultiplied((p >> 16) & 0xFF, alpha)));
      colours.push_back(static_cast<char>(Unpremultiplied((p >> 8) & 0xFF, alpha)));
      colours.push_back(static_cast<char>(Unpremultiplied(p & 0xFF, alpha)));
      alphas.push_back(static_cast<char>(alpha));
      opaque = opaque && alpha == 0xFF;
    }
  }
  std::string size = "/Type /XObject /Subtype /Image /Width ";
  AppendInt(size, pixels.width);
  size += " /Height ";
  AppendInt(size, pixels.height);
  size += " /BitsPerComponent 8";
  const int image = NewObject();
  std::string dictionary = size + " /ColorSpace /DeviceRGB";
  int mask = 0;
  if (!opaque) {
    // The mask's number is taken before the image is written because the image's dictionary refers
    // to it.
    mask = NewObject();
    dictionary += " /SMask ";
    AppendRef(dictionary, mask);
  }
  WriteStream(image, dictionary, colours);
  if (mask != 0) WriteStream(mask, size + " /ColorSpace /DeviceGray", alphas);
  return image;
}

int PdfDocument::Image(ArgbPixels pixels) { return AddResource('I', WriteImage(pixels)); }

int PdfDocument::Tiling(ArgbPixels tile, const double (&matrix)[6]) {
  // A brush fills many shapes: each tiling is written once.
  std::string key(reinterpret_cast<const char*>(matrix), sizeof matrix);
  // The key is the matrix's bytes followed by each row's visible pixels, leaving out any padding
  // in the stride. The same tile in the same placement therefore reuses one pattern.
  for (int32_t row = 0; row < tile.height; ++row) {
    key.append(reinterpret_cast<const char*>(tile.data + row * tile.stride),
               tile.width * sizeof(uint32_t));
  }
  const auto known = tilings_.find(key);
  if (known != tilings_.end()) return known->second;
  const int image = WriteImage(tile);
  const int pattern = NewObject();
  // The tile's box equals its step, so tiles abut with no gap. The matrix places the pattern space
  // on the page.
  std::string dictionary = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 ";
  AppendInt(dictionary, tile.width);
  dictionary += ' ';
  AppendInt(dictionary, tile.height);
  dictionary += "] /XStep ";
  AppendInt(dictionary, tile.width);
  dictionary += " /YStep ";
  AppendInt(dictionary, tile.height);
  dictionary += " /Matrix [";
  AppendPdfNumbers(dictionary, {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]});
  dictionary += "] /Resources << /XObject << /I ";
  AppendRef(dictionary, image);
  dictionary += " >> >>";
  // The tile's first row at the top, as its pixels run.
  std::string content;
  // For an 8 x 8 tile this writes "8 0 0 -8 0 8 cm", mapping the image's unit square onto the tile
  // turned upside down.
  AppendInt(content, tile.width);
  content += " 0 0 -";
  AppendInt(content, tile.height);
  content += " 0 ";
  AppendInt(content, tile.height);
  content += " cm /I Do";
  WriteStream(pattern, dictionary, content, false);
  const int number = AddResource('P', pattern);
  tilings_.emplace(std::move(key), number);
  return number;
}

int PdfDocument::InvertingState() {
  // The Difference blend state is made once and reused for every inversion.
  if (inverting_ != 0) return inverting_;
  const int state = NewObject();
  BeginObject(state);
  Write("<< /Type /ExtGState /BM /Difference >>\nendobj\n");
  inverting_ = AddResource('G', state);
  return inverting_;
}

std::string PdfDocument::SubsetName(uint64_t hash, const FaceProgram& program) {
  std::string postscript = NameOf(program.postscriptName);
  if (postscript.empty()) postscript = "Font";
  // Continues the hash passed in, which already covers the subset's glyphs or characters, over the
  // name. The same face with different glyphs therefore gets a different tag.
  for (const char c : postscript) hash = (hash ^ static_cast<uint8_t>(c)) * kNameHashFactor;
  // Six capitals of its own, unlike every other subset's in the file.
  std::string tag;
  // A tag is six base-26 digits of the hash, least significant first. If another subset in this
  // file already has it, the hash is mixed again and another tag is drawn.
  do {
    tag.clear();
    for (int i = 0; i < kTagLetters; ++i, hash /= kLetters) {
      tag.push_back(static_cast<char>('A' + hash % kLetters));
    }
    hash = (hash ^ kTagLetters) * kNameHashFactor;
  } while (!tags_.insert(tag).second);
  return tag + "+" + postscript;
}

void PdfDocument::WriteFont(Font& font) {
  // Type 3 parts are written for any face that has them. Only TrueType faces can have a CID font
  // or a companion.
  WriteOutlineFonts(font);
  if (font.cidObject == 0 && font.latinObject == 0) return;
  // Collects shown glyph ids in ascending order, which the W array's runs depend on. Printable
  // ASCII glyphs are among them, since Place marks every glyph of a TrueType face as shown.
  std::vector<uint16_t> shown;
  uint64_t hash = kNameHashStart;
  for (size_t glyph = 0; glyph < font.glyphs.size(); ++glyph) {
    if (!font.glyphs[glyph].shown) continue;
    shown.push_back(static_cast<uint16_t>(glyph));
    hash = (hash ^ glyph) * kNameHashFactor;
  }
  std::vector<CharacterGlyph> latin;
  uint64_t latinHash = kNameHashStart;
  for (char32_t c = kFirstLatin; c <= kLastLatin; ++c) {
    const uint16_t glyph = font.latinGlyphs[c - kFirstLatin];
    if (glyph == 0) continue;
    latin.push_back(CharacterGlyph{c, glyph});
    latinHash = (latinHash ^ c) * kNameHashFactor;
  }
  // One embedded file serves both fonts. The subset keeps the shown glyph ids, and its cmap maps
  // the companion's characters to their glyphs.
  const int file = NewObject();
  if (font.cidObject != 0) WriteCidFont(font, SubsetName(hash, font.program), shown, file);
  if (font.latinObject != 0) {
    WriteLatinFont(font, SubsetName(latinHash, font.program), latin, file);
  }
  const std::string subset = font.trueType->Subset(shown, latin);
  // Length1 gives the uncompressed size of the TrueType file.
  std::string length = "/Length1 ";
  AppendInt(length, static_cast<int64_t>(subset.size()));
  WriteStream(file, length, subset);
}

namespace {

// A face opened through FreeType for its outlines, closed when done.
class OutlineFace {
 public:
  // Each face starts its own FreeType library. If either step fails, face_ stays null and Path
  // returns empty paths.
  OutlineFace(const std::string& path, int index) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, path.c_str(), index, &face_) != 0) face_ = nullptr;
  }
  ~OutlineFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  OutlineFace(const OutlineFace&) = delete;
  OutlineFace& operator=(const OutlineFace&) = delete;

  // The glyph as a PDF path in thousandths of the em, and its ink box; an
  // empty path for a glyph without one.
  std::string Path(uint32_t glyph, double unit, FT_BBox& box) const {
    box = FT_BBox{};
    // The glyph is loaded unscaled and unhinted, so coordinates are design units, and multiplying
    // by `unit` gives thousandths. A glyph that is not an outline gives no path.
    if (face_ == nullptr ||
        FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      return {};
    }
    FT_Outline& outline = face_->glyph->outline;
    // The control box includes off-curve points, so it encloses the outline.
    FT_Outline_Get_CBox(&outline, &box);
    PathWriter writer{unit, {}, 0, 0};
    const FT_Outline_Funcs steps{
        &PathWriter::Move, &PathWriter::Line, &PathWriter::Conic, &PathWriter::Cubic, 0, 0};
    FT_Outline_Decompose(&outline, &steps, &writer);
    // Closes the last contour. Move closes each earlier contour before starting the next.
    if (!writer.path.empty()) writer.path += "h ";
    return writer.path;
  }

 private:
  struct PathWriter {
    double unit;
    std::string path;
    // The current point, kept in design units and not scaled, since Conic computes from it.
    double x = 0, y = 0;

    void Point(const FT_Vector* p) {
      AppendPdfNumber(path, p->x * unit);
      path += ' ';
      AppendPdfNumber(path, p->y * unit);
      path += ' ';
    }
    static PathWriter& Of(void* user) { return *static_cast<PathWriter*>(user); }
    static int Move(const FT_Vector* to, void* user) {
      PathWriter& w = Of(user);
      if (!w.path.empty()) w.path += "h ";
      w.Point(to);
      w.path += "m ";
      w.x = to->x;
      w.y = to->y;
      return 0;
    }
    static int Line(const FT_Vector* to, void* user) {
      PathWriter& w = Of(user);
      w.Point(to);
      w.path += "l ";
      w.x = to->x;
      w.y = to->y;
      return 0;
    }
    // A quadratic step as the cubic that traces it.
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
      PathWriter& w = Of(user);
      // Places the cubic's control points two thirds of the way from each end toward the quadratic
      // control, rounded to whole units. From (0,0) to (300,0) with control (150,300), they are
      // (100,200) and (200,200).
      const FT_Vector c1{static_cast<FT_Pos>(std::lround(w.x + 2.0 / 3 * (control->x - w.x))),
                         static_cast<FT_Pos>(std::lround(w.y + 2.0 / 3 * (control->y - w.y)))};
      const FT_Vector c2{static_cast<FT_Pos>(std::lround(to->x + 2.0 / 3 * (control->x - to->x))),
                         static_cast<FT_Pos>(std::lround(to->y + 2.0 / 3 * (control->y - to->y)))};
      return Cubic(&c1, &c2, to, user);
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      PathWriter& w = Of(user);
      w.Point(c1);
      w.Point(c2);
      w.Point(to);
      w.path += "c ";
      w.x = to->x;
      w.y = to->y;
      return 0;
    }
  };

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// A replacement mark's procedure: its box as a frame, in thousandths of
// the em.
std::string ReplacementProcedure(const FaceProgram& program, int32_t advance) {
  // d1 sets the advance and box and leaves colour to the text. The two rectangles, filled
  // even-odd, leave a frame `stroke` wide. With 2000 units per em, a box from (100,0) to
  // (900,1400) and a stroke of 50, the outer rectangle is 50 0 400 700 and the inner 75 25 350
  // 650.
  const double unit = ThousandthsPerUnit(program);
  const ReplacementBox mark = ReplacementBoxFor(advance);
  const double left = mark.left * unit, bottom = mark.bottom * unit;
  const double width = (mark.right - mark.left) * unit, height = (mark.top - mark.bottom) * unit;
  const double stroke = mark.stroke * unit;
  std::string procedure;
  AppendInt(procedure, Thousandths(program, advance));
  procedure += " 0 ";
  AppendPdfNumbers(procedure, {left, bottom, left + width, bottom + height});
  procedure += "d1\n";
  AppendPdfNumbers(procedure, {left, bottom, width, height});
  procedure += "re ";
  AppendPdfNumbers(procedure,
                   {left + stroke, bottom + stroke, width - 2 * stroke, height - 2 * stroke});
  procedure += "re f*\n";
  return procedure;
}

}  // namespace

void PdfDocument::WriteOutlineFonts(const Font& font) {
  if (font.parts.empty()) return;
  const FaceProgram& program = font.program;
  // Replacement faces have no file to read, so no FreeType face is opened for them.
  const double unit = ThousandthsPerUnit(program);
  const std::optional<OutlineFace> face =
      program.replacement ? std::nullopt
                          : std::make_optional<OutlineFace>(program.path, program.index);
  for (const Font::OutlinePart& part : font.parts) {
    // Each code's glyph name and procedure.
    std::vector<std::pair<std::string, int>> procedures;
    std::string widths;
    std::vector<std::pair<uint32_t, char32_t>> codes;
    // Each procedure gets its own stream object, and its width is appended in code order. This
    // keeps the Widths array in step with the Encoding's Differences.
    const auto add = [&](std::string name, const std::string& procedure, int64_t advance) {
      procedures.emplace_back(std::move(name), NewObject());
      WriteStream(procedures.back().second, "", procedure);
      AppendInt(widths, advance);
      widths += ' ';
    };
    for (size_t code = 0; code < part.glyphs.size(); ++code) {
      const Font::OutlineGlyph& glyph = part.glyphs[code];
      const int64_t advance = Thousandths(program, glyph.advance);
      std::string procedure;
      // With a FreeType face, each procedure gives the advance and the outline's box, then fills
      // the outline with the nonzero rule. A glyph without an outline still keeps its advance.
      if (face) {
        FT_BBox box;
        const std::string path = face->Path(glyph.glyph, unit, box);
        // The outline takes the colour the text is drawn in.
        AppendInt(procedure, advance);
        procedure += " 0 ";
        AppendPdfNumbers(procedure,
                         {box.xMin * unit, box.yMin * unit, box.xMax * unit, box.yMax * unit});
        procedure += "d1\n";
        if (!path.empty()) procedure += path + "f\n";
      } else {
        procedure = ReplacementProcedure(program, glyph.advance);
      }
      // Glyph names are "g" plus the code in decimal, so the Differences array maps code n to gn.
      std::string name = "g";
      AppendInt(name, static_cast<int64_t>(code));
      add(std::move(name), procedure, advance);
      codes.emplace_back(static_cast<uint32_t>(code), glyph.unicode);
    }
    // A font of procedures has no size of its own: readers take its text's
    // size from the width of its "m" against a usual "m" (poppler, when it
    // lays out the text it reads back). An empty "m" that usual width, never
    // shown, sizes the text by its em, as the other fonts' text, so that it
    // reads in line with them.
    std::string sizing;
    AppendInt(sizing, kUsualM);
    sizing += " 0 0 0 0 0 d1\n";
    // The sizing glyph takes the code after the last glyph, at most 255. It is not in `codes`, so
    // the ToUnicode map leaves it out.
    add("m", sizing, kUsualM);
    const int toUnicode = NewObject();
    WriteToUnicode(toUnicode, codes, false);
    BeginObject(part.object);
    std::string text = "<< /Type /Font /Subtype /Type3 /FontBBox ";
    AppendFontBox(text, program);
    // Procedures are in thousandths of the em, hence the 0.001 matrix.
    text += " /FontMatrix [0.001 0 0 0.001 0 0] /Resources << >> /CharProcs <<";
    std::string names;
    for (const auto& [name, object] : procedures) {
      text += " /" + name + ' ';
      AppendRef(text, object);
      names += " /" + name;
    }
    text += " >> /Encoding << /Type /Encoding /Differences [0" + names + "] >> /FirstChar 0";
    text += " /LastChar ";
    AppendInt(text, static_cast<int64_t>(procedures.size() - 1));
    text += " /Widths [" + widths + "] /ToUnicode ";
    AppendRef(text, toUnicode);
    text += " >>\nendobj\n";
    Write(text);
  }
}

void PdfDocument::WriteCidFont(const Font& font, const std::string& name,
                               const std::vector<uint16_t>& shown, int file) {
  const FaceProgram& program = font.program;
  // Numbers for the descendant, the descriptor and the map are taken first because the Type 0
  // dictionary refers to them.
  const int descendant = NewObject();
  const int descriptor = NewObject();
  const int toUnicode = NewObject();
  BeginObject(font.cidObject);
  // With Identity-H and CIDToGIDMap Identity, each two-byte code PlaceInFont emitted is the glyph
  // id in the embedded subset.
  std::string text = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                     " /Encoding /Identity-H /DescendantFonts [";
  AppendRef(text, descendant);
  text += "] /ToUnicode ";
  AppendRef(text, toUnicode);
  text += " >>\nendobj\n";
  Write(text);

  BeginObject(descendant);
  text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         " /CIDToGIDMap /Identity /FontDescriptor ";
  AppendRef(text, descriptor);
  text += " /W [";
  // Widths come in runs of consecutive ids: shown ids 3, 4, 5 and 9 give "3 [w3 w4 w5] 9 [w9] ".
  for (size_t i = 0; i < shown.size();) {
    // Consecutive glyphs share one list.
    size_t end = i + 1;
    while (end < shown.size() && shown[end] == shown[end - 1] + 1) ++end;
    AppendInt(text, shown[i]);
    text += " [";
    for (size_t j = i; j < end; ++j) {
      AppendInt(text, Thousandths(program, font.glyphs[shown[j]].advance));
      text += j + 1 < end ? " " : "";
    }
    text += "] ";
    i = end;
  }
  text += "] >>\nendobj\n";
  Write(text);
  WriteDescriptor(descriptor, program, name, kSymbolic, file);

  std::vector<std::pair<uint32_t, char32_t>> codes;
  for (const uint16_t glyph : shown) codes.emplace_back(glyph, font.glyphs[glyph].unicode);
  WriteToUnicode(toUnicode, codes, true);
}

void PdfDocument::WriteToUnicode(int object,
                                 const std::vector<std::pair<uint32_t, char32_t>>& codes,
                                 bool wide) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  // The CID font uses two-byte codes; the Type 3 fonts and the companion use one byte.
  map += wide ? "<0000> <FFFF>\n" : "<00> <FF>\n";
  map += "endcodespacerange\n";
  std::vector<std::pair<uint32_t, char32_t>> mapped;
  // Glyphs shown with character 0 have nothing to map and are left out.
  for (const auto& entry : codes) {
    if (entry.second != 0) mapped.push_back(entry);
  }
  // Writes at most 100 mappings per beginbfchar block.
  for (size_t i = 0; i < mapped.size(); i += kMapBlock) {
    const size_t end = std::min(mapped.size(), i + kMapBlock);
    AppendInt(map, static_cast<int64_t>(end - i));
    map += " beginbfchar\n";
    for (size_t j = i; j < end; ++j) {
      map += '<';
      std::string code;
      AppendPdfHex4(code, mapped[j].first);
      // A one-byte code keeps the low two hex digits, so 0x41 is written "41".
      map += wide ? code : code.substr(2);
      map += "> <";
      AppendUtf16Hex(map, mapped[j].second);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteStream(object, "", map);
}

void PdfDocument::WriteDescriptor(int object, const FaceProgram& program, const std::string& name,
                                  int flags, int file) {
  BeginObject(object);
  std::string text = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
  // ItalicAngle and StemV are written as fixed values whatever the face. The fixed-pitch bit is
  // added from the program.
  AppendInt(text, flags | (program.fixedPitch ? kFixedPitch : 0));
  text += " /FontBBox ";
  AppendFontBox(text, program);
  text += " /ItalicAngle 0 /Ascent ";
  AppendInt(text, Thousandths(program, program.ascent));
  text += " /Descent ";
  AppendInt(text, Thousandths(program, program.descent));
  text += " /CapHeight ";
  AppendInt(text, Thousandths(program, program.capHeight));
  text += " /StemV 80";
  if (file != 0) {
    text += " /FontFile2 ";
    AppendRef(text, file);
  }
  text += " >>\nendobj\n";
  Write(text);
}

void PdfDocument::WriteLatinFont(const Font& font, const std::string& name,
                                 const std::vector<CharacterGlyph>& latin, int file) {
  const int descriptor = NewObject();
  const int toUnicode = NewObject();
  BeginObject(font.latinObject);
  // A simple TrueType font over codes 0x20 to 0x7E with WinAnsiEncoding, so each code is its
  // character. The subset's cmap leads from the character to the glyph.
  std::string text = "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /FirstChar ";
  AppendInt(text, kFirstLatin);
  text += " /LastChar ";
  AppendInt(text, kLastLatin);
  text += " /Widths [";
  // Writes 95 widths in code order. A character never shown has glyph 0 and width 0.
  for (const uint16_t glyph : font.latinGlyphs) {
    const int32_t advance =
        glyph != 0 && glyph < font.glyphs.size() ? font.glyphs[glyph].advance : 0;
    AppendInt(text, Thousandths(font.program, advance));
    text += ' ';
  }
  text += "] /Encoding /WinAnsiEncoding /FontDescriptor ";
  AppendRef(text, descriptor);
  text += " /ToUnicode ";
  AppendRef(text, toUnicode);
  text += " >>\nendobj\n";
  Write(text);
  WriteDescriptor(descriptor, font.program, name, kNonsymbolic, file);
  // Its codes are the characters themselves.
  std::vector<std::pair<uint32_t, char32_t>> codes;
  for (const CharacterGlyph& shown : latin) codes.emplace_back(shown.unicode, shown.unicode);
  WriteToUnicode(toUnicode, codes, false);
}

void PdfDocument::WriteResources() {
  BeginObject(kResources);
  std::string text = "<< /ProcSet [/PDF /Text /ImageC]";
  // The kinds are written in a fixed order, and a kind with no resources is left out. Each entry's
  // name is the kind letter plus the number AddResource gave it.
  const std::pair<char, std::string_view> kinds[] = {
      {'F', "/Font"}, {'I', "/XObject"}, {'P', "/Pattern"}, {'G', "/ExtGState"}};
  for (const auto& [kind, key] : kinds) {
    std::string entries;
    for (const Resource& resource : resources_) {
      if (resource.kind != kind) continue;
      entries += " /";
      entries += kind;
      AppendInt(entries, resource.number);
      entries += ' ';
      AppendRef(entries, resource.object);
    }
    if (entries.empty()) continue;
    text += ' ';
    text += key;
    text += " <<" + entries + " >>";
  }
  text += " >>\nendobj\n";
  Write(text);
}

void PdfDocument::SetDocumentName(std::string_view name) {
  const std::string_view file = name.substr(FileNameStart(name));
  // The first call measures the UTF-16 length from the ANSI code page, and the second converts. A
  // length of zero or a short conversion leaves no title.
  const int units =
      MultiByteToWideChar(CP_ACP, 0, file.data(), static_cast<int>(file.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(std::max(units, 0)), u'\0');
  if (units <= 0 || MultiByteToWideChar(CP_ACP, 0, file.data(), static_cast<int>(file.size()),
                                        wide.data(), units) != units) {
    title_.clear();
    return;
  }
  // A text string in UTF-16 with its byte-order mark.
  title_ = "<FEFF";
  // Each UTF-16 unit is written as four hex digits after FEFF, making the title a hex string.
  for (const char16_t unit : wide) AppendPdfHex4(title_, unit);
  title_ += '>';
}

int PdfDocument::WriteInformation() {
  const int object = NewObject();
  BeginObject(object);
  std::string text = "<<";
  if (!title_.empty()) text += " /Title " + title_;
  text += " /Producer (" + std::string(kProducer) + ") /CreationDate (" + creationDate_ +
          ") >>\nendobj\n";
  Write(text);
  return object;
}

void PdfDocument::WriteTrailer() {
  // The page tree and catalogue are written last, when every page is known. Their offsets fill the
  // entries reserved for numbers 2 and 1.
  const int information = WriteInformation();
  BeginObject(kPageTree);
  std::string text = "<< /Type /Pages /Kids [";
  for (const int page : pages_) {
    AppendRef(text, page);
    text += ' ';
  }
  text += "] /Count ";
  AppendInt(text, static_cast<int64_t>(pages_.size()));
  text += " >>\nendobj\n";
  Write(text);
  BeginObject(kCatalogue);
  text = "<< /Type /Catalog /Pages ";
  AppendRef(text, kPageTree);
  text += " >>\nendobj\n";
  Write(text);

  // The cross-reference table starts at the current position, which startxref then gives.
  const uint64_t xref = written_ + out_.size();
  text = "xref\n0 ";
  AppendInt(text, static_cast<int64_t>(offsets_.size()));
  // Entry 0 is the head of the free list, with generation 65535. Each entry is exactly 20 bytes,
  // counting the space before the newline.
  text += "\n0000000000 65535 f \n";
  for (size_t object = 1; object < offsets_.size(); ++object) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[object]));
    text += entry;
  }
  text += "trailer\n<< /Size ";
  AppendInt(text, static_cast<int64_t>(offsets_.size()));
  text += " /Root ";
  AppendRef(text, kCatalogue);
  text += " /Info ";
  AppendRef(text, information);
  text += " >>\nstartxref\n";
  AppendInt(text, static_cast<int64_t>(xref));
  text += "\n%%EOF\n";
  Write(text);
}

bool PdfDocument::Finish() {
  if (finished_) return !failed_;
  // Ends the current page if something was drawn since the last EndPage, or if there are no pages
  // at all, so the file always has at least one page.
  if (pageDrawn_ || pages_.empty()) EndPage();
  // Set before writing, so any later EndPage or Finish only reports the result.
  finished_ = true;
  // Fonts are written only now, when every glyph of the document is known, followed by the
  // resources that name them and then the trailer.
  for (const auto& font : fonts_) WriteFont(*font);
  WriteResources();
  WriteTrailer();
  Flush();
  return !failed_;
}

}  // namespace platform
