#include "platform/host_fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/desktop.h"
#include "platform/painter.h"
#include "platform/sjis.h"
#include "platform/texts.h"

namespace platform {

namespace {

constexpr int kFaceNameLimit = 31;  // a face name fills at most 32 bytes with its NUL

// Probes for Japanese coverage: あ and 日.
constexpr FcChar32 kJapaneseProbes[] = {0x3042, 0x65E5};

// One FreeType instance, kept until its service and every face made from
// it are gone: cairo may release a face long after the service.
struct FtLibrary {
  FT_Library library = nullptr;
  FtLibrary() { FT_Init_FreeType(&library); }
  ~FtLibrary() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
  FtLibrary(const FtLibrary&) = delete;
  FtLibrary& operator=(const FtLibrary&) = delete;
};

// Owns an FT_Face; shared by every cairo face made from it.
struct FtFaceHolder {
  std::shared_ptr<FtLibrary> library;
  FT_Face face = nullptr;
  ~FtFaceHolder() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

const cairo_user_data_key_t kHolderKey{};

void ReleaseHolder(void* data) { delete static_cast<std::shared_ptr<FtFaceHolder>*>(data); }

// Decodes the first code point of a UTF-8 string.
char32_t FirstCodePoint(const std::string& utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.empty()) return 0;
  if (bytes[0] < 0x80) return bytes[0];
  const int length = bytes[0] >= 0xF0 ? 4 : bytes[0] >= 0xE0 ? 3 : 2;
  if (static_cast<int>(utf8.size()) < length) return 0;
  char32_t value = bytes[0] & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) value = (value << 6) | (bytes[i] & 0x3F);
  return value;
}

char32_t UnicodeOf(uint16_t code) {
  std::string bytes;
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  const auto utf8 = SjisToUtf8(bytes);
  return utf8 ? FirstCodePoint(*utf8) : 0;
}

struct FontFile {
  std::string path;
  int index = 0;
  int score = 0;  // how close to an upright regular weight and width; lower is closer
};

std::string KeyOf(const FontFile& file) { return file.path + '#' + std::to_string(file.index); }

std::shared_ptr<FtFaceHolder> OpenFtFace(const std::shared_ptr<FtLibrary>& library,
                                         const FontFile& file) {
  auto holder = std::make_shared<FtFaceHolder>();
  holder->library = library;
  if (FT_New_Face(library->library, file.path.c_str(), file.index, &holder->face) != 0) {
    holder->face = nullptr;
    return nullptr;
  }
  return holder;
}

// The Private Use Area, where the user-defined characters lie: what a
// code there shows is each face's own, so no other face stands in for it.
constexpr char32_t kPrivateUseFirst = 0xE000;
constexpr char32_t kPrivateUseLast = 0xF8FF;

// Whether a character shows: not a control code.
bool Shows(char32_t c) { return c >= 0x20 && (c < 0x7F || c > 0x9F); }

bool PrivateUse(char32_t c) { return c >= kPrivateUseFirst && c <= kPrivateUseLast; }

int IntOf(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

bool IsTrueType(FcPattern* pattern) {
  FcBool scalable = FcFalse;
  FcChar8* format = nullptr;
  FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable);
  FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format);
  if (!scalable || format == nullptr) return false;
  const std::string_view name(reinterpret_cast<const char*>(format));
  return name == "TrueType" || name == "CFF";
}

class HostFace;

// The faces that draw what a face has no glyph for: the installed faces in
// the order fontconfig sorts them after the face's family for Japanese
// text, each opened once, when a character first asks for it.
class StandInFaces {
 public:
  explicit StandInFaces(std::shared_ptr<FtLibrary> library) : library_(std::move(library)) {}
  ~StandInFaces();
  StandInFaces(const StandInFaces&) = delete;
  StandInFaces& operator=(const StandInFaces&) = delete;

  // The first face after `family` with a glyph for `c`, other than the
  // file `self`; nullptr when no installed face has one.
  const HostFace* Find(const std::string& family, const std::string& self, char32_t c);

