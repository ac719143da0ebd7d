// The reading commands of the view and the spoken descriptions of the
// caret's character, its format, the table around it and its paragraph.
// A description speaks the character through the reader's character
// guide first and the rest once the reader is silent; a key the user
// pressed meanwhile ends it, so typing ahead is never held up.
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/char_format_tables.h"
#include "app/guide_messages.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/lxr_view_texts.h"
#include "engine/doc_records.h"
#include "engine/doc_style.h"
#include "engine/paragraph_layout.h"
#include "engine/wp_commands.h"
#include "model/doc_object.h"
#include "model/line_style.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "speech/reader_bridge.h"
#include "speech/speech_guide.h"
#include "views/page_setup.h"
#include "views/read_aloud.h"

using namespace lxr_view_texts;
using framework::CString;

namespace {

// Whether a reading run goes back to where it started.
constexpr int kStayAtEnd = 0;
// StartReading gets this for the bounded reads (line, paragraph, selection, cell and the two
// partial lines); document and from-caret reads pass kStayAtEnd.
constexpr int kReturnToStart = 1;

constexpr char kPositionTemplate[] = "%cp%";
// Speak interrupts by default; OnReadDateTime alone passes kGuideQueue.
constexpr int kGuideInterrupt = 1;
constexpr int kGuideQueue = 0;
constexpr int kGuideMode = 4;
constexpr int kGuideFlag = 1;
// A bounded read ends with one beep of this kind and length; a finished document or from-caret
// read repeats it kEndBeeps times.
constexpr int kBeepKind = 2;
constexpr int kBeepLength = 30;
constexpr unsigned kEndBeeps = 3;

// The caret character as the engine speaks it.
constexpr int kSpeakReading = 1;
constexpr int kSpeakBraille = 2;
constexpr int kSpeakCode = 3;

// kPollMs and kLongestWaitMs are WaitForSilence's idle poll interval and its cap in milliseconds,
// so a reader that never falls silent holds the caret command for at most 9999 ms.
constexpr int kCharGuideMode = 6;
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kLongestWaitMs = 9999;
// The separator byte goes between the marks and the description, and between a cell phrase and the
// text in AfterCell.
constexpr char kSeparator = '\xFE';
constexpr int kCaretContextAfter = 2;
// Text is read up to its first NUL through string_view(data()), so the zero-filled buffers always
// end the string inside the array.
constexpr size_t kCharTextSize = 8192;
constexpr size_t kLineTextSize = 512;
// The same count sizes both buffers and is passed as their length to the date and time calls.
constexpr int kPictureSize = 31;
// A document with this bit set is spoken by its title first; others by their path first.
constexpr int32_t kBookFlag = 2;
constexpr int32_t kLookAheadEchoBit = 1;

// Any alignment or placement other than left or centre is spoken as right.
constexpr int kAlignLeft = 1;
constexpr int kAlignCentre = 2;
constexpr int kPlaceLeft = 1;
constexpr int kPlaceCentre = 2;
// Compared with CharFormat::placement only when no character-size row matches, to add a
// superscript or subscript word.
constexpr int32_t kSuperscript = 1;
constexpr int32_t kSubscript = 3;
constexpr int kPercentNormal = 100;
// The line spacing the paragraph memory holds after a reset: no real
// spacing equals it.
constexpr int32_t kUnknownSpacing = 10000000;

// Indexed by LineStyleAttributes::b minus one, so b from 1 to 6 names a line kind and any other
// value adds no word.
constexpr std::array kLineKinds{kSolidLine,   kDoubleLine,     kDashedLine,
                                kDashDotLine, kDashDotDotLine, kDottedLine};

void Speak(const char* text, int interrupt = kGuideInterrupt) {
  SpeakGuide(text, interrupt, kGuideMode, kGuideFlag);
}

// " " between phrases, none before the first; an empty phrase adds nothing.
void Join(CString& text, std::string_view phrase) {
  if (phrase.empty()) return;
  if (!text.IsEmpty()) text += " ";
  text += phrase;
}

template <typename... Values>
std::string Format(const char* form, Values... values) {
  // snprintf cuts anything past 95 characters, and the result stays NUL-terminated.
  std::array<char, 96> text{};
  std::snprintf(text.data(), text.size(), form, values...);
  return text.data();
}

// Tenths as "12.5" or "12".
std::string Tenths(int32_t tenths) {
  // Example: 125 gives "12.5", 120 gives "12" and -5 gives "-0.5", because -5 % 10 is not zero.
  return tenths % 10 != 0 ? Format("%.1f", tenths / 10.0) : Format("%d", tenths / 10);
}

const char* ColorName(platform::COLORREF color) {
  const FormatKindRow* row = FindKindRow(kColorTable, static_cast<int32_t>(color));
  // Colours that are not in kColorTable are all spoken as kOtherColorWord.
  return row != nullptr ? row->spoken : kOtherColorWord;
}

// A scale of 0 counts as 100, so a zeroed record and one set to 100 compare equal and neither is
// spoken as a change.
int Percent(int value) { return value == 0 ? kPercentNormal : value; }

// The cell the caret entered, the separator and a blank before the text.
CString AfterCell(const CString& cell, const CString& text) {
  // With no cell phrase the text is returned unchanged; a cell "A1" and text "bold" give "A1", the
  // separator, a blank and "bold".
  if (cell.IsEmpty()) return text;
  std::string joined = cell.Bytes();
  joined += kSeparator;
  joined += ' ';
  joined += text.Bytes();
  return CString(joined);
}

// The class word of a single-byte character.
const char* SingleByteClass(uint8_t c) {
  // Ranges are tested in order, and any byte that matches none of them, 0x7F for example, falls
  // through to kControlWord.
  if (c >= '0' && c <= '9') return kDigitWord;
  if (c >= 'A' && c <= 'Z') return kUpperWord;
  if (c >= 'a' && c <= 'z') return kLowerWord;
  if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
      (c >= 0x7B && c <= 0x7E) || (c >= 0xA1 && c <= 0xA5))
    return kSymbolWord;
  if (c >= 0xA6 && c <= 0xDF) return kKatakanaWord;
  return kControlWord;
}

