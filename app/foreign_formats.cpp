/*
 * Loads documents in other formats into the word-processing engine, chosen by file extension.
 * LoadByFileType silences the engine with QuietEngine, then sends book files through a module that
 * returns text in memory, older formats through a pre-converter into a temporary file, and the
 * rest straight to ConvertWithVizUro. That function applies the converter's page style and inserts
 * each text object with its formatting. Every external converter is loaded per call from a named
 * module and bound by entry name; a missing module or entry generally yields kForeignModuleFailed,
 * while a failed conversion yields kForeignConvertFailed.
 */
#include "app/foreign_formats.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converters/converter_records.h"
#include "engine/doc_records.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "model/attribute_records.h"
#include "model/text_navigator.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "speech/edit_feedback.h"

namespace {

namespace vizuro = converters::vizuro;
using framework::CString;

// Matching compares the upper-cased extension against these entries; both HTM and HTML map to
// HTML, and any extension not listed loads as text.
struct TypeEntry {
  const char* extension;  // upper-case, without its dot
  int type;
};
constexpr TypeEntry kFileTypes[] = {
    {"LXC", kFileTypeOwn}, {"TXT", kFileTypeText}, {"LXA", kFileTypeLxa},  {"LXB", kFileTypeLxb},
    {"VRD", kFileTypeVrd}, {"NK2", kFileTypeNk2},  {"HTM", kFileTypeHtml}, {"HTML", kFileTypeHtml},
    {"DOC", kFileTypeDoc}, {"RTF", kFileTypeRtf},  {"RVB", kFileTypeBook},
};

// Bound by name at run time, so each string must match the module's export exactly, decoration
// included.
constexpr char kBookModule[] = "Rvbook.dll";
constexpr char kBookLoad[] = "_RuveloBook_Load@16";
constexpr char kBookUnload[] = "_RuveloBook_Unload@4";
constexpr char kVrdModule[] = "VRDtoLXB.dll";
constexpr char kVrdEntry[] = "ConvertVRDtoLXB";
constexpr char kNk2Module[] = "NK2toLXB.dll";
constexpr char kNk2Entry[] = "Nk2ToLxb";
constexpr char kRichModule[] = "DocToTxt.dll";
constexpr char kRichEntry[] = "DocToRich";

using BookLoadFn = void* (*)(const char* path, int* byteCount, int reserved, void* name);
using BookUnloadFn = void (*)(void* bytes);
using ToLxbFn = int (*)(const char* source, const char* target, int, int, int);
using ToRichFn = int (*)(const char* source, const char* target);

// The constant arguments the older converters are called with.
constexpr int kVrdMode = 1;
// Passed as the fourth argument of the NK2 entry, where kVrdMode goes for the VRD one.
constexpr int kNk2Mode = 2;

// Buffer the book module writes the book's name into; its last byte is forced to a terminator
// after the load.
constexpr int kBookNameSize = 128;
constexpr char kLxbSuffix[] = ".LXB";
constexpr char kRtfSuffix[] = ".RTF";
// mkstemps replaces the six X characters with unique ones and keeps the suffix after them.
constexpr char kTemporaryStem[] = "lexora-convert-XXXXXX";

// The load modes LoadFromMemoryBlock passes for its two accepted types.
constexpr int kLoadOwnFromMemory = kLoadHeader;
constexpr int kLoadTextFromMemory = static_cast<int>(DocRootRecords::kStreamPlainText);
// Buffer size of the archive that reads a memory block.
constexpr size_t kMemoryArchiveBuffer = 4096;

// The success answer for the converter entries here and in VizUroEntries.
constexpr int kConverterOk = 0;

// The engine neither speaks nor beeps nor notifies while it is filled,
// and is given back as it was found, whatever happens.
class QuietEngine {
 public:
  // Saves the speech options and notify mask, then turns speech and sound off and sets the mask to
  // 0. The destructor restores the mask first and the options second, on every exit including
  // exceptions.
  explicit QuietEngine(CVedWpCtrl& engine) : engine_(engine) {
    engine_.FeedbackCommand(WPC_GET_SPEECH_OPTIONS, 0, &options_);
    SpeechOptions quiet = options_;
    quiet.speechOn = 0;
    quiet.soundOn = 0;
    engine_.FeedbackCommand(WPC_SET_SPEECH_OPTIONS, 0, &quiet);
    mask_ = engine_.NotifyCommand(WPC_GET_NOTIFY_MASK, 0);
    engine_.NotifyCommand(WPC_SET_NOTIFY_MASK, 0);
  }
  ~QuietEngine() {
    engine_.NotifyCommand(WPC_SET_NOTIFY_MASK, mask_);
    engine_.FeedbackCommand(WPC_SET_SPEECH_OPTIONS, 0, &options_);
  }
  QuietEngine(const QuietEngine&) = delete;
  QuietEngine& operator=(const QuietEngine&) = delete;