 private:
  FcFontSet* SortedAfter(const std::string& family);

  std::shared_ptr<FtLibrary> library_;
  std::map<std::string, FcFontSet*> sorted_;                       // by family
  std::map<std::string, std::unique_ptr<const HostFace>> opened_;  // by file
};

class HostFace final : public FontFace {
 public:
  // `standIns` draw what the face lacks; without them its missing glyphs
  // are left out.
  HostFace(std::shared_ptr<FtFaceHolder> holder, const FontFile& file,
           std::shared_ptr<StandInFaces> standIns)
      : holder_(std::move(holder)), standIns_(std::move(standIns)), key_(KeyOf(file)) {
    const FT_Face face = holder_->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    metrics_.emSquare = face->units_per_EM;
    metrics_.ascent = os2 != nullptr ? os2->sTypoAscender : face->ascender;
    metrics_.descent = os2 != nullptr ? -os2->sTypoDescender : -face->descender;
    metrics_.avgCharWidth = os2 != nullptr ? os2->xAvgCharWidth : face->units_per_EM / 2;
    metrics_.maxCharWidth = face->max_advance_width;
    program_.path = file.path;
    program_.index = file.index;
    const char* postscript = FT_Get_Postscript_Name(face);
    program_.postscriptName = postscript != nullptr ? postscript : "";
    program_.unitsPerEm = face->units_per_EM;
    program_.xMin = static_cast<int32_t>(face->bbox.xMin);
    program_.yMin = static_cast<int32_t>(face->bbox.yMin);
    program_.xMax = static_cast<int32_t>(face->bbox.xMax);
    program_.yMax = static_cast<int32_t>(face->bbox.yMax);
    program_.ascent = face->ascender;
    program_.descent = face->descender;
    program_.capHeight = face->ascender;
    program_.fixedPitch = FT_IS_FIXED_WIDTH(face);
    if (face->family_name != nullptr) family_ = face->family_name;
  }

  ~HostFace() override {
    if (cairoFace_ != nullptr) cairo_font_face_destroy(cairoFace_);
  }

  HostFace(const HostFace&) = delete;
  HostFace& operator=(const HostFace&) = delete;

  const DesignMetrics& Metrics() const override { return metrics_; }

  std::optional<GlyphBox> Glyph(uint16_t code) const override { return Measured(code).box; }

  void Draw(Painter& painter, const GlyphStyle& style,
            std::span<const PlacedGlyph> glyphs) const override {
    std::vector<FaceGlyph> run;
    run.reserve(glyphs.size());
    // Glyphs go out in runs of the face that draws them.
    const HostFace* runFace = this;
    for (const PlacedGlyph& glyph : glyphs) {
      const GlyphEntry& entry = Measured(glyph.code);
      if (entry.index == 0 && !entry.replaced) continue;
      const HostFace* face = entry.replaced             ? nullptr
                             : entry.standIn != nullptr ? entry.standIn
                                                        : this;
      if (face != runFace) {
        Show(painter, style, runFace, run);
        run.clear();
        runFace = face;
      }
      run.push_back(FaceGlyph{entry.index, entry.unicode, entry.drawnAdvance, glyph.x, glyph.y});
    }
    Show(painter, style, runFace, run);
  }

  cairo_font_face_t* CairoFace() const {
    if (cairoFace_ == nullptr) {
      cairoFace_ = cairo_ft_font_face_create_for_ft_face(holder_->face, FT_LOAD_NO_HINTING);
      cairo_font_face_set_user_data(cairoFace_, &kHolderKey,
                                    new std::shared_ptr<FtFaceHolder>(holder_), ReleaseHolder);
    }
    return cairoFace_;
  }

  bool Has(char32_t c) const { return FT_Get_Char_Index(holder_->face, c) != 0; }

