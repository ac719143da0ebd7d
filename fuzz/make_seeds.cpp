// Writes small valid inputs for every loader target, each made by the
// writer the loader reads back: documents saved by the engine, blocks
// stored by containers, texts and tables, the clipboard after a copy, wave
// images, and the program's own files: registry files, profiles, the
// word-registration record, the reading dictionary and history values. Each file starts with the
// byte that chooses the target's way in (see the target's own comment).
//
// The registry, profile and page readers also get large inputs near the
// fuzzers' 1 MiB bound: keys nested past the registry's depth, files of
// many keys, values and sections, elements with very many attributes and
// nested very deep, so that what costs more than its size shows as a hang.
//
//   make_seeds <folder>   writes <folder>/<target>/<name>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/lxr_app.h"
#include "app/reg_string_list.h"
#include "app/settings.h"
#include "app/texts.h"
#include "dialogs/page_style_list.h"
#include "dialogs/reading_dict_file.h"
#include "dialogs/reg_word_file.h"
#include "fuzz_support.h"
#include "model/container.h"
#include "model/table_object.h"
#include "model/text_object.h"
#include "platform/clipboard.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_text.h"
#include "platform/wave.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using lexora_fuzz::Engine;
using lexora_fuzz::Process;

fs::path root;
int written = 0;

void Save(const std::string& target, const std::string& name, uint8_t choice, const Bytes& body) {
  if (body.empty() && choice != 0) return;
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.put(static_cast<char>(choice));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  ++written;
}

// Documents of increasing variety: plain lines, formatted text with a page
// break, a table with text in its cells.
void BuildDocument(Engine& engine, int kind) {
  engine.Type("ABC\r\x82\xA0\x82\xA2\x82\xA4\x81\x42\rDEF GHI JKL MNO PQR");
  if (kind == 0) return;
  engine.MoveExtend(kMovePrevWord, 2);
  CharDecoration decoration;
  decoration.underline = 1;
  decoration.mask = kMaskEveryField;
  engine->EditCommand(WPC_SET_CHAR_DECORATION, 1, reinterpret_cast<intptr_t>(&decoration));
  engine.Move(kMoveDocumentEnd);
  engine->EditCommand(WPC_INSERT_PAGE_BREAK, 1, 0);
  engine.Type("\x83\x41\x83\x43\t\x83\x45");
  engine->EditCommand(WPC_STEP_INDENT, 1, 1);
  if (kind == 1) return;
  engine.Move(kMoveDocumentStart);
  engine.Move(kMoveNextParagraph);
  engine.CreateTable(2, 3);
  engine.Type("\x82\xA9\x82\xAB");
  engine.Move(kMoveNextChar);
  engine.Type("XY");
}

void EngineSeeds() {
  for (int kind = 0; kind < 3; ++kind) {
    const std::string n = std::to_string(kind);
    Process process;
    Engine engine;
    BuildDocument(engine, kind);
    const Bytes saved = engine.Write(WPC_SAVE_DOCUMENT, kLoadHeader);
    const Bytes bare = engine.Write(WPC_SAVE_DOCUMENT, CDocBunsObj::kStreamOwnFormat);
    const Bytes content = engine.Write(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamOwnFormat);
    const Bytes withRoot = engine.Write(WPC_WRITE_CONTENT, CDocBunsObj::kStreamOwnFormat);
    Save("engine_stream", "load-" + n, 0, saved);
    Save("engine_stream", "load-caret-" + n, 4, saved);
    Save("engine_stream", "load-no-header-" + n, 1, bare);
    Save("engine_stream", "load-into-text-" + n, 2 | (1 << 3), saved);
    Save("engine_stream", "insert-in-cell-" + n, 3 | (3 << 3), withRoot);
    Save("engine_stream", "insert-bare-" + n, 3 | 0x20 | (1 << 3), content);
    Save("engine_stream", "insert-bare-at-table-" + n, 3 | 0x20 | (2 << 3), content);

    Save("plain_text", "text-" + n, 0,
         engine.Write(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText));
    Save("plain_text", "text-over-selection-" + n, 1,
         engine.Write(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText));
    Save("plain_text", "text-in-cell-" + n, 2,
         engine.Write(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText));
    Save("plain_text", "text-check-" + n, 3,
         engine.Write(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText));

    // The clipboard after a copy of everything.
    engine.Move(kMoveDocumentStart);
    engine.MoveExtend(kMoveDocumentEnd);
    engine->EditCommand(WPC_COPY, 1, 0);
    const Bytes own = lexora_fuzz::ClipboardBytes(lexora_fuzz::OwnClipboardFormat());
    const Bytes text = lexora_fuzz::ClipboardBytes(platform::CF_TEXT);
    for (int place = 0; place < 4; ++place) {
      const std::string p = n + "-" + std::to_string(place);
      Save("clipboard", "own-" + p, static_cast<uint8_t>(1 | (place << 1)), own);
      Save("clipboard", "text-" + p, static_cast<uint8_t>(place << 1), text);
    }

    // What a drag of everything offers another program: the selection in
    // the private format and as plain text.
    constexpr int kDragOwnFormat = 0x1000001;
    constexpr int kDragPlainText = 0x1000100;
    const Bytes ownDrop = engine.Write(WPC_WRITE_CONTENT, kDragOwnFormat);
    const Bytes textDrop = engine.Write(WPC_WRITE_CONTENT, kDragPlainText);
    for (int place = 0; place < 4; ++place) {
      const std::string p = n + "-" + std::to_string(place);
      Save("drop", "own-" + p, static_cast<uint8_t>(1 | (place << 1)), ownDrop);
      Save("drop", "text-" + p, static_cast<uint8_t>(place << 1), textDrop);
    }
  }
}