 private:
  CVedWpCtrl& engine_;
  SpeechOptions options_;
  int mask_ = 0;
};

// An empty file of the host's temporary folder with a name of its own,
// deleted when the object goes.
class TemporaryFile {
 public:
  // The temporary folder is translated to a host path, with /tmp as the fallback. mkstemps creates
  // the file, which is closed at once so that only its name is used. For example, suffix ".RTF"
  // gives ".../lexora-convert-" plus six characters, then ".RTF". On failure path_ stays empty,
  // IsMade is false and nothing is deleted.
  explicit TemporaryFile(const char* suffix) {
    char folder[platform::MAX_PATH] = {};
    platform::GetTempPath(sizeof folder, folder);
    const std::optional<std::string> host = platform::HostPath(folder);
    std::string pattern = (host ? *host : std::string("/tmp")) + "/" + kTemporaryStem + suffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return;
    ::close(fd);
    path_ = pattern;
  }
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsMade() const { return !path_.empty(); }
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
};

template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
  // Copies up to the first NUL, at most min(N - 1, M) bytes, and always terminates. For example,
  // into char[32] from a 40-character source, 31 bytes are copied plus the terminator.
  const size_t length = strnlen(from, std::min(N - 1, M));
  std::memcpy(to, from, length);
  to[length] = '\0';
}

void ApplyPageGroup(const vizuro::StyleRecord& style, PageSetupRecord& record) {
  // Each group flag decides whether its fields are taken. Any orientation other than the
  // converter's portrait becomes landscape.
  if (style.pageFlags & vizuro::kPageOrientation)
    record.orientation = style.orientation == vizuro::kConverterPortrait ? kOrientationPortrait
                                                                         : kOrientationLandscape;
  if (style.pageFlags & vizuro::kPagePaperWidth) record.paper->PaperWidth = style.paperWidth;
  if (style.pageFlags & vizuro::kPagePaperHeight) record.paper->PaperHeight = style.paperHeight;
  if (style.pageFlags & vizuro::kPageMargins) {
    record.paper->MarginTop = style.marginTop;
    record.paper->MarginBottom = style.marginBottom;
    record.paper->MarginLeft = style.marginLeft;
    record.paper->MarginRight = style.marginRight;
  }
}