 private:
  // A code's glyph, the character it stands for, who draws it and, once
  // measured, its box (none where nothing shows).
  struct GlyphEntry {
    FT_UInt index = 0;  // in the face that draws it
    char32_t unicode = 0;
    // The face that draws it when this one has no glyph for it.
    const HostFace* standIn = nullptr;
    // No installed face has it: the replacement mark shows it.
    bool replaced = false;
    bool lookedUp = false;
    bool measured = false;
    // In the design units of the face that draws it.
    int32_t drawnAdvance = 0;
    // In this face's design units.
    std::optional<GlyphBox> box;
  };
  // Looked up for every glyph drawn: kept in pages of one lead byte, so
  // that a code's glyph is two array steps away.
  static constexpr size_t kPageSize = 256;
  using GlyphPage = std::array<GlyphEntry, kPageSize>;

  // A run in one face: `face` null for the replacement marks.
  void Show(Painter& painter, const GlyphStyle& style, const HostFace* face,
            std::span<const FaceGlyph> run) const {
    if (run.empty()) return;
    // Shown as glyphs, so that a printed file keeps the text itself.
    if (face == nullptr) {
      painter.ShowGlyphs(GlyphRun{&replacement_, nullptr, style, run});
    } else {
      painter.ShowGlyphs(GlyphRun{&face->program_, face->CairoFace(), style, run});
    }
  }

  GlyphEntry& GlyphOf(uint16_t code) const {
    std::unique_ptr<GlyphPage>& page = glyphs_[code / kPageSize];
    if (page == nullptr) page = std::make_unique<GlyphPage>();
    GlyphEntry& entry = (*page)[code % kPageSize];
    if (!entry.lookedUp) {
      entry.lookedUp = true;
      entry.unicode = UnicodeOf(code);
      entry.index = entry.unicode == 0 ? 0 : FT_Get_Char_Index(holder_->face, entry.unicode);
      if (entry.index == 0 && standIns_ != nullptr && Shows(entry.unicode)) {
        if (!PrivateUse(entry.unicode))
          entry.standIn = standIns_->Find(family_, key_, entry.unicode);
        entry.replaced = entry.standIn == nullptr;
        if (entry.standIn != nullptr) entry.index = entry.standIn->GlyphOf(code).index;
      }
    }
    return entry;
  }

  const GlyphEntry& Measured(uint16_t code) const {
    GlyphEntry& entry = GlyphOf(code);
    if (entry.measured) return entry;
    entry.measured = true;
    if (entry.replaced) {
      // Full width for a double-byte character, half for a single byte.
      const int32_t share = code > 0xFF ? 1 : 2;
      const int32_t advance = metrics_.emSquare / share;
      const ReplacementBox mark = ReplacementBoxFor(advance);
      entry.box = GlyphBox{advance, mark.left, mark.right - mark.left};
      entry.drawnAdvance = kReplacementEm / share;
    } else if (entry.standIn != nullptr) {
      const GlyphEntry& theirs = entry.standIn->Measured(code);
      if (theirs.box) {
        // At the same em as this face's own glyphs.
        const int32_t em = entry.standIn->metrics_.emSquare;
        const auto scaled = [&](int32_t design) { return design * metrics_.emSquare / em; };
        entry.box =
            GlyphBox{scaled(theirs.box->advance), scaled(theirs.box->a), scaled(theirs.box->b)};
      }
      entry.drawnAdvance = theirs.drawnAdvance;
    } else if (entry.index != 0 &&
               FT_Load_Glyph(holder_->face, entry.index, FT_LOAD_NO_SCALE) == 0) {
      const FT_Glyph_Metrics& m = holder_->face->glyph->metrics;
      entry.box = GlyphBox{static_cast<int32_t>(m.horiAdvance),
                           static_cast<int32_t>(m.horiBearingX), static_cast<int32_t>(m.width)};
      entry.drawnAdvance = entry.box->advance;
    }
    return entry;
  }

