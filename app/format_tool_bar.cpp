/*
 * Builds the format toolbar's three drop-down lists (character size, font name, font size) in
 * slots cut from its buttons, and keeps them in step with the main frame. All three share
 * CFormatCombo, which sizes the dropped list and sets the list font. On a confirmed choice it
 * returns focus to the main frame and posts the combo's control ID to it as a WM_COMMAND. The font
 * name list is owner-drawn: its items carry no text, and each item's text comes from a short head
 * list rebuilt at each drop-down followed by the installed TrueType faces. LoadAndCreateCombos
 * loads the buttons first, since the combos take their places.
 */
#include "app/format_tool_bar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "app/app_ids.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "engine/doc_style.h"
#include "engine/wp_commands.h"
#include "framework/dc.h"
#include "framework/main_window.h"
#include "framework/message_decoders.h"
#include "platform/control_notify.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/paint.h"
#include "platform/system_info.h"

using framework::CComboBox;
using framework::CToolBar;
using platform::RECT;
using platform::UINT;

IMPLEMENT_DYNAMIC(CFormatCombo, CComboBox)
IMPLEMENT_DYNAMIC(CCharSizeCombo, CFormatCombo)
IMPLEMENT_DYNAMIC(CFontSizeCombo, CFormatCombo)
IMPLEMENT_DYNAMIC(CFontNameCombo, CFormatCombo)
IMPLEMENT_DYNAMIC(CFormatToolBar, CToolBar)

namespace {

constexpr char kComboFace[] =
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ Ｐゴシック
// Point size of the list font in tenths, as its name says CreatePointFont receives it.
constexpr int32_t kComboPointTenths = 100;
// Height every combo slot is cut down to, and so also each list item's height.
constexpr int32_t kSlotHeight = 16;
constexpr int32_t kCharSizeWidth = 50;
constexpr int32_t kFontNameWidth = 150;
constexpr int32_t kFontSizeWidth = 50;
// Slot heights the font lists drop below their field.
constexpr int kFontRowsDropped = 10;
constexpr int32_t kTextIndent = 4;
constexpr int kTenthsPerPoint = 10;
constexpr char kStandardMark[] = "\x81\x69\x95\x57\x8F\x80\x81\x6A";  // （標準）

// Tenths of a point.
constexpr std::array<int32_t, 17> kFontSizes{80,  90,  100, 105, 110, 120, 140, 160, 180,
                                             200, 220, 240, 260, 280, 360, 480, 720};

// Null when there is no main window or it is not a CMainFrame; every caller here checks for that.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(framework::AfxGetMainWnd()); }

// Keeps a face only when it is TrueType, its name does not begin with the vertical-face prefix,
// and its character set is ANSI or Shift-JIS.
bool IsTrueTypeListed(const platform::LOGFONTA& font, uint32_t fontType) {
  return (fontType & platform::TRUETYPE_FONTTYPE) != 0 &&
         font.lfFaceName[0] != platform::kVerticalFacePrefix &&
         (font.lfCharSet == platform::ANSI_CHARSET || font.lfCharSet == platform::SHIFTJIS_CHARSET);
}

}  // namespace

// Face of the style applied in the active document, or empty when there is no main frame, document
// or engine; strnlen stops at the end of the fixed buffer even when the name fills it without a
// terminator.
std::string ActiveDocumentFace() {
  CMainFrame* frame = MainFrame();
  CLxrDoc* document = frame != nullptr ? frame->GetActiveLxrDoc() : nullptr;
  if (document == nullptr || document->GetEngine() == nullptr) return {};
  DocStyle style;
  document->GetEngine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  return std::string(style.face, strnlen(style.face, sizeof(style.face)));
}

// ---- What the three lists share

// clang-format off
BEGIN_MESSAGE_MAP(CFormatCombo, CComboBox)
  framework::OnReflectedCommand(platform::CBN_DROPDOWN, &CFormatCombo::OnDropDown),
  framework::OnReflectedCommand(platform::CBN_SELENDOK, &CFormatCombo::OnSelEndOk),
  framework::OnReflectedCommand(platform::CBN_SELENDCANCEL, &CFormatCombo::OnSelEndCancel),
