// Opening a long plain text in two steps, so that its first pages show
// without waiting for the whole text to be laid out and paginated.
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "engine/wp_ctrl.h"
#include "model/text_engine.h"
#include "model/text_transfer.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "platform/window_message.h"

namespace {

// About ten pages of full lines: more than the window shows at any zoom.
constexpr size_t kOpeningPartBytes = 32 * 1024;
// A shorter text is laid out so soon that it goes in whole at once.
constexpr size_t kTwoStepTextBytes = 4 * kOpeningPartBytes;
// What of the rest one idle step puts in: a few milliseconds' work, in
// slices, after each of which the step gives way to a key pressed
// meanwhile, which then waits a quarter of the step at most.
constexpr size_t kOpeningStepBytes = 48 * 1024;
constexpr size_t kOpeningSliceBytes = kOpeningStepBytes / 4;
// Pages of text kept in below the caret's while the rest goes in: more
// than the window shows at any zoom, and more than a page move goes.
constexpr int32_t kOpeningPagesAhead = 10;

std::string ReadWholeText(platform::CArchive& archive) {
  platform::CFile* file = archive.GetFile();
  std::string text(file->GetLength() - file->GetPosition(), '\0');
  text.resize(archive.Read(text.data(), text.size()));
  return text;
}

// Where the part that shows first ends: after a line's end, or in a
// text whose first lines are one long paragraph, after the character
// that crosses the part's size: the lines of the paragraph's start are
// the same whatever follows them, but for the part's last.
size_t OpeningPartEnd(std::string_view text) {
  const size_t feed = text.find('\n', kOpeningPartBytes);
  if (feed != std::string_view::npos && feed - kOpeningPartBytes < kOpeningPartBytes) {
    return feed + 1;
  }
  size_t at = 0;
  while (at < kOpeningPartBytes) at += platform::CharLengthAt(text, at);
  return at;
}

// Where the piece of the rest from `from` that is about `bytes` long
// ends: after a whole character, and never between the CR and LF that end
// one line.
size_t PieceEnd(std::string_view text, size_t from, size_t bytes) {
  if (text.size() - from <= bytes) return text.size();
  size_t at = from;
  while (at < from + bytes) at += platform::CharLengthAt(text, at);
  if (at < text.size() && text[at - 1] == '\r' && text[at] == '\n') ++at;
  return at;
}

// The length of the whole lines that show first, or none when the text
// goes in at once: a short one, one the load would refuse (its refusal
// must come before anything shows), one with a zero byte, where the load
// ends it, or one whose first part would get other character cells than
// the whole (a plain ASCII part of a Japanese text).
std::optional<size_t> OpeningPartLength(const std::string& text) {
  if (text.size() < kTwoStepTextBytes || text.find('\0') != std::string::npos) return std::nullopt;
  if (!CTextTransfer::IsShiftJisText(text)) return std::nullopt;
  const size_t length = OpeningPartEnd(text);
  if (CTextEngine::IsPlainAscii(std::string_view(text).substr(0, length)) !=
      CTextEngine::IsPlainAscii(text)) {
    return std::nullopt;
  }
  return length;
}

}  // namespace

int CVedWpCtrl::LoadWholeText(int flags, std::string& bytes, size_t length) {
  platform::CMemFile file(reinterpret_cast<uint8_t*>(bytes.data()), length);
  platform::CArchive archive(&file, platform::CArchive::kLoad);
  return LoadWholeDocument(flags, archive);
}

int CVedWpCtrl::OpenPlainText(int flags, platform::CArchive& archive) {
  std::string text = ReadWholeText(archive);
  const std::optional<size_t> part = OpeningPartLength(text);
  const int result = LoadWholeText(flags, text, part.value_or(text.size()));
  if (result == kWpcOk && part) {
    openingText_ = std::move(text);
    openingPutIn_ = *part;
    openingShownPosted_ = false;
  }
  return result;
}

int CVedWpCtrl::FinishOpening() {
  if (!OpeningLeft()) return kWpcOk;
  // The rest goes on from lines laid out to the end of what went in.
  FinishLayout();
  return PutInOpeningPiece(0) ? kWpcOk : kWpcStreamFailed;
}