  std::shared_ptr<FtFaceHolder> holder_;
  std::shared_ptr<StandInFaces> standIns_;
  std::string key_;
  std::string family_;
  DesignMetrics metrics_;
  FaceProgram program_;
  FaceProgram replacement_ = ReplacementProgram();
  mutable std::array<std::unique_ptr<GlyphPage>, (1 << 16) / kPageSize> glyphs_;
  mutable cairo_font_face_t* cairoFace_ = nullptr;
};

StandInFaces::~StandInFaces() {
  for (const auto& [family, set] : sorted_) {
    if (set != nullptr) FcFontSetDestroy(set);
  }
}

FcFontSet* StandInFaces::SortedAfter(const std::string& family) {
  const auto known = sorted_.find(family);
  if (known != sorted_.end()) return known->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Untrimmed: a face that adds nothing to those before it may still be
  // the first scalable one with a character.
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  sorted_.emplace(family, set);
  return set;
}

const HostFace* StandInFaces::Find(const std::string& family, const std::string& self, char32_t c) {
  FcFontSet* set = SortedAfter(family);
  if (set == nullptr) return nullptr;
  for (FcPattern* font : std::span<FcPattern*>(set->fonts, set->nfont)) {
    FcCharSet* chars = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, c) || !IsTrueType(font) ||
        FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) {
      continue;
    }
    const FontFile file{reinterpret_cast<const char*>(path), IntOf(font, FC_INDEX, 0)};
    const std::string key = KeyOf(file);
    if (key == self) continue;
    auto opened = opened_.find(key);
    if (opened == opened_.end()) {
      std::shared_ptr<FtFaceHolder> holder = OpenFtFace(library_, file);
      opened = opened_
                   .emplace(key, holder == nullptr
                                     ? nullptr
                                     : std::make_unique<const HostFace>(holder, file, nullptr))
                   .first;
    }
    if (opened->second != nullptr && opened->second->Has(c)) return opened->second.get();
  }
  return nullptr;
}

struct HostFamily {
  FontFile file;
  FaceDescription description;
};

// A name kept in the table itself, so that the table needs no relocation.
using FixedName = std::array<char, kFaceNameLimit + 1>;

constexpr FixedName Fixed(std::string_view name) {
  FixedName fixed{};
  for (size_t i = 0; i < name.size() && i < kFaceNameLimit; ++i) fixed[i] = name[i];
  return fixed;
}

struct Mapping {
  FixedName windowsName;
  FixedName hostFamily;
  uint8_t family;
};

constexpr std::array<Mapping, 4> kMappings = {{
    {Fixed(kFaceMsMincho), Fixed("IPAMincho"), FF_MODERN},
    {Fixed(kFaceMsGothic), Fixed("IPAGothic"), FF_MODERN},
    {Fixed(kFaceMsPMincho), Fixed("IPAPMincho"), FF_ROMAN},
    {Fixed(kFaceMsPGothic), Fixed("IPAPGothic"), FF_SWISS},
}};

class FcPatternList {
 public:
  FcPatternList() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SPACING, FC_SCALABLE, FC_FONTFORMAT,
                         FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_CHARSET, nullptr);
    set_ = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  ~FcPatternList() {
    if (set_ != nullptr) FcFontSetDestroy(set_);
  }
  FcPatternList(const FcPatternList&) = delete;
  FcPatternList& operator=(const FcPatternList&) = delete;

  std::span<FcPattern*> Patterns() const {
    return set_ == nullptr ? std::span<FcPattern*>()
                           : std::span<FcPattern*>(set_->fonts, set_->nfont);
  }

 private:
  FcFontSet* set_ = nullptr;
};

uint8_t CharSetOf(FcPattern* pattern) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) != FcResultMatch) return ANSI_CHARSET;
  const bool japanese = std::ranges::all_of(
      kJapaneseProbes, [chars](FcChar32 probe) { return FcCharSetHasChar(chars, probe); });
  return japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
}

// Fontconfig loses a few bytes while it parses its configuration files;
// that is not ours to report.
void LoadFontconfig() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  FcInit();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