void ContainerSeeds() {
  for (int kind = 0; kind < 2; ++kind) {
    const std::string n = std::to_string(kind);
    Process process;
    lexora_fuzz::ModelWorld world;
    CDocObjContainer container;
    DocObjOptions options = DocObjOptions::ContainerDefaults();
    options.freeCursor = 0;
    world.Prepare(container, options);
    EditResult result;
    container.InsertText("ABC\r\x82\xA0\x82\xA2\rDEF", &result);
    if (kind == 1) {
      container.InsertTable(2, 2, &result);
      container.InsertText("\x82\xA9", &result);
    }
    const Bytes headed = lexora_fuzz::StoreObject(container, kFormatOwnBlock, 2);
    const Bytes plain = lexora_fuzz::StoreObject(container, kFormatPlainText, 0);
    for (int before = 0; before < 4; ++before) {
      const std::string p = n + "-" + std::to_string(before);
      const auto place = static_cast<uint8_t>(before << 3);
      Save("container_stream", "headed-" + p, place, headed);
      Save("container_stream", "headed-replay-" + p, place | 4, headed);
      Save("container_stream", "cell-" + p, place | 3, headed);
      Save("container_stream", "plain-" + p, place | 2, plain);
    }
    // A single text child's block, unheaded.
    const Bytes text = lexora_fuzz::StoreObject(*container.Children().GetAt(0), kFormatOwnBlock, 0);
    Save("container_stream", "bare-" + n, 1 | (1 << 3), text);
    Save("container_stream", "bare-at-table-" + n, 1 | (2 << 3), text);
  }
}

void TextSeeds() {
  const char* texts[] = {
      "A",
      "ABC\x82\xA0\x82\xA2\r\x82\xA4\x81\x41GH\rIJ",
      "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E\x83\x50\r\t1",
  };
  int i = 0;
  for (const char* t : texts) {
    const std::string n = std::to_string(i++);
    Process process;
    lexora_fuzz::ModelWorld world;
    CTextObject text;
    DocObjOptions options = DocObjOptions::ContainerDefaults();
    options.freeCursor = 0;
    world.Prepare(text, options);
    EditResult result;
    text.InsertText(t, &result);
    CharDecoration decoration;
    decoration.underline = 2;
    decoration.mask = kMaskEveryField;
    CVedTextPos start;
    CVedTextPos end;
    const MoveParams still{0, 0, 1};
    text.MoveCursor(kMoveDocumentStart, &still, nullptr, &start);
    text.MoveCursor(kMoveNextChar, &still, &start, &end);
    text.SetCharDecoration(&decoration, &start, &end, &result);
    const Bytes block = lexora_fuzz::StoreObject(text, kFormatOwnBlock, 0);
    for (int choice = 0; choice < 32; choice += 5) {
      Save("text_block", "block-" + n + "-" + std::to_string(choice), static_cast<uint8_t>(choice),
           block);
    }
  }
}