// The class word of a double-byte character; null for those without one.
const char* DoubleByteClass(uint16_t code) {
  constexpr uint16_t kKatakanaGap = 0x837F;
  // The ranges run upward, so each test only needs its upper bound or a closed span; for example
  // 0x8250 fails the first test and passes the second, giving kDigitWord.
  if (code <= 0x824E) return kSymbolWord;
  if (code <= 0x8258) return kDigitWord;
  if (code >= 0x8260 && code <= 0x8279) return kUpperWord;
  if (code >= 0x8281 && code <= 0x829A) return kLowerWord;
  if (code >= 0x829F && code <= 0x82F1) return kHiraganaWord;
  // 0x837F lies inside the katakana span but is excluded, so it returns null like any code above
  // 0x8396, and only the wide prefix is spoken.
  if (code >= 0x8340 && code <= 0x8396 && code != kKatakanaGap) return kKatakanaWord;
  return nullptr;
}

}  // namespace

// ---- Reading runs

void CLxrView::StartReadingRun(int mode, int returnToStart) {
  // When StartReading fails, the reading menu stays enabled; after a successful start,
  // OnReadingFinished enables it again.
  if (StartReading(mode, returnToStart) != 0) return;
  Host().EnableReadingMenu(0);
}

int CLxrView::ReadingModeOr(int mode) {
  // A selection or an open option prompt turns a document or from-caret read into a selection
  // read.
  return Edit(WPC_HAS_SELECTION) != 0 || optionPrompt_ != nullptr ? kReadSelection : mode;
}

void CLxrView::OnReadFromCursor() { StartReadingRun(ReadingModeOr(kReadFromCaret), kStayAtEnd); }
void CLxrView::OnReadAll() { StartReadingRun(ReadingModeOr(kReadDocument), kStayAtEnd); }
void CLxrView::OnReadLine() { StartReadingRun(kReadLine, kReturnToStart); }
void CLxrView::OnReadParagraph() { StartReadingRun(kReadParagraph, kReturnToStart); }
void CLxrView::OnReadSelection() { StartReadingRun(kReadSelection, kReturnToStart); }
void CLxrView::OnReadCell() { StartReadingRun(kReadCell, kReturnToStart); }
void CLxrView::OnReadLineBeforeCursor() { StartReadingRun(kReadLineToCaret, kReturnToStart); }
void CLxrView::OnReadLineAfterCursor() { StartReadingRun(kReadLineFromCaret, kReturnToStart); }