// Every family name of every scalable font, each with its most regular file.
std::map<std::string, HostFamily> ListHostFamilies() {
  LoadFontconfig();
  std::map<std::string, HostFamily> families;
  const FcPatternList list;
  for (FcPattern* pattern : list.Patterns()) {
    FcChar8* file = nullptr;
    if (!IsTrueType(pattern) || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    const int spacing = IntOf(pattern, FC_SPACING, FC_PROPORTIONAL);
    const FontFile candidate{
        reinterpret_cast<const char*>(file), IntOf(pattern, FC_INDEX, 0),
        std::abs(IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR) +
            std::abs(IntOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL) +
            IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN)};
    const uint8_t pitch = spacing >= FC_DUAL ? FIXED_PITCH : VARIABLE_PITCH;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      const auto name = Utf8ToSjis(reinterpret_cast<const char*>(family));
      if (!name || name->empty() || name->size() > kFaceNameLimit) continue;
      const auto [it, added] = families.try_emplace(
          *name, HostFamily{candidate, FaceDescription{*name, CharSetOf(pattern), pitch, true}});
      if (!added && candidate.score < it->second.file.score) it->second.file = candidate;
    }
  }
  return families;
}

class HostFontServiceImpl final : public FontService {
 public:
  HostFontServiceImpl() {
    const auto families = ListHostFamilies();
    for (const Mapping& mapping : kMappings) {
      const auto target = families.find(mapping.hostFamily.data());
      if (target == families.end()) continue;
      FaceDescription description = target->second.description;
      description.name = mapping.windowsName.data();
      description.pitchAndFamily = (description.pitchAndFamily & 0x0F) | mapping.family;
      Add(description, target->second.file);
    }
    for (const auto& [name, family] : families) Add(family.description, family.file);
    faces_.push_back(MarkFaceDescription());
  }

  const std::vector<FaceDescription>& Faces() const override { return faces_; }

  std::shared_ptr<const FontFace> Open(std::string_view name) const override {
    if (name == kFaceZntSymbol) return markFace_;
    const auto file = files_.find(std::string(name));
    if (file == files_.end()) return nullptr;
    const auto key = KeyOf(file->second);
    const auto open = opened_.find(key);
    if (open != opened_.end()) return open->second;
    std::shared_ptr<FtFaceHolder> holder = OpenFtFace(library_, file->second);
    if (holder == nullptr) return nullptr;
    auto face = std::make_shared<const HostFace>(std::move(holder), file->second, standIns_);
    opened_.emplace(key, face);
    return face;
  }

 private:
  void Add(const FaceDescription& description, const FontFile& file) {
    faces_.push_back(description);
    files_.emplace(description.name, file);
    if (description.charSet != SHIFTJIS_CHARSET || description.name.size() >= kFaceNameLimit) {
      return;
    }
    FaceDescription vertical = description;
    vertical.name.insert(vertical.name.begin(), kVerticalFacePrefix);
    faces_.push_back(vertical);
    files_.emplace(vertical.name, file);
  }

  std::shared_ptr<FtLibrary> library_ = std::make_shared<FtLibrary>();
  std::shared_ptr<StandInFaces> standIns_ = std::make_shared<StandInFaces>(library_);
  std::vector<FaceDescription> faces_;
  std::map<std::string, FontFile> files_;
  std::shared_ptr<const FontFace> markFace_ = MakeMarkFace();
  mutable std::map<std::string, std::shared_ptr<const FontFace>> opened_;
};

// Listed once per desktop that asks, and inherited by the desktops built
// inside it: reading the host's fonts takes a while.
struct HostFonts {
  static constexpr DesktopSlot kSlot = DesktopSlot::kHostFonts;
  static constexpr bool kInherited = true;
  HostFontServiceImpl service;
};

}  // namespace

FontService& HostFontService() { return Desktop::Current().Get<HostFonts>().service; }

}  // namespace platform
