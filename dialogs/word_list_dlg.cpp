/*
 * Shows a modal list of the words registered for one keyboard layout, with reading, word and style
 * columns. m_items owns one WordItem per row; each row holds a pointer to its item as lParam and
 * gets its text through LVN_GETDISPINFO, so rows must be deleted before the items are freed, which
 * OnDestroy does in that order. Words come from the input method's enumeration, or from the
 * registered-word file in the user-data folder when that yields none. Column clicks, Shift+F1 and
 * a context menu re-sort the rows. OK copies the focused row into fields that GetSelection hands
 * back.
 */
#include "dialogs/word_list_dlg.h"

#include <algorithm>
#include <cstring>

#include "dialogs/dlg_control_support.h"
#include "dialogs/ime_word_dict.h"
#include "dialogs/press_ok.h"
#include "dialogs/reg_word_file.h"
#include "dialogs/user_data_folder.h"
#include "framework/message_decoders.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/list_view.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/sjis.h"
#include "platform/window.h"

namespace {

using platform::DWORD;
using platform::LPARAM;

// 単語が選択されていません
constexpr char kNoWordChosenMessage[] =
    "\x92\x50\x8C\xEA\x82\xAA\x91\x49\x91\xF0\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1";
// メニューオープン
constexpr char kMenuOpenSpeech[] =
    "\x83\x81\x83\x6A\x83\x85\x81\x5B\x83\x49\x81\x5B\x83\x76\x83\x93";
constexpr char kWordOrderSpeech[] = "\x8C\xEA\x8B\xE5\x8F\x87";     // 語句順
constexpr char kStyleOrderSpeech[] = "\x95\x69\x8E\x8C\x8F\x87";    // 品詞順
constexpr char kReadingOrderSpeech[] = "\x93\xC7\x82\xDD\x8F\x87";  // 読み順
// 並び順の切替(&I)\tShift + F1
constexpr char kSortMenuText[] = "\x95\xC0\x82\xD1\x8F\x87\x82\xCC\x90\xD8\x91\xD6(&I)\tShift + F1";

struct Column {
  const char* heading;
  // The column's share of the list's width, in tenths.
  int tenths;
};
// The tenths add up to kTenths (3 + 5 + 2), so the columns together span the list's client width.
constexpr Column kColumns[] = {
    {"\x93\xC7\x82\xDD", 3},  // 読み
    {"\x8C\xEA\x8B\xE5", 5},  // 語句
    {"\x95\x69\x8E\x8C", 2},  // 品詞
};
constexpr int kTenths = 10;
// These indices follow kColumns' order; any other subitem shows the style description.
constexpr int kReadingColumn = 0;
constexpr int kWordColumn = 1;

}  // namespace

const platform::DialogTemplate& WordListTemplate() {
  using namespace platform;
  // Function-local static, so the registered template outlives every Run call.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kWordListTemplateId),
      "登録単語の一覧",
      240,
      150,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kWordListViewId, kListViewClass,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_GROUP | WS_TABSTOP, "",
           8, 8, 224, 112},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "決定", 120, 128, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 178, 128, 54, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CWordListDlg, framework::CDialog)
  framework::OnNotifyCode(platform::LVN_GETDISPINFO, kWordListViewId, &CWordListDlg::OnGetDispInfo),
  framework::OnNotifyCode(platform::LVN_COLUMNCLICK, kWordListViewId, &CWordListDlg::OnColumnClick),
  framework::OnNotifyCode(platform::LVN_KEYDOWN, kWordListViewId, &CWordListDlg::OnListKeyDown),
  framework::OnCommandId(kWordListSortCommand, &CWordListDlg::OnSortCommand),
  framework::OnMessage<platform::WM_DESTROY>(&CWordListDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CWordListDlg::CWordListDlg()
    : CDialog(kWordListTemplateId) {}

CWordListDlg::~CWordListDlg() = default;

intptr_t CWordListDlg::Run(platform::HKL layout) {
  // The layout is stored before DoModal because OnInitDialog fills the list from it; -1 means the
  // template could not be registered.
  m_hKL = layout;
  if (!platform::RegisterDialogTemplate(WordListTemplate())) return -1;
  return DoModal();
}

int CWordListDlg::GetSelection(framework::CString& word, framework::CString& reading,
                               DWORD& style) const {
  // Returns 0 unless a word, a reading and a nonzero style were all captured, e.g. after Cancel,
  // since OnInitDialog clears them.
  if (m_strWord.IsEmpty() || m_strReading.IsEmpty() || m_nStyle == 0) return 0;
  word = m_strWord;
  reading = m_strReading;
  style = m_nStyle;
  return 1;
}

bool CWordListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A zero layout leaves the list empty; the selection fields are reset after filling so a
  // previous run's choice cannot be returned.
  if (m_hKL != 0) FillList();
  m_strReading.Empty();
  m_strWord.Empty();
  m_nStyle = 0;
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetListCtrlEnterHandler(kWordListViewId, PressOkButton, 0);
  return true;
}