void ApplyLayoutGroup(const vizuro::StyleRecord& style, PageSetupRecord& record) {
  // Fields whose flag is clear keep the document's values; the converter's wider values are
  // narrowed by casts.
  const uint32_t flags = style.layoutFlags;
  PageSetupFont& font = *record.font;
  PageSetupLayout& layout = *record.layout;
  if (flags & vizuro::kLayoutBodyFont) {
    CopyText(font.FontName, style.bodyFont.face);
    font.FontSize = style.bodyFont.size;
    font.Vexpan = static_cast<uint8_t>(style.bodyFont.verticalExpansion);
    font.Hexpan = static_cast<uint8_t>(style.bodyFont.horizontalExpansion);
    font.Bold = style.bodyFont.bold;
    font.Italic = style.bodyFont.italic;
  }
  if (flags & vizuro::kLayoutDirection) font.Direction = static_cast<int16_t>(style.direction);
  if (flags & vizuro::kLayoutCharsPerLine) layout.Chars = static_cast<uint16_t>(style.charsPerLine);
  if (flags & vizuro::kLayoutLinesPerPage) layout.Lines = static_cast<uint16_t>(style.linesPerPage);
  if (flags & vizuro::kLayoutLineStartRule)
    layout.KinsokuTop = static_cast<int16_t>(style.lineStartRule);
  if (flags & vizuro::kLayoutLineStartChars) CopyText(layout.KinsokuTopChars, style.lineStartChars);
  if (flags & vizuro::kLayoutLineEndRule)
    layout.KinsokuEnd = static_cast<int16_t>(style.lineEndRule);
  if (flags & vizuro::kLayoutLineEndChars) CopyText(layout.KinsokuEndChars, style.lineEndChars);
  if (flags & vizuro::kLayoutTabWidth) layout.TabSpace = static_cast<int16_t>(style.tabWidth);
  if (flags & vizuro::kLayoutFirstIndent) layout.Indent1 = static_cast<int16_t>(style.firstIndent);
  if (flags & vizuro::kLayoutSecondIndent)
    layout.Indent2 = static_cast<int16_t>(style.secondIndent);
  if (flags & vizuro::kLayoutEndIndent) layout.IndentEnd = static_cast<int16_t>(style.endIndent);
}

void ApplyPageNumberGroup(const vizuro::StyleRecord& style, PageSetupRecord& record) {
  const uint32_t flags = style.pageNumberFlags;
  PageSetupPageNumber& number = *record.pageNumber;
  if (flags & vizuro::kNumberFont) {
    CopyText(number.NFontName, style.numberFont.face);
    number.NFontSize = style.numberFont.size;
    number.NVexpan = static_cast<uint8_t>(style.numberFont.verticalExpansion);
    number.NHexpan = static_cast<uint8_t>(style.numberFont.horizontalExpansion);
    number.NBold = style.numberFont.bold;
    number.NItalic = style.numberFont.italic;
  }
  if (flags & vizuro::kNumberPosition) number.Position = static_cast<int16_t>(style.numberPosition);
  if (flags & vizuro::kNumberPrint) number.PrintOut = static_cast<int16_t>(style.numberPrint);
  if (flags & vizuro::kNumberFirst) number.Start = static_cast<int16_t>(style.numberFirst);
  if (flags & vizuro::kNumberAlignment)
    number.ParaArrange = static_cast<int16_t>(style.numberAlignment);
  if (flags & vizuro::kNumberForm) number.OutForm = static_cast<int16_t>(style.numberForm);
}

// The converter's page style over the document's own, fitted to the
// printer; a style the printer cannot take leaves the document's.
void ApplyConverterStyle(const vizuro::StyleRecord& style, const char* printerName,
                         CVedWpDoc& document) {
  // Works on a copy of the document's page setup. Paper id and source are cleared before the style
  // is laid over it.
  PageSetupBlocks blocks;
  document.GetPageSetup(blocks.record);
  blocks.record.paperId = 0;
  blocks.record.paperSource = 0;
  ApplyPageGroup(style, blocks.record);
  ApplyLayoutGroup(style, blocks.record);
  ApplyPageNumberGroup(style, blocks.record);
  // A negative printer answer leaves the document untouched, since only the local copy was
  // changed.
  if (document.QueryPrinterPageSetup(printerName, blocks.record) >= 0)
    document.ApplyPageSetup(blocks.record, 1);
}

