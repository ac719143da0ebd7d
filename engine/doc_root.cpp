/*
 * Builds the document root from display colours taken from the system, a signature held in magic_,
 * and the renderer and feedback objects that StartUp hands to the CDocObjContainer base. Page
 * format, reset, restoring kept children, character format and archive loading each run the base's
 * work. The ones that change content first remember the caret state and drop the selection. They
 * then read the cursor back and pass it to UpdateAfterChange, so the caret box, highlight and
 * notifications follow.
 */
#include "engine/doc_root.h"

#include <cstring>

#include "platform/system_info.h"

namespace {

constexpr char kMagicText[] = "DocBunsObj";
constexpr uint8_t kMagicEnd = 0x1A;

DisplaySettings DefaultColours() {
  DisplaySettings colours;
  colours.background = platform::GetSysColor(platform::COLOR_WINDOW);
  colours.text = platform::GetSysColor(platform::COLOR_WINDOWTEXT);
  colours.third = platform::GetSysColor(platform::COLOR_BTNSHADOW);
  colours.zoom = 1;
  colours.further = 0;
  colours.flag = 1;
  colours.minchoAsGothic = 1;
  colours.marks = 1;
  return colours;
}

}  // namespace

CDocBunsObj::CDocBunsObj() : colours_(DefaultColours()) {
  renderer_.SetDisplaySettings(colours_);
  feedback_.SetSpeechOptions(speechOptions_);
  // magic_ gets the 10 characters of kMagicText without the terminating NUL, then kMagicEnd at
  // index 10.
  std::memcpy(magic_, kMagicText, sizeof(kMagicText) - 1);
  magic_[sizeof(kMagicText) - 1] = kMagicEnd;
}

// The children draw through the renderer and speak through the feedback
// object, both members of this class: they must go while those still live.
CDocBunsObj::~CDocBunsObj() { ClearChildren(); }

int CDocBunsObj::StartUp() { return CDocObjContainer::Initialize(&renderer_, &objectFeedback_); }

int CDocBunsObj::SetPageFormat(const PageFormat* format) {
  if (format == nullptr) return 0;
  renderer_.SetPageFormat(*format);
  const int result = CDocObjContainer::SetPageFormat(format);
  if (result == 0) return 0;
  // Old positions may not exist under the new layout, so caret and anchor are emptied and the
  // caret is read back from the objects. A format change alone leaves the document unmodified.
  caret_ = CVedTextPos{};
  anchor_ = CVedTextPos{};
  GetCursor(&caret_);
  RefreshCaretRect(caret_);
  CharFormat defaults;
  BuildDefaultCharFormat(*format, defaults);
  SetDefaultCharFormat(&defaults);
  modified_ = 0;
  return result;
}

int CDocBunsObj::SetPageFormat(const PageFormat& format) {
  // Once the pointer overload succeeds this returns 1, not the base's result.
  if (SetPageFormat(&format) == 0) return 0;
  renderer_.RefreshDefaultFont(format);
  return 1;
}

int CDocBunsObj::Reset() {
  if (IsEmpty()) return 1;
  RememberCaretState();
  ResetSelection(0);
  const int result = CDocObjContainer::Reset();
  if (result != 0) {
    CVedTextPos cursor;
    GetCursor(&cursor);
    UpdateAfterChange({.edited = true, .caret = &cursor});
  }
  return result;
}

int CDocBunsObj::TakeBackContent(CKeptChildren& kept) {
  RememberCaretState();
  ResetSelection(0);
  // On failure the selection is already gone, but no update is sent.
  if (TakeBackChildren(kept) == 0) return 0;
  CVedTextPos cursor;
  GetCursor(&cursor);
  UpdateAfterChange({.edited = true, .caret = &cursor});
  return 1;
}

int CDocBunsObj::SetCharFormat(const CharFormat* format) {
  CharFormat applied;
  if (format != nullptr) {
    applied = *format;
  } else {
    BuildDefaultCharFormat(Format(), applied);
  }
  return CDocObjContainer::SetCharFormat(&applied);
}

int CDocBunsObj::OpenFromArchive(platform::CArchive* archive, const PageFormat* format) {
  if (format == nullptr || SetPageFormat(*format) == 0) return 0;
  RememberCaretState();
  ResetSelection(0);
  // A null archive loads nothing and ends at the document start as a success. WM_WPC_CONTENTLOADED
  // carries 0 after a read failure and 1 after success.
  if (archive != nullptr && ReadContent(*archive) == 0) {
    renderer_.ForgetStoredDefaultFontId();
    Notify(WM_WPC_CONTENTLOADED, 0, 0);
    return 0;
  }
  const MoveParams toStart;
  CVedTextPos start;
  MoveCursor(kMoveDocumentStart, &toStart, nullptr, &start);
  GetCursor(&start);
  UpdateAfterChange({.edited = true, .caret = &start});
  renderer_.ForgetStoredDefaultFontId();
  Notify(WM_WPC_CONTENTLOADED, 1, 0);
  return 1;
}