// Enumeration callback with the dialog as data. Null strings become empty, and the row is appended
// at index m_items.size(). The item is kept only if the row was inserted; otherwise it is freed
// when the unique_ptr goes out of scope. Returns the number of items kept.
int CWordListDlg::AddItem(const char* reading, DWORD style, const char* word, void* data) {
  auto* dialog = static_cast<CWordListDlg*>(data);
  auto item = std::make_unique<WordItem>();
  item->reading = reading != nullptr ? reading : "";
  item->word = word != nullptr ? word : "";
  item->style = style;
  platform::LVITEMA entry;
  entry.mask = platform::LVIF_TEXT | platform::LVIF_PARAM;
  entry.iItem = static_cast<int32_t>(dialog->m_items.size());
  entry.pszText = platform::LPSTR_TEXTCALLBACK;
  entry.lParam = reinterpret_cast<LPARAM>(item.get());
  if (platform::SendMessage(dialog->List(), platform::LVM_INSERTITEM, 0,
                            reinterpret_cast<LPARAM>(&entry)) >= 0)
    dialog->m_items.push_back(std::move(item));
  return static_cast<int>(dialog->m_items.size());
}

void CWordListDlg::FillList() {
  platform::SendMessage(List(), platform::LVM_SETEXTENDEDLISTVIEWSTYLE,
                        platform::LVS_EX_FULLROWSELECT, platform::LVS_EX_FULLROWSELECT);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    std::string heading = kColumns[i].heading;
    platform::LVCOLUMNA column;
    column.mask = platform::LVCF_TEXT | platform::LVCF_WIDTH;
    // The heading is copied into a std::string because pszText takes a non-const pointer.
    column.pszText = heading.data();
    platform::SendMessage(List(), platform::LVM_INSERTCOLUMN, static_cast<platform::WPARAM>(i),
                          reinterpret_cast<LPARAM>(&column));
  }
  // Widths are set after all columns exist, from the client width at this point.
  SetColumnWidths();
  platform::ImmEnumRegisterWordA(m_hKL, AddItem, nullptr, 0, nullptr, this);
  if (m_items.empty()) {
    // The first call, with no buffer, returns the description's length; the second passes size + 1
    // so the terminator fits in the string's extra slot.
    std::string description(platform::ImmGetDescriptionA(m_hKL, nullptr, 0), '\0');
    platform::ImmGetDescriptionA(m_hKL, description.data(),
                                 static_cast<platform::UINT>(description.size() + 1));
    CRegWordFile file;
    file.SetFolder(UserDataFolder());
    // Fallback source: the registered-word file named by the description, read only when Open
    // returns nonzero.
    if (file.Open(description.c_str(), 0) != 0) file.Enumerate(AddItem, nullptr, 0, nullptr, this);
  }
  // With no rows there is nothing to describe or select.
  if (m_items.empty()) return;
  DescribeStyles();
  platform::LVITEMA first;
  // LVM_SETITEMSTATE with index 0 focuses and selects the first row.
  first.stateMask = platform::LVIS_FOCUSED | platform::LVIS_SELECTED;
  first.state = first.stateMask;
  platform::SendMessage(List(), platform::LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
  platform::RECT client{};
  platform::GetClientRect(List(), &client);
  int32_t columns = 0;
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    columns += static_cast<int32_t>(platform::SendMessage(List(), platform::LVM_GETCOLUMNWIDTH,
                                                          static_cast<platform::WPARAM>(i), 0));
  // If the columns' total width exceeds the client width measured after the rows were added, the
  // widths are recomputed from that client width.
  if (client.right - client.left < columns) SetColumnWidths();
}

// Integer shares of the client width, e.g. 400 gives 120, 200 and 80, while 333 gives 99, 166 and
// 66 (331 in all).
void CWordListDlg::SetColumnWidths() {
  platform::RECT client{};
  platform::GetClientRect(List(), &client);
  const int32_t width = client.right - client.left;
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    platform::SendMessage(List(), platform::LVM_SETCOLUMNWIDTH, static_cast<platform::WPARAM>(i),
                          width * kColumns[i].tenths / kTenths);
}

