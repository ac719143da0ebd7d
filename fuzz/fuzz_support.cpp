/*
 * Builds the fixtures the fuzz targets share. A Process brings up fresh process-wide state, but
 * its synthetic font service is created once for the whole run. MakePageFormat and MakeDocStyle
 * fill in fixed metrics for the model objects and for an engine's new document. Write and
 * StoreObject serialize into an in-memory file and return empty bytes on failure. ScratchFolder
 * gives each input an empty folder under a root made once per run, and the clipboard helpers move
 * byte blocks through a registered format.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/caret_point.h"
#include "engine/texts.h"
#include "platform/clipboard.h"
#include "platform/global_memory.h"
#include "platform/window_message.h"
#include "speech/reader_bridge.h"
#include "speech/sound_player.h"

namespace lexora_fuzz {

namespace {

// Line-start-forbidden: 、。，．）」ー ゃ; line-end-forbidden: （「.
constexpr char kStartList[] = "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x6A\x81\x76\x81\x5B\x82\xE1";
constexpr char kEndList[] = "\x81\x69\x81\x75";

constexpr int32_t kCharsPerLine = 10;
constexpr int32_t kLinesPerPage = 20;

// The synthetic faces never change: one service serves every input.
platform::SyntheticFontService& SharedFonts() {
  // Allocated on first use and never deleted, so the service is still alive when any Process or
  // static destructor runs at exit.
  static platform::SyntheticFontService* const fonts = new platform::SyntheticFontService;
  return *fonts;
}

}  // namespace

// Only the font scope is bound explicitly; the desktop, clock, audio and their scopes come from
// default member initializers, in declaration order.
Process::Process() : scopedFonts_(SharedFonts()) {}

PageFormat MakePageFormat(platform::HDC dc, int32_t wideCharsPerLine, int32_t textHeight,
                          int32_t cellFlag) {
  PageFormat format;
  format.referenceDC = dc;
  format.resolutionX = format.resolutionY = 96;
  // With the default of ten characters a line, the text width is 10 × 260 = 2600.
  format.textWidth = wideCharsPerLine * kWide;
  format.textHeight = textHeight;
  std::strcpy(format.face, platform::kSyntheticFixedFace);
  format.fontSize = 120;
  format.heightScale = format.widthScale = 100;
  format.lineStartRule = format.lineEndRule = -1;
  std::strcpy(format.lineStartChars, kStartList);
  std::strcpy(format.lineEndChars, kEndList);
  // Four single-byte pitches: 4 × 130 = 520.
  format.tabInterval = 4 * kPitch;
  format.charGap = kCharGap;
  format.lineGap = kLineGap;
  format.charPitch = kPitch;
  format.linePitch = kLinePitch;
  format.cellFlag = cellFlag;
  return format;
}

DocStyle MakeDocStyle() {
  DocStyle style;
  style.paperWidth = 2100;
  style.paperHeight = 2970;
  style.textAreaTenthMm = {200, 300, 1900, 2700};
  // With ten characters a line and twenty lines a page, the text area runs from 1134 to 3734
  // across and from 1701 to 8701 down (1701 + 20 × 350).
  style.textAreaTwips = {1134, 1701, 1134 + kCharsPerLine * kWide,
                         1701 + kLinesPerPage * kLinePitch};
  style.textWidth = kCharsPerLine * kWide;
  style.textHeight = kLinesPerPage * kLinePitch;
  style.resolutionX = style.resolutionY = 96;
  std::strcpy(style.face, platform::kSyntheticFixedFace);
  style.fontSize = 120;
  style.heightScale = style.widthScale = 100;
  style.lineStartRule = style.lineEndRule = -1;
  std::strcpy(style.lineStartChars, kStartList);
  std::strcpy(style.lineEndChars, kEndList);
  style.tabInterval = 4;
  style.charGap = kCharGap;
  style.lineGap = kLineGap;
  style.charPitch = kPitch;
  style.linePitch = kLinePitch;
  std::strcpy(style.pageNumbers.face, platform::kSyntheticFixedFace);
  style.pageNumbers.fontSize = 100;
  style.pageNumbers.heightScale = style.pageNumbers.widthScale = 100;
  // Shares the text area's left and right edges (1134 to 3734), in a band 400 high near the page
  // foot.
  style.pageNumbers.area = {1134, 15600, 1134 + kCharsPerLine * kWide, 16000};
  style.pageNumbers.shown = 1;
  style.pageNumbers.firstNumber = 1;
  style.pageNumbers.style = 3;
  style.orientation = 1;
  return style;
}

ModelWorld::ModelWorld(int32_t wideCharsPerLine, int32_t textHeight, int32_t cellFlag)
    : dc_(platform::CreateImageDC(64, 64, 96, 96)) {
  format = MakePageFormat(dc_.get(), wideCharsPerLine, textHeight, cellFlag);
  renderer_.SetPageFormat(format);
}

void ModelWorld::Prepare(CDocObject& object, const DocObjOptions& options) {
  // Each field set below is applied to the object in this order, with the renderer and feedback
  // bound first.
  object.Initialize(&renderer_, &objectFeedback);
  object.SetReferenceDC(format.referenceDC);
  object.SetOptions(&options);
  CharFormat typing;
  std::strcpy(typing.face, platform::kSyntheticFixedFace);
  typing.size = 120;
  typing.heightScale = typing.widthScale = 100;
  // Marks every field of the typing format as set, not only the face, size and scales filled in
  // above.
  typing.mask = kMaskEveryField;
  object.SetCharFormat(&typing);
  object.SetPageFormat(&format);
}

Engine::Engine() {
  // The engine is started before the style and new-document commands are sent; the destructor
  // stops it.
  engine_.Start();
  DocStyle style = MakeDocStyle();
  engine_.StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
  engine_.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
}

Engine::~Engine() { engine_.Stop(); }

void Engine::Type(const char* text) {
  engine_.EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text));
}

void Engine::Move(int command, int count) { engine_.EditCommand(WPC_MOVE, command, count); }

void Engine::MoveExtend(int command, int count) {
  engine_.EditCommand(WPC_MOVE_EXTEND, command, count);
}

void Engine::CreateTable(int rows, int columns) {
  // Rows go in the high 16 bits and columns in the low bits, so 2 × 2 is sent as (2 << 16) | 2 =
  // 131074.
  engine_.TableCommand(WPC_CREATE_TABLE, 1, (rows << 16) | columns);
}

std::vector<uint8_t> Engine::Write(int code, int flags) {
  return lexora_fuzz::Write(engine_, code, flags);
}

std::vector<uint8_t> Write(CVedWpCtrl& engine, int code, int flags) {
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    if (engine.DocumentCommand(code, flags, &archive) != kWpcOk) return {};
    try {
      archive.Close();
    } catch (const std::exception&) {
      return {};
    }
  }
  return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
}

void Engine::PlaceForInsertion(int kind, int selectionLinesUp) {
  Type("ABC\r\x82\xA0\x82\xA2\x82\xA4\rDEF");
  // Typing leaves the caret at the end of the third line; one line up puts it in the middle line.
  Move(kMoveLineUp);
  switch (kind) {
    case 1:
      MoveExtend(kMoveLineStart);
      if (selectionLinesUp > 0) MoveExtend(kMoveLineUp, selectionLinesUp);
      break;
    case 2:
      CreateTable(2, 2);
      Type("\x82\xA9");
      break;
    case 3:
      CreateTable(2, 2);
      // Starts the selection at the document's start rather than at the caret, then extends it two
      // lines down.
      Move(kMoveDocumentStart);
      MoveExtend(kMoveLineDown, 2);
      break;
    default:
      break;
  }
}

void Exercise(CVedWpCtrl& engine) {
  // The written bytes are discarded; the store and plain-text paths run only so that a broken
  // document fails in them.
  Write(engine, WPC_SAVE_DOCUMENT, kLoadHeader);
  Write(engine, WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText);
  engine.EditCommand(WPC_MOVE, kMoveDocumentEnd, 1);
  engine.EditCommand(WPC_MOVE, kMovePrevChar, 3);
  engine.EditCommand(WPC_MOVE, kMoveLineUp, 2);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveDocumentStart, 1);
  engine.EditCommand(WPC_COPY, 1, 0);
  engine.EditCommand(WPC_MOVE, kMoveNextParagraph, 2);
  engine.EditCommand(WPC_MOVE, kMoveLineDown, 2);
  engine.EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("x"));
  engine.EditCommand(WPC_BACKSPACE, 1, 0);
  engine.EditCommand(WPC_UNDO, 0, 0);
  engine.EditCommand(WPC_REDO, 0, 0);
  // The first pages painted whole, page numbers included.
  const platform::UniqueDC dc = platform::CreateImageDC(160, 220, 96, 96);
  for (int32_t page = 1; page <= 2; ++page) {
    // A clip rectangle of 1 << 20 (1048576) on each side covers the whole page.
    CaretPoint request{{0, 0, 1 << 20, 1 << 20}, page};
    engine.DisplayCommand(WPC_PAINT_PAGE, reinterpret_cast<intptr_t>(dc.get()), &request);
  }
}

InputArchive::InputArchive(std::span<const uint8_t> bytes)
    : bytes_(bytes.begin(), bytes.end()),
      file_(bytes_.data(), bytes_.size()),
      archive_(&file_, platform::CArchive::kLoad) {}

std::vector<uint8_t> StoreObject(CDocObject& object, int tag, int mode) {
  platform::CMemFile file;
  // The try also covers the archive's construction. A negative result from SerializeRange, or any
  // exception, yields empty bytes.
  try {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    if (object.SerializeRange(archive, tag, mode, nullptr, nullptr, nullptr) < 0) return {};
    archive.Close();
  } catch (const std::exception&) {
    return {};
  }
  return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
}

namespace {

// Made once for the life of the process, as the fuzzer runs one input
// after another.
std::string MakeScratchRoot() {
  // The root goes in /dev/shm when it is writable, otherwise in /tmp. If no unique folder can be
  // made, the run aborts.
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/lexora-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // The root is made on the first construction only. Clearing here also removes anything an input
  // left behind when it aborted before its destructor ran. Errors are ignored.
  static const std::string root = MakeScratchRoot();
  folder_ = root;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

std::string ScratchFolder::Path(const std::string& name) const {
  return name.empty() ? folder_ : folder_ + "/" + name;
}

std::string ScratchFolder::Put(const std::string& name, std::span<const uint8_t> bytes) const {
  const std::string path = Path(name);
  // An existing file of the same name is truncated and overwritten.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

void Check(bool holds, int line) {
  if (holds) return;
  // Aborting makes the fuzzer record the input as a finding. The printed line is the caller's,
  // because the header defaults it to __builtin_LINE().
  std::fprintf(stderr, "invariant broken at line %d\n", line);
  std::abort();
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that fails to open gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t OwnClipboardFormat() { return platform::RegisterClipboardFormatA(kClipboardFormatName); }

void PutOnClipboard(uint32_t format, std::span<const uint8_t> bytes) {
  // The clipboard takes no empty block; one zero byte stands for nothing.
  const size_t size = bytes.empty() ? 1 : bytes.size();
  const platform::HGLOBAL block =
      platform::GlobalAlloc(platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT, size);
  // If the allocation fails, nothing is put on the clipboard.
  if (block == platform::kNullGlobal) return;
  if (!bytes.empty()) {
    std::memcpy(platform::GlobalLock(block), bytes.data(), bytes.size());
    platform::GlobalUnlock(block);
  }
  platform::ScopedClipboard clipboard(platform::kNoWindow);
  // The block is freed here only when it was not handed to the clipboard: the clipboard did not
  // open, could not be emptied, or refused the data.
  if (!clipboard.IsOpen() || !platform::EmptyClipboard() ||
      platform::SetClipboardData(format, block) == platform::kNullGlobal) {
    platform::GlobalFree(block);
  }
}

std::vector<uint8_t> ClipboardBytes(uint32_t format) {
  platform::ScopedClipboard clipboard(platform::kNoWindow);
  if (!clipboard.IsOpen()) return {};
  const platform::HGLOBAL block = platform::GetClipboardData(format);
  const auto* data = static_cast<const uint8_t*>(platform::GlobalLock(block));
  // A block that does not lock, for instance when nothing is there under the format, gives empty
  // bytes.
  if (data == nullptr) return {};
  // Copies the whole block's size, so an empty put reads back as a single zero byte.
  std::vector<uint8_t> bytes(data, data + platform::GlobalSize(block));
  platform::GlobalUnlock(block);
  return bytes;
}

}  // namespace lexora_fuzz