// The engine's formatted-text record for one text object.
DocRootRecords::FormattedText ToFormattedText(const char* text,
                                              const vizuro::ObjectAttributes& attributes) {
  // record.text points into the caller's buffer, which must outlive the record. Each mask bit
  // marks a field that was set, so the engine ignores the fields the converter did not supply.
  DocRootRecords::FormattedText record;
  record.text = text;
  CharFormat& font = record.font;
  if (attributes.flags & vizuro::kAttrFont) {
    const uint32_t sub = attributes.fontFlags;
    if (sub & vizuro::kFontFace) {
      CopyText(font.face, attributes.face);
      font.mask |= kMaskFace;
    }
    if (sub & vizuro::kFontSize) {
      // The text refuses a format whose size it does not take, and with
      // it every other field: a size beyond the text's comes out at the
      // nearest it takes.
      font.size = std::clamp(attributes.size, kSmallestCharSize, kLargestCharSize);
      font.mask |= kMaskSize;
    }
    if (sub & vizuro::kFontVerticalExpansion) {
      font.heightScale = static_cast<uint8_t>(attributes.verticalExpansion);
      font.mask |= kMaskHeightScale;
    }
    if (sub & vizuro::kFontHorizontalExpansion) {
      font.widthScale = static_cast<uint8_t>(attributes.horizontalExpansion);
      font.mask |= kMaskWidthScale;
    }
    if (sub & vizuro::kFontBold) {
      font.bold = attributes.bold;
      font.mask |= kMaskBold;
    }
    if (sub & vizuro::kFontItalic) {
      font.italic = attributes.italic;
      font.mask |= kMaskItalic;
    }
  }
  if (attributes.flags & vizuro::kAttrTextColor) {
    font.color = attributes.textColor;
    font.mask |= kMaskColor;
  }
  if (attributes.flags & vizuro::kAttrSizeKind) {
    font.placement = attributes.sizeKind;
    font.mask |= kMaskPlacement;
  }
  CharDecoration& decoration = record.decoration;
  if (attributes.flags & vizuro::kAttrUnderline) {
    decoration.underline = static_cast<int16_t>(attributes.underline);
    decoration.mask |= kMaskUnderline;
  }
  if (attributes.flags & vizuro::kAttrShading) {
    decoration.shading = static_cast<int16_t>(attributes.shading);
    decoration.mask |= kMaskShading;
  }
  if (attributes.flags & vizuro::kAttrStrike) {
    decoration.strikeOut = static_cast<int16_t>(attributes.strike);
    decoration.mask |= kMaskStrikeOut;
  }
  if (attributes.flags & vizuro::kAttrEnclosure) {
    decoration.enclosure = static_cast<int16_t>(attributes.enclosure);
    decoration.mask |= kMaskEnclosure;
  }
  if (attributes.flags & vizuro::kAttrDecorationColor) {
    decoration.color = attributes.decorationColor;
    decoration.mask |= kMaskDecorationColor;
  }
  CharDesign& design = record.design;
  if (attributes.flags & vizuro::kAttrHollow) {
    design.hollow = attributes.hollow;
    design.mask |= kMaskHollow;
  }
  if (attributes.flags & vizuro::kAttrReverse) {
    design.reverse = attributes.reverse;
    design.mask |= kMaskReverse;
  }
  if (attributes.flags & vizuro::kAttrShadow) {
    design.shadow = attributes.shadow;
    design.mask |= kMaskShadow;
  }
  return record;
}

struct VizUroEntries {
  vizuro::InitConvertFn init = nullptr;
  vizuro::GetDocStyleFn getStyle = nullptr;
  vizuro::GetObjectInfFn getObject = nullptr;
  vizuro::LoadObjectFn loadObject = nullptr;
  vizuro::ExitConvertFn exit = nullptr;

  // Succeeds only when all five entries are found; the pointers come from module, which must stay
  // alive while they are called.
  bool Bind(const platform::Module& module) {
    init = module.Bind<vizuro::InitConvertFn>(vizuro::kInitConvert);
    getStyle = module.Bind<vizuro::GetDocStyleFn>(vizuro::kGetDocStyle);
    getObject = module.Bind<vizuro::GetObjectInfFn>(vizuro::kGetObjectInf);
    loadObject = module.Bind<vizuro::LoadObjectFn>(vizuro::kLoadObject);
    exit = module.Bind<vizuro::ExitConvertFn>(vizuro::kExitConvert);
    return init && getStyle && getObject && loadObject && exit;
  }
};