bool CVedWpCtrl::PutInOpeningPiece(size_t bytes) {
  const std::string_view text = openingText_;
  const size_t end = bytes == 0 ? text.size() : PieceEnd(text, openingPutIn_, bytes);
  // The rest goes in as the load's own: silently, not an edit.
  const int32_t modified = root_->IsModified();
  const int wasOn = root_->SetSpeechEnabled(0);
  EditResult appended;
  int done = 0;
  try {
    done = root_->AppendLoadedText(text.substr(openingPutIn_, end - openingPutIn_), &appended);
  } catch (const std::bad_alloc&) {
    done = 0;
  }
  root_->SetSpeechEnabled(wasOn);
  root_->SetModified(modified);
  openingPutIn_ = end;
  if (done == 0 || end == text.size()) {
    openingText_.clear();
    openingText_.shrink_to_fit();
  }
  if (appended.changed != 0) ApplyLaidOutLines(appended);
  if (done == 0) {
    root_->SetReadOnly(1);
    root_->Feedback().Cue(kCueError, kCueInterrupt, kCueAsync);
  }
  return done != 0;
}

void CVedWpCtrl::ContinueOpening() {
  for (size_t put = 0; put < kOpeningStepBytes && OpeningLeft(); put += kOpeningSliceBytes) {
    if (!PutInOpeningPiece(kOpeningSliceBytes)) return;
    if (platform::KeyDownWaiting(platform::kNoWindow)) return;
  }
}

bool CVedWpCtrl::OpeningShortAheadOfCaret() {
  // Lines left for later lie below the ones laid out ahead of the caret.
  if (root_->HasLaterLayout() != 0) return false;
  CVedTextPos caret;
  if (root_->GetCursor(&caret) == 0) return true;
  int32_t page = 0;
  if (pageTable_->FindPage(&caret, &page) == nullptr) return true;
  return pageTable_->GetCount() - page < kOpeningPagesAhead;
}

bool CVedWpCtrl::RunsOnOpeningPart(int code) {
  switch (code) {
    case WPC_HAS_DOCUMENT:
    case WPC_SET_SPEECH:
    case WPC_GET_APPLIED_DOCSTYLE:
    case WPC_GET_FILE_VERSION:
    case WPC_GET_LOCATION:
    case WPC_GET_SHOWN_PAGE_COUNT:
    case WPC_GET_PAGE_HEIGHT:
    case WPC_HAS_SELECTION:
    case WPC_GET_CARET_RECT:
    case WPC_GET_CARET_BLOCK_RECT:
    case WPC_GET_CARET_CONTEXT:
    case WPC_GET_CARET_CHARFORMAT:
    case WPC_GET_PARAGRAPH:
    case WPC_GET_LINE_TEXT:
    case WPC_SET_COLOURS:
    case WPC_GET_COLOURS:
    case WPC_ENABLE_REDRAW:
    case WPC_PAINT_PAGE:
    case WPC_GET_REPAINT_STATE:
    case WPC_RESET_REPAINT_STATE:
    case WPC_GET_CARET_RECTS:
    case WPC_IS_PAINTING:
    case WPC_REPAINT_ALL:
      return true;
    default:
      return false;
  }
}

int CVedWpCtrl::FinishOpeningFor(int code, intptr_t arg) {
  if (!OpeningLeft() || RunsOnOpeningPart(code)) return kWpcOk;
  // An undo or redo replays its steps at page points, which may lie
  // anywhere.
  if (replayState_ != kReplayIdle || !RunsOnPartialLayout(code, arg)) return FinishOpening();
  while (OpeningLeft() && OpeningShortAheadOfCaret()) {
    if (!PutInOpeningPiece(kOpeningStepBytes)) return kWpcStreamFailed;
  }
  return kWpcOk;
}

void CVedWpCtrl::PostOpeningShown() {
  if (openingText_.empty() || openingShownPosted_) return;
  openingShownPosted_ = platform::PostMessage(notifier_.GetWindow(), WM_WPC_OPENINGSHOWN, 0, 0);
}
