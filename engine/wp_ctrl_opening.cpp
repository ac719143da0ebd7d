// Opening a long plain text in two steps, so that its first pages show
// without waiting for the whole text to be laid out and paginated.
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    openingFlags_ = flags;
    openingShownPosted_ = false;
  }
  return result;
}

int CVedWpCtrl::FinishOpening() {
  if (openingText_.empty()) return kWpcOk;
  std::string text = std::move(openingText_);
  openingText_.clear();
  const std::vector<DeferredSetting> settings = std::move(deferredSettings_);
  deferredSettings_.clear();
  int result = kWpcStreamFailed;
  {
    // The window hears of the whole document once, with the settings in.
    ScopedQuietNotifier quiet(notifier_, kCaretAndContentBits);
    const int wasOn = root_->SetSpeechEnabled(0);
    try {
      result = LoadWholeText(openingFlags_, text, text.size());
    } catch (const platform::CException&) {
      result = kWpcStreamFailed;
    } catch (const std::bad_alloc&) {
      result = kWpcStreamFailed;
    }
    for (const DeferredSetting& setting : settings) {
      HandleEditCommand(setting.code, setting.arg, reinterpret_cast<intptr_t>(&setting.format));
    }
    root_->SetSpeechEnabled(wasOn);
  }
  if (result != kWpcOk) {
    // Only the text's first part is in: saved over the file, it would cut
    // the file short.
    root_->SetReadOnly(1);
    root_->Feedback().Cue(kCueError, kCueInterrupt, kCueAsync);
  }
  NotifyWholeDocument();
  return result;
}

bool CVedWpCtrl::DeferWhileOpening(int code, intptr_t arg, intptr_t value) {
  if (openingText_.empty()) return false;
  DeferredSetting setting{code, arg, CharFormat{}};
  if (code == WPC_SET_DEFAULT_CHARFORMAT) {
    const auto* format = reinterpret_cast<const CharFormat*>(value);
    if (format == nullptr) return false;
    setting.format = *format;
  } else if (code != WPC_SET_MODIFIED) {
    return false;
  }
  deferredSettings_.push_back(setting);
  return true;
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

int CVedWpCtrl::FinishOpeningFor(int code) {
  if (openingText_.empty() || RunsOnOpeningPart(code)) return kWpcOk;
  return FinishOpening();
}

void CVedWpCtrl::PostOpeningShown() {
  if (openingText_.empty() || openingShownPosted_) return;
  openingShownPosted_ = platform::PostMessage(notifier_.GetWindow(), WM_WPC_OPENINGSHOWN, 0, 0);
}