END_MESSAGE_MAP()
    // clang-format on

    bool CFormatCombo::CreateCombo(platform::DWORD extraStyle, const RECT& slot, int droppedRows,
                                   framework::CWnd* parent, UINT id) {
  const int32_t height = slot.Height();
  // The rectangle given to Create includes the dropped list: with a 16-high slot and 10 rows it
  // reaches 16 × 11 = 176 below the slot's top.
  const RECT dropped{slot.left, slot.top, slot.right, slot.top + height * (1 + droppedRows)};
  // The dropped list scrolls by itself when it holds more than it shows.
  const platform::DWORD style =
      platform::WS_CHILD | platform::WS_VISIBLE | platform::CBS_DROPDOWNLIST | extraStyle;
  if (!CComboBox::Create(style, dropped, parent, id)) return false;
  // If the font cannot be made, the list keeps its default font and creation still succeeds.
  if (font_.CreatePointFont(kComboPointTenths, kComboFace))
    SendMessage(platform::WM_SETFONT, reinterpret_cast<platform::WPARAM>(font_.GetSafeHandle()), 0);
  // List items are made exactly as tall as the slot.
  SetItemHeight(0, height);
  return true;
}

void CFormatCombo::OnDropDown() {
  // Marks the drop-down as open, so a cancel that follows is acted on.
  state_ = kComboDropping;
  PrepareDropDown();
}

void CFormatCombo::OnSelEndOk() {
  // A choice is posted once; another SELENDOK before the next drop-down resets the state is
  // ignored.
  if (state_ == kComboSent) return;
  state_ = kComboSent;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  platform::SetFocus(frame->m_hWnd);
  // The main frame receives the choice as the command with this combo's control ID, with lParam
  // zero.
  frame->PostMessage(platform::WM_COMMAND, static_cast<platform::WPARAM>(GetDlgCtrlID()), 0);
}

void CFormatCombo::OnSelEndCancel() {
  // A cancel counts only straight after a drop-down; once a choice has been sent or a cancel
  // handled, it is ignored.
  if (state_ != kComboDropping) return;
  state_ = kComboCancelled;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  platform::SetFocus(frame->m_hWnd);
  // After a cancel the frame gets the focus back and is asked to update the format bar.
  frame->UpdateFormatBar();
}

// ---- Character size

bool CCharSizeCombo::CreateOn(const RECT& slot, framework::CWnd* parent, UINT id) {
  // Rows are added in table order, so item positions follow kCharSizeTable.
  if (!CreateCombo(0, slot, kCharSizeRowCount, parent, id)) return false;
  for (const CharSizeRow& row : kCharSizeTable) AddString(row.name);
  return true;
}

void CCharSizeCombo::Select(int index) {
  // An index outside the table falls back to row 0.
  const int row = index >= 0 && index < kCharSizeRowCount ? index : 0;
  const std::string_view name = kCharSizeTable[static_cast<size_t>(row)].name;
  for (int32_t item = 0; item < GetCount(); ++item) {
    // Matched by name, not by position; if no item has the name, item 0 is selected.
    if (GetLBText(item) == name) {
      SetCurSel(item);
      return;
    }
  }
  SetCurSel(0);
}

// ---- Font size

std::string CFontSizeCombo::SizeText(int32_t tenths) {
  std::array<char, 24> text{};
  // Whole points print without a fraction: 80 gives "8", while 105 gives "10.5".
  if (tenths % kTenthsPerPoint == 0) {
    std::snprintf(text.data(), text.size(), "%d", tenths / kTenthsPerPoint);
  } else {
    std::snprintf(text.data(), text.size(), "%d.%d", tenths / kTenthsPerPoint,
                  tenths % kTenthsPerPoint);
  }
  return text.data();
}

bool CFontSizeCombo::CreateOn(const RECT& slot, framework::CWnd* parent, UINT id) {
  if (!CreateCombo(0, slot, kFontRowsDropped, parent, id)) return false;
  for (const int32_t size : kFontSizes) {
    const int32_t item = AddString(SizeText(size).c_str());
    // Each item's data holds its size in tenths, which GetSize returns.
    SetItemData(item, static_cast<uintptr_t>(size));
  }
  return true;
}