void CWordListDlg::DescribeStyles() {
  CImeWordDict dict;
  dict.Init(m_hKL);
  // Two-call pattern: the first call gets the style count, the second fills the buffer, and only
  // the first filled entries are searched.
  const int count = dict.GetStyles(0, nullptr);
  if (count <= 0) return;
  std::vector<platform::STYLEBUFA> styles(static_cast<size_t>(count));
  const int filled = dict.GetStyles(count, styles.data());
  for (const std::unique_ptr<WordItem>& item : m_items) {
    const auto found = std::find_if(
        styles.begin(), styles.begin() + filled,
        [&](const platform::STYLEBUFA& style) { return style.dwStyle == item->style; });
    if (found != styles.begin() + filled)
      std::memcpy(item->description, found->szDescription, sizeof(item->description));
  }
}

// Ignores requests that ask for no text or give no room. Otherwise it copies the length
// WholeCharacterPrefix returns for a limit of cchTextMax - 1, e.g. at most 4 bytes for a 5-byte
// buffer, and adds the terminator.
void CWordListDlg::OnGetDispInfo(platform::NMHDR* header, platform::LRESULT*) {
  auto* info = reinterpret_cast<platform::NMLVDISPINFOA*>(header);
  const auto* item = reinterpret_cast<const WordItem*>(info->item.lParam);
  if ((info->item.mask & platform::LVIF_TEXT) == 0 || item == nullptr ||
      info->item.pszText == nullptr || info->item.cchTextMax <= 0)
    return;
  const std::string text = info->item.iSubItem == kReadingColumn ? item->reading
                           : info->item.iSubItem == kWordColumn  ? item->word
                                                                 : std::string(item->description);
  const size_t kept =
      platform::WholeCharacterPrefix(text, static_cast<size_t>(info->item.cchTextMax) - 1);
  std::memcpy(info->item.pszText, text.data(), kept);
  info->item.pszText[kept] = '\0';
}

// Both lParams are WordItem pointers. The sort value holds a key under kSortKeyMask plus a
// direction bit; an unknown key compares equal, and descending negates the result.
int CWordListDlg::CompareItems(LPARAM first, LPARAM second, LPARAM sort) {
  const auto* a = reinterpret_cast<const WordItem*>(first);
  const auto* b = reinterpret_cast<const WordItem*>(second);
  const DWORD key = static_cast<DWORD>(sort);
  int order = 0;
  switch (key & kSortKeyMask) {
    case kSortByReading:
      order = CompareSortTexts(a->reading, b->reading);
      break;
    case kSortByWord:
      order = CompareSortTexts(a->word, b->word);
      break;
    case kSortByStyle:
      order = a->style < b->style ? -1 : a->style > b->style ? 1 : 0;
      break;
    default:
      break;
  }
  return (key & kSortDescending) != 0 ? -order : order;
}

bool CWordListDlg::Sort(DWORD key) {
  // Re-sorting by the key last sorted ascending flips to descending; any other case sorts
  // ascending. For example, clicking the reading column three times goes ascending, descending,
  // ascending.
  const bool descending = (m_nSortKey & kSortKeyMask) == key && (m_nSortKey & kSortAscending) != 0;
  const DWORD sort = key | (descending ? kSortDescending : kSortAscending);
  if (platform::SendMessage(List(), platform::LVM_SORTITEMS, sort,
                            reinterpret_cast<LPARAM>(&CompareItems)) == 0)
    return false;
  // The recorded key changes only when LVM_SORTITEMS succeeds; the focused row is then scrolled
  // back into view.
  m_nSortKey = sort;
  const platform::LRESULT focused = platform::SendMessage(
      List(), platform::LVM_GETNEXTITEM, static_cast<platform::WPARAM>(-1), platform::LVNI_FOCUSED);
  if (focused >= 0)
    platform::SendMessage(List(), platform::LVM_ENSUREVISIBLE,
                          static_cast<platform::WPARAM>(focused), 0);
  return true;
}

void CWordListDlg::OnColumnClick(platform::NMHDR* header, platform::LRESULT*) {
  const auto* click = reinterpret_cast<const platform::NMLISTVIEW*>(header);
  // Column 0 maps to kSortByReading, and later columns map to the following key values.
  Sort(static_cast<DWORD>(click->iSubItem) + kSortByReading);
}

