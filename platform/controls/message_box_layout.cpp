/*
 * Decides which buttons a message box type shows, which answers it takes, and where the text, icon
 * and buttons sit. Types are looked up in a fixed table of button sets by their MB_TYPEMASK bits,
 * and ButtonsOf, EscapeAnswerOf and TakesAnswer all read the same entry. WrapText splits the text
 * at line breaks and wraps each paragraph to a pixel width with the font selected in the given DC.
 * LayOutMessageBox uses those lines with the button widths to size the client area. Button texts
 * mark their mnemonic with an ampersand, which ShownButtonText strips.
 */
#include "platform/message_box_layout.h"

#include <algorithm>
#include <iterator>

#include "platform/sjis.h"
#include "platform/system_info.h"

namespace platform {

namespace {

constexpr char kOkText[] = "OK";
constexpr char kCancelText[] = "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";  // キャンセル
constexpr char kYesText[] = "\x82\xcd\x82\xa2(&Y)";                         // はい(&Y)
constexpr char kNoText[] = "\x82\xa2\x82\xa2\x82\xa6(&N)";                  // いいえ(&N)

// The answers a set shows, in order; kNoAnswer ends a short set. Answers
// rather than buttons keep the table free of pointers, so it stays in
// read-only data.
constexpr int kNoAnswer = 0;
// Shorter sets leave their trailing slots zero, which is kNoAnswer.
constexpr size_t kMostButtons = 3;

struct ButtonSet {
  UINT type;
  int answers[kMostButtons];
  // What Esc answers; 0 for nothing.
  int escape;
};

constexpr ButtonSet kButtonSets[] = {
    ButtonSet{MB_OK, {IDOK}, IDOK},
    ButtonSet{MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
    ButtonSet{MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    ButtonSet{MB_YESNO, {IDYES, IDNO}, 0},
};

const ButtonSet* SetOf(UINT type) {
  for (const ButtonSet& set : kButtonSets) {
    // Only the type bits are compared, so icon and default-button bits do not change the set.
    if (set.type == (type & MB_TYPEMASK)) return &set;
  }
  return nullptr;
}

const char* TextOf(int answer) {
  switch (answer) {
    case IDOK:
      return kOkText;
    case IDCANCEL:
      return kCancelText;
    case IDYES:
      return kYesText;
    case IDNO:
      return kNoText;
    default:
      // An answer with no text gets an empty label.
      return "";
  }
}

constexpr char kMnemonicMark = '&';
constexpr char kSpace = ' ';
constexpr int32_t kDefaultIconSize = 32;

bool IsSpace(std::string_view ch) { return ch.size() == 1 && ch[0] == kSpace; }

int32_t CharWidth(HDC dc, uint16_t code) {
  int32_t width = 0;
  // If the call fails, the width stays 0.
  GetCharWidthA(dc, code, code, &width);
  return width;
}

// Greedy wrap: at 10 px a character and a width of 50, "ab cdef" reaches "ab cd" at 50 px, then
// 'e' breaks it at the space into "ab", and "cdef" follows.
void WrapLine(HDC dc, std::string_view paragraph, int32_t width, std::vector<std::string>* lines) {
  std::string line;
  int32_t lineWidth = 0;
  size_t lastSpace = std::string::npos;
  for (size_t pos = 0; pos < paragraph.size();) {
    const size_t length = CharLengthAt(paragraph, pos);
    const std::string_view ch = paragraph.substr(pos, length);
    const int32_t chWidth = CharWidth(dc, CharCodeAt(paragraph, pos));
    pos += length;
    // The test skips an empty line, so a character wider than the whole width is still placed and
    // every line holds at least one.
    if (!line.empty() && lineWidth + chWidth > width) {
      if (lastSpace != std::string::npos) {
        lines->push_back(line.substr(0, lastSpace));
        line.erase(0, lastSpace + 1);
        lineWidth = TextWidth(dc, line);
      }
      // With no space to break at, or a remainder still too wide, the line is cut in mid-word.
      if (!line.empty() && (lastSpace == std::string::npos || lineWidth + chWidth > width)) {
        lines->push_back(line);
        line.clear();
        lineWidth = 0;
      }
      lastSpace = std::string::npos;
      // The space a line broke at is not carried to the next.
      if (line.empty() && IsSpace(ch)) continue;
    }
    if (IsSpace(ch)) lastSpace = line.size();
    line += ch;
    lineWidth += chWidth;
  }
  // The last piece is pushed even when empty, so a blank paragraph keeps its blank line.
  lines->push_back(line);
}

}  // namespace

std::vector<MessageBoxButton> ButtonsOf(UINT type) {
  std::vector<MessageBoxButton> buttons;
  const ButtonSet* set = SetOf(type);
  if (set == nullptr) return buttons;
  for (const int answer : set->answers) {
    if (answer != kNoAnswer) buttons.push_back(MessageBoxButton{answer, TextOf(answer)});
  }
  return buttons;
}

size_t DefaultButtonOf(UINT type, size_t buttonCount) {
  // The default-button bits step by MB_DEFBUTTON2, so this gives 0, 1 or 2; MB_DEFBUTTON3 in a
  // two-button set falls back to 0.
  const size_t index = (type & MB_DEFMASK) / MB_DEFBUTTON2;
  return index < buttonCount ? index : 0;
}

int EscapeAnswerOf(UINT type) {
  const ButtonSet* set = SetOf(type);
  return set == nullptr ? 0 : set->escape;
}

bool TakesAnswer(UINT type, int answer) {
  const ButtonSet* set = SetOf(type);
  if (set == nullptr) return false;
  // IDCANCEL counts whenever the set has an escape answer, even where no Cancel button is shown.
  if (answer == IDCANCEL && set->escape != 0) return true;
  // kNoAnswer is refused first, since the zero padding in the table would match it.
  return answer != kNoAnswer && std::find(std::begin(set->answers), std::end(set->answers),
                                          answer) != std::end(set->answers);
}

std::vector<std::string> WrapText(HDC dc, std::string_view text, int32_t width) {
  std::vector<std::string> lines;
  for (std::string_view rest = text;;) {
    const size_t end = rest.find('\n');
    std::string_view paragraph = rest.substr(0, end);
    // A trailing carriage return is dropped, so CRLF text wraps as LF text does.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapLine(dc, paragraph, width, &lines);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

std::string ShownButtonText(std::string_view text, size_t* mnemonic) {
  std::string shown;
  if (mnemonic != nullptr) *mnemonic = std::string::npos;
  for (size_t pos = 0; pos < text.size();) {
    // A doubled mark shows one literal ampersand and sets no mnemonic; a mark at the very end is
    // shown as it stands.
    if (text[pos] == kMnemonicMark && pos + 1 < text.size()) {
      ++pos;
      // The mnemonic is a byte offset into the shown text, not into the source.
      if (text[pos] != kMnemonicMark && mnemonic != nullptr) *mnemonic = shown.size();
    }
    const size_t length = CharLengthAt(text, pos);
    shown.append(text.substr(pos, length));
    pos += length;
  }
  return shown;
}

MessageBoxLayout LayOutMessageBox(HDC dc, std::string_view text,
                                  const std::vector<MessageBoxButton>& buttons, bool hasIcon) {
  using L = MessageBoxLayout;
  MessageBoxLayout layout;
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  layout.lineHeight = metrics.tmHeight;
  layout.lines = WrapText(dc, text, L::kMaxTextWidth);

  int32_t textWidth = 0;
  for (const std::string& line : layout.lines) textWidth = std::max(textWidth, TextWidth(dc, line));
  const auto textHeight = static_cast<int32_t>(layout.lines.size()) * layout.lineHeight;

  int32_t textLeft = L::kMargin;
  int32_t contentHeight = textHeight;
  if (hasIcon) {
    // The icon is never smaller than 32 px.
    const int32_t iconSize = std::max(GetSystemMetrics(SM_CXICON), kDefaultIconSize);
    layout.icon = RECT{L::kMargin, L::kMargin, L::kMargin + iconSize, L::kMargin + iconSize};
    textLeft = layout.icon.right + L::kIconGap;
    contentHeight = std::max(contentHeight, iconSize);
  }
  // Text is centred against the icon: with a 32 px icon and one 15 px line, it starts (32 - 15) /
  // 2 = 8 px below the margin.
  const int32_t textTop = L::kMargin + (contentHeight - textHeight) / 2;
  layout.text = RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight};

  std::vector<int32_t> widths;
  int32_t rowWidth = 0;
  for (const MessageBoxButton& button : buttons) {
    const int32_t width = std::max(
        L::kMinButtonWidth, TextWidth(dc, ShownButtonText(button.text)) + 2 * L::kButtonPadding);
    widths.push_back(width);
    // Spacing is added before every button but the first.
    rowWidth += width + (widths.size() > 1 ? L::kButtonSpacing : 0);
  }
  // The client width is the wider of the text block (icon included) and the button row, plus a
  // margin on each side.
  layout.client.cx = std::max(layout.text.right - L::kMargin, rowWidth) + 2 * L::kMargin;
  const int32_t buttonsTop = L::kMargin + contentHeight + L::kButtonGap;
  layout.client.cy = buttonsTop + L::kButtonHeight + L::kMargin;
  // The button row is centred in the client width.
  int32_t left = (layout.client.cx - rowWidth) / 2;
  for (const int32_t width : widths) {
    layout.buttons.push_back(RECT{left, buttonsTop, left + width, buttonsTop + L::kButtonHeight});
    left += width + L::kButtonSpacing;
  }
  return layout;
}

}  // namespace platform