void CFontSizeCombo::Select(int32_t tenths) {
  const std::string text = SizeText(tenths);
  for (int32_t item = 0; item < GetCount(); ++item) {
    if (GetLBText(item) == text) {
      SetCurSel(item);
      return;
    }
  }
  // A size not yet listed is added as a new item and selected, e.g. 130 adds "13"; if adding
  // fails, the selection is left as it was.
  const int32_t added = AddString(text.c_str());
  if (added < 0) return;
  SetItemData(added, static_cast<uintptr_t>(tenths));
  SetCurSel(added);
}

int32_t CFontSizeCombo::GetSize() const {
  const int32_t item = GetCurSel();
  // Zero when nothing is selected.
  return item < 0 ? 0 : static_cast<int32_t>(GetItemData(item));
}

// ---- Font name

// clang-format off
BEGIN_MESSAGE_MAP(CFontNameCombo, CFormatCombo)
  framework::OnReflected<platform::WM_DRAWITEM>(&CFontNameCombo::DrawItem),
END_MESSAGE_MAP()
    // clang-format on

    bool CFontNameCombo::CreateOn(const RECT& slot, framework::CWnd* parent, UINT id) {
  if (!CreateCombo(platform::CBS_OWNERDRAWFIXED, slot, kFontRowsDropped, parent, id)) return false;
  platform::LOGFONTA filter;
  filter.lfCharSet = platform::DEFAULT_CHARSET;
  const platform::HDC dc = platform::GetDC(m_hWnd);
  // Enumerates families in every character set and appends each face that passes IsTrueTypeListed
  // to faces_; the callback returns 1 so enumeration goes on.
  platform::EnumFontFamiliesExA(
      dc, filter,
      [this](const platform::LOGFONTA& font, const platform::TEXTMETRICA&, uint32_t fontType) {
        if (IsTrueTypeListed(font, fontType))
          faces_.emplace_back(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
        return 1;
      });
  platform::ReleaseDC(m_hWnd, dc);
  // Fills the list from head_ and the faces just gathered.
  Refill();
  return true;
}

// Indexes run through head_ first and then faces_; a negative or too-large index gives an empty
// string.
std::string CFontNameCombo::ItemText(int index) const {
  if (index < 0) return {};
  const auto at = static_cast<size_t>(index);
  if (at < head_.size()) return head_[at];
  return at - head_.size() < faces_.size() ? faces_[at - head_.size()] : std::string();
}

std::string CFontNameCombo::DisplayText(int index) const {
  std::string text = ItemText(index);
  CMainFrame* frame = MainFrame();
  // The standard mark is appended only when a document is active and the item is that document's
  // applied face.
  if (!text.empty() && frame != nullptr && frame->GetActiveLxrDoc() != nullptr &&
      text == ActiveDocumentFace())
    text += kStandardMark;
  return text;
}

std::string CFontNameCombo::GetFaceText() const { return ItemText(GetCurSel()); }

// Returns the first matching index over head_ then faces_, or -1 when none matches.
int CFontNameCombo::FindItem(const std::string& face) const {
  const int count = static_cast<int>(head_.size() + faces_.size());
  for (int item = 0; item < count; ++item)
    if (ItemText(item) == face) return item;
  return -1;
}

void CFontNameCombo::Refill() {
  ResetContent();
  // The items hold no text of their own: each one's data is its index.
  const size_t count = head_.size() + faces_.size();
  for (size_t item = 0; item < count; ++item)
    SendMessage(platform::CB_ADDSTRING, 0, static_cast<platform::LPARAM>(item));
}

void CFontNameCombo::Select(const char* face) {
  const std::string wanted = face != nullptr ? face : "";
  // Nothing changes when the face is already the current one.
  if (wanted == GetFaceText()) return;
  const int found = FindItem(wanted);
  if (found >= 0) {
    SetCurSel(found);
    return;
  }
  // An unknown face goes to the front of head_ and becomes item 0, and head_ keeps it until the
  // next drop-down rebuilds the head.
  head_.insert(head_.begin(), wanted);
  Refill();
  SetCurSel(0);
}

// Rebuilds the head from the current face, the settings' font dialog text and the active
// document's face, in that order, dropping empties and duplicates; when all three are the same
// face the head holds one entry.
void CFontNameCombo::PrepareDropDown() {
  std::vector<std::string> head;
  const auto add = [&head](const std::string& face) {
    if (!face.empty() && std::find(head.begin(), head.end(), face) == head.end())
      head.push_back(face);
  };
  add(GetFaceText());
  if (CLxrApp* app = GetLxrApp()) add(std::string(app->GetSettings().fontDialogText.View()));
  add(ActiveDocumentFace());
  head_ = std::move(head);
  Refill();
  // Item 0 is the face that was current before the drop-down, whenever that face was non-empty.
  SetCurSel(0);
}

void CFontNameCombo::DrawItem(platform::DRAWITEMSTRUCT* item) {
  framework::CDC dc(item->hDC);
  const RECT& box = item->rcItem;
  const bool selected = (item->itemState & platform::ODS_SELECTED) != 0;
  const bool inField = (item->itemState & platform::ODS_COMBOBOXEDIT) != 0;
  dc.FillSolidRect(box, platform::GetSysColor(platform::COLOR_WINDOW));
  const int index = static_cast<int>(item->itemID);
  const std::string text = DisplayText(index);
  // An empty item, including itemID -1 when nothing is selected, is left filled with the plain
  // window colour.
  if (text.empty()) return;
  if (font_.GetSafeHandle() != nullptr) dc.SelectObject(font_.GetSafeHandle());
  dc.SetBkMode(platform::TRANSPARENT);
  dc.SetTextColor(platform::GetSysColor((item->itemState & platform::ODS_DISABLED) != 0
                                            ? platform::COLOR_GRAYTEXT
                                            : platform::COLOR_WINDOWTEXT));
  platform::TEXTMETRICA metrics;
  // Without metrics the text is placed as if it were zero high, so its top sits at the item's
  // vertical middle.
  const int32_t textHeight = dc.GetTextMetrics(&metrics) ? metrics.tmHeight : 0;
  dc.ExtTextOut(box.left + kTextIndent, box.top + (box.Height() - textHeight) / 2,
                platform::ETO_CLIPPED, &box, text.c_str(), static_cast<int32_t>(text.size()),
                nullptr);
  // The full list starts under a line.
  if (!inField && static_cast<size_t>(index) == head_.size())
    dc.InvertRect(RECT{box.left, box.top, box.right, box.top + 1});
  if (selected) {
    // Selection is shown by inverting the whole item over the text and separator, plus a focus
    // rectangle.
    dc.InvertRect(box);
    platform::DrawFocusRect(item->hDC, box);
  }
}

// ---- The toolbar

bool CFormatToolBar::MakeSlot(UINT id, int32_t width, RECT* slot) {
  // The combo's slot is its button in the loaded resource; without such a button there is no slot.
  const int index = CommandToIndex(id);
  if (index < 0) return false;
  // Turns the button into a separator of the given width to make room for the combo, then reads
  // its rectangle.
  SetButtonInfo(index, 0, framework::TBBS_SEPARATOR, width);
  GetItemRect(index, slot);
  // The bottom is reset to the fixed slot height whatever height the toolbar gives its buttons.
  slot->bottom = slot->top + kSlotHeight;
  return true;
}

bool CFormatToolBar::LoadAndCreateCombos(UINT resourceId) {
  // Stops at the first failing step, so the combos after it are not created.
  if (!LoadToolBar(resourceId)) return false;
  RECT slot;
  return MakeSlot(app_ids::ID_FORMAT_CHAR_SIZE_COMBO, kCharSizeWidth, &slot) &&
         charSize_.CreateOn(slot, this, app_ids::ID_FORMAT_CHAR_SIZE_COMBO) &&
         MakeSlot(app_ids::ID_FORMAT_FONT_NAME_COMBO, kFontNameWidth, &slot) &&
         fontName_.CreateOn(slot, this, app_ids::ID_FORMAT_FONT_NAME_COMBO) &&
         MakeSlot(app_ids::ID_FORMAT_FONT_SIZE_COMBO, kFontSizeWidth, &slot) &&
         fontSize_.CreateOn(slot, this, app_ids::ID_FORMAT_FONT_SIZE_COMBO);
}