void CLxrView::OnReadingFinished(int stopped, int mode) {
  // Bounded reads end with a single beep. Document and from-caret reads say kPassWord when
  // cancelled and otherwise beep kEndBeeps times and say kEndWord; the menu is enabled again in
  // every case.
  if (mode != kReadFromCaret && mode != kReadDocument) {
    GuideBeep(kBeepKind, kBeepLength);
  } else if (stopped == kReadingCancelled) {
    Speak(kPassWord);
  } else {
    GuideBeepRepeat(kEndBeeps, kBeepKind, kBeepLength);
    Speak(kEndWord);
  }
  Host().EnableReadingMenu(1);
}

// ---- Spoken information

void CLxrView::OnReadDateTime() {
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  std::array<char, kPictureSize> date{};
  std::array<char, kPictureSize> time{};
  platform::GetDateFormat(platform::LOCALE_USER_DEFAULT, 0, &now, kDatePicture, date.data(),
                          kPictureSize);
  platform::GetTimeFormat(platform::LOCALE_USER_DEFAULT, 0, &now, kTimePicture, time.data(),
                          kPictureSize);
  // Date and time are joined with no blank between them and queued behind any speech already
  // going.
  CString text(date.data());
  text += time.data();
  Speak(text.GetString(), kGuideQueue);
}

void CLxrView::OnReadFileName() {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  // A book prefers its title and falls back to the path; any other document prefers the path and
  // falls back to the title. An empty path name yields an empty path without calling UserPath.
  const bool book = (document->GetDocFlags() & kBookFlag) != 0;
  const std::string title = document->GetTitle().GetString();
  // The file as the user knows it on this system, not on the program's drive.
  const CString& pathName = document->GetPathName();
  const std::string path = pathName.IsEmpty() ? std::string() : platform::UserPath(pathName.View());
  const std::string& chosen = book ? title : path;
  Speak((chosen.empty() ? (book ? path : title) : chosen).c_str());
}

void CLxrView::OnReadInputState() { SendReaderCommand("ReadInputSts", 0, 0); }
void CLxrView::OnSetCursorGuide() { SendReaderCommand("SetCurGuide", 0, 0); }
void CLxrView::OnToggleSpeechSpeed() { SendReaderCommand("SetSpeedToggle", 0, 0); }

void CLxrView::OnReadPageSetup() {
  CLxrDoc* document = GetLxrDoc();
  PageSetupBlocks setup;
  // With no document, or when GetPageSetup returns non-zero, nothing is spoken.
  if (document == nullptr || document->GetPageSetup(setup.record) != 0) return;
  CString text(setup.record.paperName);
  text += setup.record.orientation == kOrientationLandscape ? kLandscapeWord : kPortraitWord;
  text += Format(kCharsLinesForm, setup.layout.Chars, setup.layout.Lines);
  text += setup.font.Direction != 0 ? kVerticalWord : kHorizontalWord;
  text += setup.font.FontName;
  const int32_t size = setup.font.FontSize;
  // The size is in tenths of a point: 105 uses the tenth form with 10.5, and 100 uses the whole
  // form with 10.
  text +=
      size % 10 != 0 ? Format(kTenthPointsForm, size / 10.0) : Format(kWholePointsForm, size / 10);
  Speak(text.GetString());
}

void CLxrView::OnReadCursorPosition() {
  SpeakTemplate(kPositionTemplate, kGuideInterrupt, kGuideMode, kGuideFlag);
}

void CLxrView::OnReadCharCode() {
  // Nothing is spoken when the view has no engine; the same holds for the braille reading below.
  if (Engine() != nullptr) Engine()->FeedbackCommand(WPC_SPEAK_CARET_CHAR, kSpeakCode, nullptr);
}