// Every text object into the engine, then the record that ends the series.
void InsertObjects(const VizUroEntries& entries, CVedWpCtrl& engine) {
  vizuro::ObjectInfo info{};
  // getObject returns non-zero while objects remain. Non-text objects and negative byte counts are
  // skipped, and info is reset before each next call.
  while (entries.getObject(&info) != 0) {
    if (info.kind != vizuro::kTextObject || info.byteCount < 0) {
      info = {};
      continue;
    }
    // The buffer is one byte longer than byteCount, and that last byte is forced to NUL after
    // loading in case the loader filled it. For example, byteCount 5 gives 6 bytes.
    std::vector<char> text(static_cast<size_t>(info.byteCount) + 1, '\0');
    info.request.text = text.data();
    info.request.attributes = {};
    entries.loadObject(&info.request);
    text.back() = '\0';
    const DocRootRecords::FormattedText record =
        ToFormattedText(text.data(), info.request.attributes);
    engine.EditCommand(WPC_INSERT_FORMATTED, 0, reinterpret_cast<intptr_t>(&record));
    info = {};
  }
  // A null record tells the engine that the series of formatted insertions is over.
  engine.EditCommand(WPC_INSERT_FORMATTED, 0, 0);
}

// Without a host translation, the path is used as given.
std::string HostFile(const char* path) {
  const std::optional<std::string> host = platform::HostPath(path);
  return host ? *host : std::string(path);
}

int LoadBook(const char* path, CVedWpDoc& document, CString& ownTitle) {
  // The title stays the path unless the book loads and supplies a non-empty name.
  ownTitle = path;
  const platform::Module module(kBookModule);
  const auto load = module.Bind<BookLoadFn>(kBookLoad);
  const auto unload = module.Bind<BookUnloadFn>(kBookUnload);
  if (load == nullptr || unload == nullptr) return kForeignModuleFailed;
  char name[kBookNameSize] = {};
  int count = 0;
  void* bytes = load(HostFile(path).c_str(), &count, 0, name);
  if (bytes == nullptr) return kForeignModuleFailed;
  int result = kForeignLoaded;
  // A count of zero counts as loaded with no text; the bytes go back through unload whatever the
  // result.
  if (count > 0)
    result = LoadFromMemoryBlock(kFileTypeText, static_cast<const uint8_t*>(bytes),
                                 static_cast<size_t>(count), document);
  unload(bytes);
  name[kBookNameSize - 1] = '\0';
  if (result == kForeignLoaded && name[0] != '\0') ownTitle = name;
  return result;
}

// Through a pre-converter into a temporary file, then the document converter.
int LoadConverted(int type, const char* path, const char* printerName, CVedWpDoc& document) {
  // HTML and DOC are turned into rich text in a .RTF file; VRD and NK2 are turned into a .LXB
  // file.
  const bool toRich = type == kFileTypeHtml || type == kFileTypeDoc;
  const TemporaryFile temporary(toRich ? kRtfSuffix : kLxbSuffix);
  if (!temporary.IsMade()) return kForeignModuleFailed;
  const std::string source = HostFile(path);
  // Stays -1 when an entry is missing, which fails the load. The module object goes out of scope
  // before the document converter is loaded.
  int answer = -1;
  {
    const platform::Module module(toRich                 ? kRichModule
                                  : type == kFileTypeVrd ? kVrdModule
                                                         : kNk2Module);
    if (toRich) {
      if (const auto convert = module.Bind<ToRichFn>(kRichEntry))
        answer = convert(source.c_str(), temporary.Path());
    } else if (type == kFileTypeVrd) {
      if (const auto convert = module.Bind<ToLxbFn>(kVrdEntry))
        answer = convert(source.c_str(), temporary.Path(), 0, kVrdMode, 0);
    } else if (const auto convert = module.Bind<ToLxbFn>(kNk2Entry)) {
      answer = convert(source.c_str(), temporary.Path(), 0, kNk2Mode, 0);
    }
  }
  if (answer != kConverterOk) return kForeignModuleFailed;
  return ConvertWithVizUro(temporary.Path(), printerName, document);
}

}  // namespace