void CWordListDlg::StepSort() {
  // Cycles reading, word, style, then back to reading; an unrecognised current key, such as none
  // yet, steps to reading. Because the key changes, each step sorts ascending.
  const DWORD column = m_nSortKey & kSortKeyMask;
  const DWORD next = column == kSortByReading ? kSortByWord
                     : column == kSortByWord  ? kSortByStyle
                                              : kSortByReading;
  const char* name = next == kSortByWord    ? kWordOrderSpeech
                     : next == kSortByStyle ? kStyleOrderSpeech
                                            : kReadingOrderSpeech;
  // The order's name is spoken only if the sort succeeded.
  if (Sort(next)) SpeakDialogTextIfReading(name, 0);
}

void CWordListDlg::OnSortCommand() { StepSort(); }

void CWordListDlg::OnListKeyDown(platform::NMHDR* header, platform::LRESULT*) {
  const auto* key = reinterpret_cast<const platform::NMLVKEYDOWN*>(header);
  if (key->wVKey == platform::VK_APPS) ShowSortMenu();
  // Shift is held when GetKeyState's result is negative (high bit set).
  if (key->wVKey == platform::VK_F1 && platform::GetKeyState(platform::VK_SHIFT) < 0) StepSort();
}

void CWordListDlg::ShowSortMenu() {
  // The menu needs a focused row to anchor to.
  const platform::LRESULT focused = platform::SendMessage(
      List(), platform::LVM_GETNEXTITEM, static_cast<platform::WPARAM>(-1), platform::LVNI_FOCUSED);
  if (focused < 0) return;
  platform::RECT bounds{};
  // LVM_GETITEMRECT reads the wanted rectangle kind from left, so LVIR_BOUNDS is placed there
  // before the call.
  bounds.left = platform::LVIR_BOUNDS;
  platform::SendMessage(List(), platform::LVM_GETITEMRECT, static_cast<platform::WPARAM>(focused),
                        reinterpret_cast<LPARAM>(&bounds));
  platform::POINT corner{bounds.left, bounds.top};
  // The row's top-left corner is converted to screen coordinates for TrackPopupMenu.
  platform::ClientToScreen(List(), &corner);
  SpeakDialogTextIfReading(kMenuOpenSpeech, 0);
  const platform::HMENU menu = platform::CreatePopupMenu();
  platform::AppendMenu(menu, platform::MF_STRING, kWordListSortCommand, kSortMenuText);
  // The sort command goes to this dialog's window and reaches OnSortCommand through the message
  // map; the menu is destroyed once tracking returns.
  platform::TrackPopupMenu(menu, platform::TPM_LEFTALIGN | platform::TPM_TOPALIGN, corner.x,
                           corner.y, 0, m_hWnd, nullptr);
  platform::DestroyMenu(menu);
}

void CWordListDlg::OnOK() {
  // The choice is the focused row, not the selected one; with no focused row an error is shown and
  // the dialog stays open.
  const platform::LRESULT focused = platform::SendMessage(
      List(), platform::LVM_GETNEXTITEM, static_cast<platform::WPARAM>(-1), platform::LVNI_FOCUSED);
  if (focused < 0) {
    GotoDlgCtrl(GetDlgItem(kWordListViewId));
    ShowDialogError(m_pSupport.get(), this, kWordListViewId, kNoWordChosenMessage,
                    kNoWordChosenMessage);
    return;
  }
  platform::LVITEMA entry;
  entry.mask = platform::LVIF_PARAM;
  entry.iItem = static_cast<int32_t>(focused);
  platform::SendMessage(List(), platform::LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&entry));
  // A row without an item pointer leaves the fields empty, so the dialog still closes with IDOK
  // but GetSelection returns 0.
  if (const auto* item = reinterpret_cast<const WordItem*>(entry.lParam); item != nullptr) {
    m_strReading = item->reading.c_str();
    m_strWord = item->word.c_str();
    m_nStyle = item->style;
  }
  EndDialog(platform::IDOK);
}

void CWordListDlg::OnDestroy() {
  m_pSupport.reset();
  // Rows are deleted before m_items frees the WordItems they point to; the layout is cleared, so
  // each new showing needs Run to set it again.
  platform::SendMessage(List(), platform::LVM_DELETEALLITEMS, 0, 0);
  m_items.clear();
  m_hKL = 0;
}