void CLxrView::OnReadCharBraille() {
  if (Engine() != nullptr) Engine()->FeedbackCommand(WPC_SPEAK_CARET_CHAR, kSpeakBraille, nullptr);
}

void CLxrView::OnToggleLookAheadEcho() {
  int32_t& mask = Settings().voice.voiceMask;
  // Flipping the bit in the shared settings changes the echo for every view, so all of them are
  // refreshed with kRefreshSpeech.
  mask ^= kLookAheadEchoBit;
  Speak((mask & kLookAheadEchoBit) != 0 ? kEchoOnGuide : kEchoOffGuide);
  Host().RefreshAllViews(kRefreshSpeech);
}

// Describes with the font and without the cell phrase in front, against the defaults rather than
// the memory.
void CLxrView::OnReadAttributes() { DescribeCaretFormat(1, 0); }

// ---- The description memory

void CLxrView::ResetCharMemory() {
  // After a reset, the next description against memory speaks every field that differs from the
  // defaults.
  memory_.font = CharFormat{};
  memory_.font.heightScale = kPercentNormal;
  memory_.font.widthScale = kPercentNormal;
  memory_.decoration = CharDecoration{};
  memory_.design = CharDesign{};
}

void CLxrView::ResetParagraphMemory() {
  memory_.paragraph = ParagraphMemory{};
  // Because no real spacing equals kUnknownSpacing, the next DescribeParagraph always speaks the
  // line gap.
  memory_.paragraph.lineGap = kUnknownSpacing;
  memory_.paragraph.paragraphGap = kUnknownSpacing;
}

// ---- The parts of a description

CLxrView::CaretMarks CLxrView::DescribeMarks() {
  CaretMarks place;
  const ObjectDescription& c = place.context;
  // When the caret is in a cell's text, the type and sub-kind are read from the in-cell slots of
  // the same context instead of the outer ones.
  Edit(WPC_GET_CARET_CONTEXT, kCaretContextAfter, reinterpret_cast<intptr_t>(place.context.data()));
  int32_t kind = c[kDescType];
  int32_t part = c[kDescSubKind];
  if (InCellText(c)) {
    kind = c[InCellSlot(kDescType)];
    part = c[InCellSlot(kDescSubKind)];
  }
  // Beside a table or in a grid area the place is spoken as blank, and there is no character to
  // describe.
  if ((kind == kObjectTable && part == kSubKindBesideTable) || kind == kObjectGridArea) {
    place.marks = kBlankMark;
    return place;
  }
  // A place that is not text gets no marks and no character, so callers speak only the table
  // parts, if any.
  if (kind != kObjectText) return place;
  if (part == kSubKindEndOfText) {
    place.marks = kTextEndMark;
    return place;
  }
  if (part == kSubKindMarginLine) {
    place.marks = kBlankMark;
    return place;
  }
  std::array<char, kCharTextSize> buffer{};
  Edit(WPC_GET_UNIT_TEXT_2, static_cast<intptr_t>(buffer.size()),
       reinterpret_cast<intptr_t>(buffer.data()));
  const std::string_view text(buffer.data());
  if (text.empty()) return place;
  if (text[0] == '\r') {
    place.marks = kLineEndMark;
    return place;
  }
  if (text[0] == '\f') {
    place.marks = kPageBreakMark;
    return place;
  }
  // A lead byte with a trail byte after it makes a two-byte character; a lead byte at the end of
  // the text is taken alone. For unit text "ab" the character is "a".
  const size_t length =
      platform::IsLeadByte(static_cast<uint8_t>(text[0])) && text.size() > 1 ? 2 : 1;
  place.character = CString(text.substr(0, length));
  place.hasCharacter = true;
  // A space still counts as a character: it gets kSpaceMark and is passed on to the character
  // guide.
  if (place.character == " " || place.character == "\x81\x40") place.marks = kSpaceMark;
  return place;
}