void TableSeeds() {
  Process process;
  lexora_fuzz::ModelWorld world(20);
  CTableObject table;
  world.Prepare(table, DocObjOptions::ContainerDefaults());
  TableLayout layout;
  layout.verticalRuleWidth = lexora_fuzz::kPitch;
  layout.horizontalRuleHeight = lexora_fuzz::kLinePitch / 2;
  EditResult built;
  if (!table.Create(2, 3, 13 * lexora_fuzz::kPitch, layout, &built)) return;
  for (int32_t i = 0; i < 6; ++i) {
    EditResult typed;
    table.CellAt(i)->InsertText(i == 4 ? "\x82\xA0\x82\xA2\r1" : std::string(1, 'a' + i), &typed);
  }
  const Bytes whole = lexora_fuzz::StoreObject(table, kFormatOwnBlock, 0);
  Save("table_stream", "whole", 0, whole);
  Save("table_stream", "paste", 2, whole);
  Save("table_stream", "paste-last-row", 6, whole);
  // A cell's text as the cell takes it in: one bare text block.
  CDocObject* text = table.CellAt(4)->GetFirstChild();
  const Bytes cellText = lexora_fuzz::StoreObject(*text, kFormatOwnBlock, 0);
  Save("table_stream", "cell-block", 1, cellText);
  Save("table_stream", "cell-block-last-row", 5, cellText);
  Save("table_stream", "cell-text", 3, lexora_fuzz::StoreObject(*text, kFormatPlainText, 0));

  Process again;
  lexora_fuzz::ModelWorld small(20);
  CTableObject one;
  small.Prepare(one, DocObjOptions::ContainerDefaults());
  if (one.Create(1, 1, 4 * lexora_fuzz::kPitch, layout, &built)) {
    Save("table_stream", "one-cell", 0, lexora_fuzz::StoreObject(one, kFormatOwnBlock, 0));
  }
}