// A null path or a name without an extension loads as text. For example, "c.htm" gives ".htm",
// which becomes "HTM" and matches kFileTypeHtml.
int GetFileTypeFromExtension(const char* path) {
  if (path == nullptr) return kFileTypeText;
  char extension[platform::_MAX_EXT] = {};
  platform::_splitpath(path, nullptr, nullptr, nullptr, extension);
  if (extension[0] != '.') return kFileTypeText;
  std::string upper = extension + 1;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const TypeEntry& entry : kFileTypes)
    if (upper == entry.extension) return entry.type;
  return kFileTypeText;
}

int LoadByFileType(const char* path, const char* printerName, CVedWpDoc& document,
                   CString& ownTitle) {
  // Emptied so that only a book load sets a title. Own and text files, and any other type without
  // a case here, return kForeignModuleFailed.
  ownTitle.Empty();
  CVedWpCtrl* engine = document.GetEngine();
  if (engine == nullptr || path == nullptr) return kForeignModuleFailed;
  int result = kForeignModuleFailed;
  {
    const QuietEngine quiet(*engine);
    try {
      const int type = GetFileTypeFromExtension(path);
      switch (type) {
        case kFileTypeBook:
          result = LoadBook(path, document, ownTitle);
          break;
        case kFileTypeVrd:
        case kFileTypeNk2:
        case kFileTypeHtml:
        case kFileTypeDoc:
          result = LoadConverted(type, path, printerName, document);
          break;
        case kFileTypeLxa:
        case kFileTypeLxb:
        case kFileTypeRtf:
          result = ConvertWithVizUro(HostFile(path).c_str(), printerName, document);
          break;
        default:
          break;
      }
    } catch (const platform::CArchiveException&) {
    } catch (const platform::CFileException&) {
    }
    // The move to the start runs while the engine is still silenced, so it is not announced.
    if (result == kForeignLoaded) engine->EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  }
  return result;
}

int ConvertWithVizUro(const char* path, const char* printerName, CVedWpDoc& document) {
  CVedWpCtrl* engine = document.GetEngine();
  const platform::Module module(vizuro::kModule);
  VizUroEntries entries;
  // Without an engine, or with any entry missing, nothing is called and kForeignConvertFailed is
  // returned.
  if (engine == nullptr || !entries.Bind(module)) return kForeignConvertFailed;
  int result = kForeignConvertFailed;
  try {
    vizuro::StyleRecord style{};
    if (entries.init(path) == kConverterOk && entries.getStyle(&style) == kConverterOk) {
      ApplyConverterStyle(style, printerName, document);
      InsertObjects(entries, *engine);
      result = kForeignLoaded;
    }
  } catch (const platform::CArchiveException&) {
  } catch (const platform::CFileException&) {
  }
  // Called whenever the entries were bound, even when init or getStyle failed or an exception was
  // caught.
  entries.exit();
  return result;
}

int LoadFromMemoryBlock(int type, const uint8_t* data, size_t size, CVedWpDoc& document) {
  CVedWpCtrl* engine = document.GetEngine();
  // Only the program's own format and plain text can be loaded from memory.
  if (engine == nullptr || (type != kFileTypeOwn && type != kFileTypeText))
    return kForeignConvertFailed;
  try {
    // The memory file is given the caller's bytes through a const_cast because it takes a
    // non-const buffer.
    platform::CMemFile memory(const_cast<uint8_t*>(data), size);
    platform::CArchive archive(&memory, platform::CArchive::kLoad, kMemoryArchiveBuffer);
    const int answer = engine->DocumentCommand(
        WPC_LOAD_DOCUMENT, type == kFileTypeOwn ? kLoadOwnFromMemory : kLoadTextFromMemory,
        &archive);
    // Only kWpcOk counts as loaded; any other answer, or a caught exception, gives
    // kForeignConvertFailed.
    return answer == kWpcOk ? kForeignLoaded : kForeignConvertFailed;
  } catch (const platform::CArchiveException&) {
  } catch (const platform::CFileException&) {
  }
  return kForeignConvertFailed;
}