CString CLxrView::DescribeCharClass(const char* character) {
  const std::string_view text(character != nullptr ? character : "");
  // Spaces, line ends, page breaks and empty or null input get no class word, because their marks
  // already name them.
  if (text.empty() || text == " " || text == "\x81\x40" || text[0] == '\r' || text[0] == '\f')
    return {};
  const auto lead = static_cast<uint8_t>(text[0]);
  // A lone lead byte with no trail byte is classed as a single byte by SingleByteClass.
  if (platform::IsLeadByte(lead) && text.size() > 1) {
    CString words(kWidePrefix);
    const auto code = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(text[1]));
    if (const char* word = DoubleByteClass(code)) words += word;
    return words;
  }
  CString words(kNarrowPrefix);
  words += SingleByteClass(lead);
  return words;
}

CString CLxrView::DescribeSizeAndStyle(const CharFormat& now, const CharFormat& before) {
  CString text;
  // face may fill its array with no NUL, so both the comparison and the length are bounded by its
  // size.
  if (std::strncmp(now.face, before.face, sizeof(now.face)) != 0)
    Join(text, std::string_view(now.face, strnlen(now.face, sizeof(now.face))));
  if (now.size != before.size) {
    // Example: 105 against 100 gives "10.5" followed by kPointWord.
    Join(text, Tenths(now.size) + kPointWord);
  }
  const int height = Percent(now.heightScale);
  const int width = Percent(now.widthScale);
  if (height != Percent(before.heightScale) || width != Percent(before.widthScale) ||
      now.placement != before.placement) {
    CString size(kCharSizeWord);
    // With no matching table row, the phrase is replaced rather than extended, for example the
    // vertical scale word, 200 in the percent form, the horizontal scale word and 100 in the
    // percent form.
    const int row = FindCharSizeRow(now.placement, height, width);
    if (row >= 0) {
      size += kCharSizeTable[static_cast<size_t>(row)].spoken;
    } else {
      size = kVerticalScaleWord;
      size += Format(kPercentForm, height);
      size += kHorizontalScaleWord;
      size += Format(kPercentForm, width);
      if (now.placement == kSuperscript) size += kSuperscriptWord;
      if (now.placement == kSubscript) size += kSubscriptWord;
    }
    Join(text, size.Bytes());
  }
  // Each style is spoken only when it changed; turning one off adds kOffWord after its word.
  const auto onOff = [&text](const char* word, bool on) {
    CString phrase(word);
    if (!on) phrase += kOffWord;
    Join(text, phrase.Bytes());
  };
  if (now.bold != before.bold) onOff(kBoldWord, now.bold != 0);
  if (now.italic != before.italic) onOff(kItalicWord, now.italic != 0);
  if (now.color != before.color) {
    CString color(kTextColorWord);
    color += ColorName(now.color);
    Join(text, color.Bytes());
  }
  return text;
}

CString CLxrView::DescribeUnderlineShading(const CharDecoration& now,
                                           const CharDecoration& before) {
  // 0 is spoken as kNoneWord, and a kind missing from its table is spoken as a number in the
  // percent form.
  const auto kindName = [](std::span<const FormatKindRow> table, int16_t kind) -> std::string {
    if (kind == 0) return kNoneWord;
    const FormatKindRow* row = FindKindRow(table, static_cast<uint16_t>(kind));
    return row != nullptr ? std::string(row->spoken) : Format(kPercentForm, kind);
  };
  CString text;
  if (now.underline != before.underline) {
    text += kUnderlineWord;
    text += " ";
    text += kindName(kUnderlineTable, now.underline);
  }
  if (now.shading != before.shading) {
    text += " ";
    text += kShadingWord;
    text += " ";
    text += kindName(kShadingTable, now.shading);
  }
  if (now.strikeOut != before.strikeOut) {
    text += " ";
    text += kStrikeWord;
    text += " ";
    text += kindName(kStrikeThroughTable, now.strikeOut);
  }
  if (now.enclosure != before.enclosure) {
    text += " ";
    text += kEnclosureWord;
    // Only on and off are spoken for the enclosure, not its kind.
    if (now.enclosure == 0) text += kOffWord;
  }
  if (now.color != before.color) {
    text += " ";
    text += kDecorationColorWord;
    text += ColorName(now.color);
  }
  return text;
}