void WaveSeeds() {
  struct Format {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
  };
  const Format formats[] = {{1, 8000, 8}, {2, 22050, 16}, {1, 11025, 16}};
  int i = 0;
  for (const Format& f : formats) {
    platform::WAVEFORMATEX format;
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = f.channels;
    format.nSamplesPerSec = f.rate;
    format.wBitsPerSample = f.bits;
    format.nBlockAlign = static_cast<uint16_t>(f.channels * f.bits / 8);
    format.nAvgBytesPerSec = f.rate * format.nBlockAlign;
    Bytes samples;
    for (int k = 0; k < 3 * format.nBlockAlign + i; ++k)
      samples.push_back(static_cast<uint8_t>(k * 37));
    const Bytes image = platform::MakeWaveImage(format, samples);
    // The wave target takes the image whole: no choice byte.
    const fs::path folder = root / "wave";
    fs::create_directories(folder);
    std::ofstream out(folder / ("wave-" + std::to_string(i++)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    ++written;
  }
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A target that takes its input whole, without a choice byte.
void SaveWhole(const std::string& target, const std::string& name, const std::string& body) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << body;
  ++written;
}

// The large inputs: comfortably under the fuzzers' 1 MiB.
constexpr int kManyKeys = 10000;
constexpr int kManyValues = 20000;
constexpr int kDeepKeys = 20000;
constexpr int kDeepGroups = 20000;
constexpr int kManyAttributes = 60000;
constexpr int kDeepElements = 20000;
constexpr int kManyStyles = 800;
constexpr int kManyProfileKeys = 30000;

std::string Repeated(int count, const std::function<std::string(int)>& piece) {
  std::string text;
  for (int at = 0; at < count; ++at) text += piece(at);
  return text;
}

Bytes FileBytes(const std::string& path) { return TextBytes(lexora_fuzz::ReadFileText(path)); }

// The user's file after a run that saved the settings, a page default and
// a history; the machine's defaults file as installed.
void RegistrySeeds() {
  Process process;
  platform::MemoryRegistry registry;
  platform::ScopedRegistry installed(registry);
  CLxrSettings settings;
  settings.LoadAll();
  settings.SaveAll();
  PageSetupBlocks blocks;
  settings.ReadPageDefaults(blocks.record, kBothSources);
  settings.WritePageDefaults(blocks.record);
  CRegStringList recent(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
  recent.AddUniqueHead("C:\\\x95\xB6\x8F\x91\\a.lxc");  // C:\文書\a.lxc
  recent.Save();
  const std::string user =
      platform::FormatRegistryText(registry, platform::RegistryHive::kCurrentUser);
  Save("registry", "user", 1, TextBytes(user));
  Save("registry", "user-as-defaults", 0, TextBytes(user));
  Save("registry", "defaults", 0, FileBytes(LEXORA_MACHINE_DEFAULTS));

  const std::string deep = Repeated(kDeepKeys, [](int level) { return level == 0 ? "k" : "\\k"; });
  Save("registry", "keys-nested-too-deep", 1,
       TextBytes(user + "[" + deep + "]\nv=dword:00000001\n"));
  Save("registry", "many-keys", 1, TextBytes(user + Repeated(kManyKeys, [](int key) {
                                               return "[Software\\ZNT\\Many\\k" +
                                                      std::to_string(key) + "]\nv=dword:00000001\n";
                                             })));
  Save("registry", "many-values", 1,
       TextBytes(user + "[Software\\ZNT\\Lexora3\\Settings\\Many]\n" +
                 Repeated(kManyValues, [](int value) {
                   return "v" + std::to_string(value) + "=dword:00000001\n";
                 })));
}

// The configuration file with a colour pattern of each kind, page styles
// as the list saves them, and a profile the profile writer made.
void ProfileSeeds() {
  Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string configuration = folder.Path(kConfigurationFile);
  platform::WritePrivateProfileString(kColorSection, "ViewColorPattern2",
                                      "(0,0,0)(255,255,0)\x8D\x95\x89\xA9",  // 黒黄
                                      configuration.c_str());
  platform::WritePrivateProfileString(kColorSection, "ImeColorPattern1",
                                      "(255,255,255)(0,0,255)Blue", configuration.c_str());
  Save("ini", "configuration", 0, FileBytes(configuration));

  const std::string styles = folder.Path(kPageStyleFileName);
  {
    CPageStyleList list;
    PageSetupBlocks blocks;
    blocks.font.FontSize = 105;
    blocks.layout.Chars = 40;
    blocks.layout.Lines = 30;
    list.AddStyle("\x95\x57\x8F\x80", blocks.record);  // 標準
    blocks.pageNumber.AreaRectStr = platform::RECT{1, 2, 3, 4};
    list.AddStyle("Second", blocks.record);
    list.Save(styles.c_str());
  }
  Save("ini", "page-styles", 1, FileBytes(styles));

  const std::string profile = folder.Path("profile.ini");
  platform::WritePrivateProfileString("Section", "Key", "value", profile.c_str());
  platform::WritePrivateProfileString("Section", "Number", "-12", profile.c_str());
  // [ソフト] 表=ソ: trail bytes that are "\" in ASCII.
  platform::WritePrivateProfileString("\x83\x5C\x83\x74\x83\x67", "\x95\x5C", "\x83\x5C",
                                      profile.c_str());
  Save("ini", "profile", 2, FileBytes(profile));
  Save("ini", "page-styles-as-profile", 2, FileBytes(styles));

  const std::string many = folder.Path("many-styles.ini");
  {
    CPageStyleList list;
    PageSetupBlocks blocks;
    for (int style = 0; style < kManyStyles; ++style)
      list.AddStyle(("Style" + std::to_string(style)).c_str(), blocks.record);
    list.Save(many.c_str());
  }
  Save("ini", "many-page-styles", 1, FileBytes(many));
  const std::string keys = "[Many]\r\n" + Repeated(kManyProfileKeys, [](int key) {
                             return "Key" + std::to_string(key) + "=value\r\n";
                           });
  Save("ini", "many-keys", 2, TextBytes(keys));
  Save("ini", "many-keys-as-configuration", 0, TextBytes("[Color]\r\n" + keys.substr(8)));
  Save("ini", "many-sections", 2, TextBytes(Repeated(kManyProfileKeys / 2, [](int section) {
         return "[S" + std::to_string(section) + "]\r\nk=v\r\n";
       })));
}

// Two input methods' sections, the first grown past one block after the
// second was made, with a deleted slot.
void RegWordSeeds() {
  Process process;
  lexora_fuzz::ScratchFolder folder;
  // Reading ご, words 語0, 語1...
  auto add = [&](const char* section, int index) {
    CRegWordFile file;
    file.SetFolder(folder.Path().c_str());
    const std::string word = "\x8C\xEA" + std::to_string(index);  // 語
    if (file.Open(section, 1) != 0)
      file.Add("\x82\xB2", static_cast<platform::DWORD>(index), word.c_str());
  };
  add("IME-A", 0);
  add("IME-B", 1);
  for (int i = 2; i < 13; ++i) add("IME-A", i);
  {
    CRegWordFile file;
    file.SetFolder(folder.Path().c_str());
    if (file.Open("IME-A", 0) != 0)
      file.Remove("\x82\xB2", 3,
                  "\x8C\xEA"
                  "3");
  }
  const Bytes bytes = FileBytes(folder.Path(kRegWordFileName));
  for (uint8_t section = 0; section < 3; ++section)
    Save("regword", "two-sections-" + std::to_string(section), section, bytes);
}

// A dictionary begun by appending, with a comment and a refused line.
void ReadingDictSeeds() {
  Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string path = folder.Path(kReadingDictFileName);
  // 風車,ふうしゃ  ABC,あ  A B,い
  CReadingDictFile::Append(path.c_str(), "\x95\x97\x8E\xD4", "\x82\xD3\x82\xA4\x82\xB5\x82\xE1");
  CReadingDictFile::Append(path.c_str(), "ABC", "\x82\xA0");
  CReadingDictFile::Append(path.c_str(), "A B", "\x82\xA2");
  const Bytes bytes = FileBytes(path);
  for (uint8_t entry = 0; entry < 3; ++entry)
    Save("reading_dict", "appended-" + std::to_string(entry), entry, bytes);
}

// A history of three entries, one long enough for a wider length.
void HistorySeeds() {
  Process process;
  platform::MemoryRegistry registry;
  platform::ScopedRegistry installed(registry);
  CRegStringList list(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
  list.AddUniqueHead(std::string(300, 'x').c_str());
  list.AddUniqueHead("\x8C\x9F\x8D\xF5");  // 検索
  list.AddUniqueHead("C:\\a.lxc");
  if (list.Save() != 0) return;
  const auto image =
      registry.ReadBinary(platform::RegistryHive::kCurrentUser, kSettingsKey, kRecentFileListValue);
  if (!image) return;
  for (uint8_t choice : {uint8_t{0x04 | (2 << 3)}, uint8_t{0x01 | (8 << 3)}, uint8_t{0x02}})
    Save("history", "three-" + std::to_string(choice), choice, *image);
}

// Pages and documents of one element with very many attributes, and of
// elements and groups nested very deep, for the HTML converter alone and
// for the whole load of a foreign document.
void LargeDocumentSeeds() {
  const std::string attributes =
      "<html><body><p" +
      Repeated(kManyAttributes,
               [](int attribute) { return " a" + std::to_string(attribute) + "=x"; }) +
      ">text</p></body></html>";
  const std::string nested = "<html><body>" + Repeated(kDeepElements, [](int) { return "<div>"; }) +
                             "text" + Repeated(kDeepElements, [](int) { return "</div>"; }) +
                             "</body></html>";
  const std::string groups = "{\\rtf1\\ansi " + std::string(kDeepGroups, '{') + "text" +
                             std::string(kDeepGroups, '}') + "}";
  SaveWhole("html", "many-attributes.html", attributes);
  SaveWhole("html", "nested-deep.html", nested);
  Save("foreign_document", "many-attributes.html", 1, TextBytes(attributes));
  Save("foreign_document", "nested-deep.html", 1, TextBytes(nested));
  Save("foreign_document", "nested-deep.rtf", 0, TextBytes(groups));
}

// The RTF and HTML seeds kept by hand, each with the byte that chooses
// its kind, for the whole load of a foreign document.
void ForeignDocumentSeeds() {
  const struct {
    const char* folder;
    uint8_t choice;
  } kinds[] = {{"rtf", 0}, {"html", 1}};
  for (const auto& kind : kinds) {
    std::error_code missing;
    for (const auto& entry :
         fs::directory_iterator(fs::path(LEXORA_FUZZ_SEEDS) / kind.folder, missing))
      Save("foreign_document", entry.path().filename().string(), kind.choice,
           FileBytes(entry.path().string()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  root = argv[1];
  EngineSeeds();
  ContainerSeeds();
  TextSeeds();
  TableSeeds();
  WaveSeeds();
  RegistrySeeds();
  ProfileSeeds();
  RegWordSeeds();
  ReadingDictSeeds();
  HistorySeeds();
  ForeignDocumentSeeds();
  LargeDocumentSeeds();
  std::printf("%d seeds in %s\n", written, root.c_str());
  return 0;
}