CString CLxrView::DescribeDesign(const CharDesign& now, const CharDesign& before) {
  CString text;
  const auto onOff = [&text](const char* word, uint8_t on) {
    text += word;
    if (on == 0) text += kOffWord;
  };
  if (now.hollow != before.hollow) onOff(kHollowWord, now.hollow);
  if (now.reverse != before.reverse) onOff(kReverseWord, now.reverse);
  if (now.shadow != before.shadow) {
    text += " ";
    onOff(kShadowWord, now.shadow);
  }
  return text;
}

CString CLxrView::DescribeCharacterParts(const CaretMarks& place, int withFont,
                                         bool againstMemory) {
  // Against memory, each record is compared with the last one heard and then stored, so moving
  // over text in the same format speaks only the class. Otherwise it is compared with the
  // defaults, and memory is left alone.
  CString text = DescribeCharClass(place.character.GetString());
  CharFormat font;
  // The font is described only when withFont is non-zero and the engine fills the record; a failed
  // read of any record leaves both its phrase and the memory unchanged.
  if (withFont != 0 && Edit(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&font)) != 0) {
    CharFormat reference;
    reference.heightScale = kPercentNormal;
    reference.widthScale = kPercentNormal;
    Join(text, DescribeSizeAndStyle(font, againstMemory ? memory_.font : reference).Bytes());
    if (againstMemory) memory_.font = font;
  }
  CharDecoration decoration;
  if (Edit(WPC_GET_CHAR_DECORATION, 0, reinterpret_cast<intptr_t>(&decoration)) != 0) {
    text +=
        DescribeUnderlineShading(decoration, againstMemory ? memory_.decoration : CharDecoration{})
            .Bytes();
    if (againstMemory) memory_.decoration = decoration;
  }
  CharDesign design;
  if (Edit(WPC_GET_CHAR_DESIGN, 0, reinterpret_cast<intptr_t>(&design)) != 0) {
    text += DescribeDesign(design, againstMemory ? memory_.design : CharDesign{}).Bytes();
    if (againstMemory) memory_.design = design;
  }
  return text;
}

CString CLxrView::DescribeTableParts(const ObjectDescription& context) {
  DocRootRecords::TableAttributes table;
  // No engine, or a failed attribute read, gives an empty phrase; this check also covers the
  // StyleCommand call further down.
  if (Engine() == nullptr ||
      Engine()->TableCommand(WPC_GET_TABLE_ATTRIBUTES, 0, reinterpret_cast<intptr_t>(&table)) == 0)
    return {};
  CString text;
  // The rule is described only when the caret is on the table's rules; its style is copied byte
  // for byte out of the layout record.
  if (context[kDescSubKind] == kSubKindOnRules) {
    LineStyleAttributes line;
    std::memcpy(&line, table.layout.lineStyle, sizeof(line));
    if (line.b >= 1 && line.b <= static_cast<int32_t>(kLineKinds.size()))
      text += kLineKinds[static_cast<size_t>(line.b - 1)];
    text += " ";
    const CLxrSettings& settings = Settings();
    // The three default thicknesses from the settings have names of their own; any other
    // thickness, such as 5, is spoken as "0.5" followed by kPointWord.
    if (line.thickness == settings.values.s_DefKsenSize1) {
      text += kFinestRule;
    } else if (line.thickness == settings.values.s_DefKsenSize2) {
      text += kThinRule;
    } else if (line.thickness == settings.values.s_DefKsenSize3) {
      text += kThickRule;
    } else {
      text += Tenths(line.thickness);
      text += kPointWord;
    }
    text += kRuleColorWord;
    text += line.visible != 0 ? ColorName(line.colour) : kNoColorWord;
    text += " ";
  }
  text += kPlacementWord;
  const int32_t placement = table.layout.placement;
  text += placement == kPlaceLeft     ? kLeftPlacement
          : placement == kPlaceCentre ? kCentrePlacement
                                      : kRightPlacement;
  DocStyle style;
  Engine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  text += kCellMarginWord;
  // The cell margin is called narrow when the rule height is below the applied style's standard
  // margin, and wide otherwise.
  text += table.layout.horizontalRuleHeight < StandardCellMargin(style) ? kNarrowWord : kWideWord;
  return text;
}

CString CLxrView::CellPhrase() {
  std::string phrase;
  // No engine, or a command that returns 0, gives an empty phrase, so AfterCell leaves the text as
  // it was.
  if (Engine() == nullptr ||
      Engine()->TableCommand(WPC_GET_CELL_TEXT, 0, reinterpret_cast<intptr_t>(&phrase)) == 0)
    return {};
  return CString(phrase);
}

// ---- Waiting for the reader

bool CLxrView::KeyWaiting() const { return platform::KeyDownWaiting(platform::GetFocus()); }

// The descriptions are spoken in the middle of the command that moved the
// caret: nothing may run while they wait, neither a close that takes the
// view away nor another command on the engine.
bool CLxrView::WaitForSilence() const {
  platform::LoopExit exit;
  // Polls every kPollMs until the voice is silent, a key goes down or the deadline passes; only
  // silence or the time limit count as success, so a key press cancels the rest.
  exit.done = [] { return GetVoiceStatus() == 0; };
  exit.onKeyDown = true;
  exit.deadline = platform::GetTickCount() + kLongestWaitMs;
  exit.idlePollMs = kPollMs;
  const platform::LoopEnd end = platform::PollWithoutMessages(exit);
  return end == platform::LoopEnd::kCondition || end == platform::LoopEnd::kTimeUp;
}

bool CLxrView::SpeakCharacterFirst(const CString& character) {
  const auto [category, item] = kGuideStatus;
  // The guide status is forced on only while the character guide is queued, then restored to what
  // it was.
  const int previous = SetReaderStatus(category, item, 1);
  SpeakCharGuide(character.GetString(), kCharGuideMode);
  SetReaderStatus(category, item, previous);
  return WaitForSilence();
}

// ---- Descriptions

void CLxrView::DescribeCaretFormat(int withFont, int cellFirst) {
  // Described against the defaults, so the character memory is not touched and later attribute
  // reads still compare with the last character heard.
  const CaretMarks place = DescribeMarks();
  CString description;
  if (place.hasCharacter) description = DescribeCharacterParts(place, withFont, false);
  if (place.context[kDescType] == kObjectTable)
    Join(description, DescribeTableParts(place.context).Bytes());

  StopSpeech();
  const auto [category, item] = kOwnSpeechStatus;
  // Own-speech status is raised before the key check and restored on every path, including when a
  // waiting key skips the speech.
  const int previous = SetReaderStatus(category, item, 1);
  if (!KeyWaiting()) {
    CString text = place.marks;
    if (!text.IsEmpty()) text += kSeparator;
    text += description.Bytes();
    // With no character, the text is spoken right away without waiting for the reader.
    if (!place.hasCharacter || SpeakCharacterFirst(place.character)) {
      // When cellFirst is non-zero, the cell phrase is spoken ahead of the marks and description.
      if (cellFirst != 0) text = AfterCell(CellPhrase(), text);
      SpeakText(text.GetString(), kGuideMode, kGuideFlag);
    }
  }
  SetReaderStatus(category, item, previous);
}

void CLxrView::DescribeCharAttributes() {
  const CaretMarks place = DescribeMarks();
  const CLxrSettings& settings = Settings();
  // The font is described only when i_YomiDetailFont is exactly 1; this path compares with memory
  // and updates it.
  const int withFont = settings.values.i_YomiDetailFont == 1 ? 1 : 0;
  CString description;
  if (place.hasCharacter) description = DescribeCharacterParts(place, withFont, true);

  StopSpeech();
  if (KeyWaiting()) return;
  CString text = place.marks;
  if (!text.IsEmpty()) text += kSeparator;
  text += description.Bytes();
  // A key pressed while the character was spoken drops the rest; own-speech status is raised only
  // around the final SpeakText.
  if (place.hasCharacter && !SpeakCharacterFirst(place.character)) return;
  text = AfterCell(CellPhrase(), text);
  const auto [category, item] = kOwnSpeechStatus;
  const int previous = SetReaderStatus(category, item, 1);
  SpeakText(text.GetString(), kGuideMode, kGuideFlag);
  SetReaderStatus(category, item, previous);
}

void CLxrView::DescribeParagraph() {
  ParagraphLayoutRecord record;
  record.mask = kMaskEveryField;
  // All fields are requested; each is compared with the paragraph memory, so only changes are
  // spoken.
  Edit(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
  ParagraphMemory& before = memory_.paragraph;
  CString text;
  if (record.alignment != before.alignment) {
    Join(text, record.alignment == kAlignLeft     ? kLeftAlign
               : record.alignment == kAlignCentre ? kCentreAlign
                                                  : kRightAlign);
  }
  if (record.lineGap != before.lineGap) {
    CString gap(kLineGapWord);
    gap += Tenths(record.lineGap);
    gap += kMillimetreWord;
    Join(text, gap.Bytes());
  }
  const auto indent = [&text](const char* word, int32_t now, int32_t was) {
    if (now == was) return;
    CString phrase(word);
    // A zero indent is spoken as kNoneWord; 3 goes through kColumnsForm.
    phrase += now != 0 ? Format(kColumnsForm, now) : std::string(kNoneWord);
    Join(text, phrase.Bytes());
  };
  indent(kFirstIndentWord, record.firstIndent, before.firstIndent);
  indent(kLeftIndentWord, record.leftIndent, before.leftIndent);
  indent(kRightIndentWord, record.rightIndent, before.rightIndent);
  // Memory is updated before anything is spoken, so a key press that cuts the speech still leaves
  // the memory up to date.
  before = {record.alignment,   record.lineGap,    record.paragraphGap,
            record.firstIndent, record.leftIndent, record.rightIndent};
  text = AfterCell(CellPhrase(), text);

  StopSpeech();
  if (KeyWaiting()) return;
  // The caret line is heard first if line-move reading is on, otherwise the caret character; the
  // paragraph changes follow only once the reader is silent and there is something to say.
  const bool spokeLine = SpeakCaretLine();
  if (!spokeLine && Engine() != nullptr)
    Engine()->FeedbackCommand(WPC_SPEAK_CARET_CHAR, kSpeakReading, nullptr);
  if (!WaitForSilence() || text.IsEmpty()) return;
  const auto [category, item] = kOwnSpeechStatus;
  const int previous = SetReaderStatus(category, item, 1);
  if (!spokeLine) platform::PlaySoundA(nullptr, nullptr, 0);
  SpeakText(text.GetString(), kGuideMode, kGuideFlag);
  SetReaderStatus(category, item, previous);
}

bool CLxrView::SpeakCaretLine() {
  const auto [category, item] = kLineMoveStatus;
  // With line-move reading off it speaks nothing and returns false, so DescribeParagraph speaks
  // the character instead.
  if (GetReaderStatus(category, item, 0) == 0) return false;
  std::array<char, kLineTextSize> line{};
  Edit(WPC_GET_LINE_FTEXT, static_cast<intptr_t>(line.size()),
       reinterpret_cast<intptr_t>(line.data()));
  const std::string_view lineText(line.data());
  // The unit from the caret on: a move by line puts the caret at the
  // start of what is to be heard.
  std::array<char, kLineTextSize> unit{};
  Edit(WPC_GET_UNIT_TEXT_2, static_cast<intptr_t>(unit.size()),
       reinterpret_cast<intptr_t>(unit.data()));
  const std::string_view unitText(unit.data());
  // A line that starts with a line end or a page break counts as empty. Otherwise only the unit
  // from the caret on is spoken, followed by the page-break word if the line ends in one; for an
  // empty line the unit text decides that word.
  if (!lineText.empty() && lineText.front() != '\r' && lineText.front() != '\f') {
    SpeakText(unit.data(), kGuideMode, kGuideFlag);
    if (lineText.back() == '\f') SpeakText(kPageBreakWord, kGuideMode, kGuideFlag);
  } else {
    SpeakText(kEmptyLineWord, kGuideMode, kGuideFlag);
    if (!unitText.empty() && unitText.back() == '\f')
      SpeakText(kPageBreakWord, kGuideMode, kGuideFlag);
  }
  return true;
}
