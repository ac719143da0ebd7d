/*
 * Shows a list of document paths in a modal dialog and lets the user pick one, by keyboard or
 * mouse, with optional speech. AddEntry collects paths before Run. OnInitDialog builds a
 * two-column report list, name and location, whose items carry pointers to path copies held in
 * m_itemPaths; the list asks for their text and icons through LVN_GETDISPINFO. Column clicks,
 * Shift+F1 and the context menu sort by either column, Alt+F1 speaks the focused item's location,
 * and OnOK copies the focused path into m_strChosen.
 */
#include "dialogs/doc_list_dlg.h"

#include <cstring>

#include "dialogs/dlg_control_support.h"
#include "dialogs/press_ok.h"
#include "framework/message_decoders.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/list_view.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/paths.h"
#include "platform/shell_file_info.h"
#include "platform/sjis.h"
#include "platform/window.h"

namespace {

using platform::DWORD;
using platform::LPARAM;

// 名前が選択されていません
constexpr char kNoNameChosenMessage[] =
    "\x96\xBC\x91\x4F\x82\xAA\x91\x49\x91\xF0\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1";
// メニューオープン
constexpr char kMenuOpenSpeech[] =
    "\x83\x81\x83\x6A\x83\x85\x81\x5B\x83\x49\x81\x5B\x83\x76\x83\x93";
constexpr char kNameOrderSpeech[] = "\x96\xBC\x91\x4F\x8F\x87";  // 名前順
// ファイルの場所順
constexpr char kLocationOrderSpeech[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEA\x8F\x8A\x8F\x87";
// ファイルの場所の読み上げ(&P)\tAlt + F1
constexpr char kLocationMenuText[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEA\x8F\x8A\x82\xCC\x93\xC7\x82\xDD\x8F\xE3\x82"
    "\xB0(&P)\tAlt + F1";
// 並び順の切替(&I)\tShift + F1
constexpr char kSortMenuText[] = "\x95\xC0\x82\xD1\x8F\x87\x82\xCC\x90\xD8\x91\xD6(&I)\tShift + F1";

struct Column {
  const char* heading;
  // The column's share of the list's width, in hundredths.
  int hundredths;
};
// The shares add up to kHundredths, so the columns first fill the list; with a 400-pixel client
// area they are 140 and 260 pixels wide.
constexpr Column kColumns[] = {
    {"\x96\xBC\x91\x4F", 35},                                          // 名前
    {"\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEA\x8F\x8A", 65},  // ファイルの場所
};
constexpr int kHundredths = 100;
constexpr int kNameColumn = 0;
constexpr int kLocationColumn = 1;
// The name column keeps at least this much room beside it for the location.
constexpr int32_t kLocationRoom = 10;

// The system's small icons come by type name: "*" and the extension.
constexpr char kIconProbeName[] = "*.bmp";
constexpr char kTypePattern[] = "*";
// Paths without an extension get this type's icon.
constexpr char kUntypedExtension[] = ".TXT";
constexpr platform::UINT kTypeIconFlags =
    platform::SHGFI_SYSICONINDEX | platform::SHGFI_SMALLICON | platform::SHGFI_USEFILEATTRIBUTES;
// A folder of this length is the root, \, which keeps its separator.
constexpr size_t kRootFolderLength = 1;

// Splits a path into fixed-size parts with _splitpath; each member is NUL-terminated.
struct PathParts {
  char drive[platform::_MAX_DRIVE] = {};
  char folder[platform::_MAX_DIR] = {};
  char stem[platform::_MAX_FNAME] = {};
  char extension[platform::_MAX_EXT] = {};

  explicit PathParts(const std::string& path) {
    platform::_splitpath(path.c_str(), drive, folder, stem, extension);
  }
  std::string Name() const { return std::string(stem) + extension; }
  // The drive and folder as the path has them, the folder's "\" kept.
  std::string Location() const { return std::string(drive) + folder; }
  // As the list shows it and Alt+F1 says it: the folder as the user knows
  // it on the host, not by the program's drive letter, without the last
  // "\" unless it is the root's.
  std::string ShownLocation() const {
    std::string shown = Location();
    if (std::strlen(folder) > kRootFolderLength && platform::EndsWithSeparator(shown))
      shown.pop_back();
    return platform::UserPath(shown);
  }
};

// A null text gives an empty string; otherwise the text is cut to the prefix length
// WholeCharacterPrefix gives for size - 1 bytes.
std::string Fitted(const char* text, size_t size) {
  if (text == nullptr) return "";
  return std::string(text, platform::WholeCharacterPrefix(text, size - 1));
}

}  // namespace

const platform::DialogTemplate& DocListTemplate() {
  using namespace platform;
  // A function-local static, built on first use and then registered again on every Run.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kDocListTemplateId),
      "履歴読み込み",
      280,
      160,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kDocListViewId, kListViewClass,
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_GROUP | WS_TABSTOP, "",
           8, 8, 264, 122},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "読込 実行", 160, 138, 54,
           14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 218, 138, 54, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CDocListDlg, framework::CDialog)
  framework::OnNotifyCode(platform::LVN_GETDISPINFO, kDocListViewId, &CDocListDlg::OnGetDispInfo),
  framework::OnNotifyCode(platform::LVN_COLUMNCLICK, kDocListViewId, &CDocListDlg::OnColumnClick),
  framework::OnNotifyCode(platform::LVN_KEYDOWN, kDocListViewId, &CDocListDlg::OnListKeyDown),
  framework::OnNotifyCode(platform::NM_DBLCLK, kDocListViewId, &CDocListDlg::OnDoubleClick),
  framework::OnCommandId(kDocListLocationCommand, &CDocListDlg::OnLocationCommand),
  framework::OnCommandId(kDocListSortCommand, &CDocListDlg::OnSortCommand),
  framework::OnMessage<platform::WM_DESTROY>(&CDocListDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CDocListDlg::CDocListDlg(const char* title, const char* okText, framework::CWnd* parent)
    : CDialog(kDocListTemplateId, parent),
      m_strTitle(Fitted(title, kDocListTitleSize)),
      m_strOkText(Fitted(okText, kDocListOkTextSize)) {}

CDocListDlg::~CDocListDlg() = default;

// A null path clears the list; any other path is appended, duplicates and empty ones included, and
// the new count is returned. Empty paths are skipped when the list is filled.
int CDocListDlg::AddEntry(const char* path) {
  if (path == nullptr)
    m_paths.RemoveAll();
  else
    m_paths.AddTail(framework::CString(path));
  return m_paths.GetCount();
}

intptr_t CDocListDlg::Run() {
  // Gives -1 when the template cannot be registered; otherwise gives the modal result, with the
  // main window's input method closed meanwhile.
  if (!platform::RegisterDialogTemplate(DocListTemplate())) return -1;
  return DoModalWithMainIme(*this, 0);
}

bool CDocListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strTitle.empty()) SetWindowText(m_strTitle.c_str());
  if (!m_strOkText.empty()) platform::SetDlgItemText(m_hWnd, platform::IDOK, m_strOkText.c_str());
  // Columns come before items, and items before FitColumns, whose autosize measures the items'
  // text.
  SetUpColumns();
  FillList();
  FitColumns();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetListCtrlEnterHandler(kDocListViewId, PressOkButton, 0);
  m_strChosen.Empty();
  // A sort key of 0 carries no kSortAscending bit, so the first sort of any column is ascending.
  m_nSortKey = 0;
  return true;
}

void CDocListDlg::SetUpColumns() {
  // Full-row selection lets a click anywhere on a row select it.
  platform::SendMessage(List(), platform::LVM_SETEXTENDEDLISTVIEWSTYLE,
                        platform::LVS_EX_FULLROWSELECT, platform::LVS_EX_FULLROWSELECT);
  platform::RECT client{};
  platform::GetClientRect(List(), &client);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    std::string heading = kColumns[i].heading;
    platform::LVCOLUMNA column;
    column.mask = platform::LVCF_FMT | platform::LVCF_TEXT | platform::LVCF_WIDTH;
    column.fmt = platform::LVCFMT_LEFT;
    column.cx = client.Width() * kColumns[i].hundredths / kHundredths;
    column.pszText = heading.data();
    platform::SendMessage(List(), platform::LVM_INSERTCOLUMN, static_cast<platform::WPARAM>(i),
                          reinterpret_cast<LPARAM>(&column));
  }
  platform::SHFILEINFOA info;
  // With SHGFI_SYSICONINDEX the call returns the handle of the system image list, from which the
  // list shows its small icons.
  const auto images =
      platform::SHGetFileInfo(kIconProbeName, 0, &info, sizeof(info), kTypeIconFlags);
  platform::SendMessage(List(), platform::LVM_SETIMAGELIST, platform::LVSIL_SMALL,
                        static_cast<LPARAM>(images));
}

void CDocListDlg::FillList() {
  // Rebuilt from scratch: the items go before their strings, so no item is left pointing at a
  // freed path.
  platform::SendMessage(List(), platform::LVM_DELETEALLITEMS, 0, 0);
  m_itemPaths.clear();
  for (framework::POSITION at = m_paths.GetHeadPosition(); at != nullptr;) {
    const framework::CString& path = m_paths.GetNext(at);
    if (path.IsEmpty()) continue;
    auto copy = std::make_unique<std::string>(path.GetString());
    platform::LVITEMA entry;
    entry.mask = platform::LVIF_TEXT | platform::LVIF_IMAGE | platform::LVIF_PARAM;
    // Items go at the end, so a refused item leaves no gap; its copy is freed when the loop moves
    // on.
    entry.iItem = static_cast<int32_t>(m_itemPaths.size());
    // Text and image are asked for later through LVN_GETDISPINFO; only the path pointer is stored.
    entry.pszText = platform::LPSTR_TEXTCALLBACK;
    entry.iImage = platform::I_IMAGECALLBACK;
    entry.lParam = reinterpret_cast<LPARAM>(copy.get());
    if (platform::SendMessage(List(), platform::LVM_INSERTITEM, 0,
                              reinterpret_cast<LPARAM>(&entry)) >= 0)
      m_itemPaths.push_back(std::move(copy));
  }
  if (m_itemPaths.empty()) return;
  // The first item is focused and selected, so OK works without a click; wParam 0 names item 0.
  platform::LVITEMA first;
  first.stateMask = platform::LVIS_FOCUSED | platform::LVIS_SELECTED;
  first.state = first.stateMask;
  platform::SendMessage(List(), platform::LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
}

// The names as wide as they need; the location takes the rest while there
// is room for it, else as wide as it needs too.
void CDocListDlg::FitColumns() {
  platform::RECT client{};
  platform::GetClientRect(List(), &client);
  platform::SendMessage(List(), platform::LVM_SETCOLUMNWIDTH, kNameColumn,
                        platform::LVSCW_AUTOSIZE);
  const auto nameWidth = static_cast<int32_t>(
      platform::SendMessage(List(), platform::LVM_GETCOLUMNWIDTH, kNameColumn, 0));
  // For example, with a client width of 400 and names 150 wide, 160 is less than 400, so the
  // location gets 250. With names 395 wide, 405 is not less, so the location autosizes instead.
  const int32_t rest = client.Width() - nameWidth;
  platform::SendMessage(List(), platform::LVM_SETCOLUMNWIDTH, kLocationColumn,
                        nameWidth + kLocationRoom < client.Width()
                            ? static_cast<LPARAM>(rest)
                            : static_cast<LPARAM>(platform::LVSCW_AUTOSIZE));
}

void CDocListDlg::OnGetDispInfo(platform::NMHDR* header, platform::LRESULT*) {
  // Called for each visible cell; the path is split again on every call.
  auto* info = reinterpret_cast<platform::NMLVDISPINFOA*>(header);
  const auto* path = reinterpret_cast<const std::string*>(info->item.lParam);
  if (path == nullptr) return;
  const PathParts parts(*path);
  if ((info->item.mask & platform::LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
      info->item.cchTextMax > 0) {
    const std::string text =
        info->item.iSubItem == kLocationColumn ? parts.ShownLocation() : parts.Name();
    // The text is cut to the prefix WholeCharacterPrefix allows within cchTextMax - 1 bytes, and
    // then terminated.
    const size_t kept =
        platform::WholeCharacterPrefix(text, static_cast<size_t>(info->item.cchTextMax) - 1);
    std::memcpy(info->item.pszText, text.data(), kept);
    info->item.pszText[kept] = '\0';
  }
  if ((info->item.mask & platform::LVIF_IMAGE) != 0) {
    // The icon is chosen by extension alone: a.doc asks for *.doc, and a path without an extension
    // asks for *.TXT.
    const std::string type = std::string(kTypePattern) +
                             (parts.extension[0] != '\0' ? parts.extension : kUntypedExtension);
    platform::SHFILEINFOA icon;
    platform::SHGetFileInfo(type.c_str(), platform::FILE_ATTRIBUTE_NORMAL, &icon, sizeof(icon),
                            kTypeIconFlags);
    info->item.iImage = icon.iIcon;
  }
}

// The lParams are the items' path pointers. The sort value holds the column in kSortKeyMask and
// the direction in kSortDescending; an unknown column or a null path compares as equal.
int CDocListDlg::CompareItems(LPARAM first, LPARAM second, LPARAM sort) {
  const auto* a = reinterpret_cast<const std::string*>(first);
  const auto* b = reinterpret_cast<const std::string*>(second);
  if (a == nullptr || b == nullptr) return 0;
  const auto key = static_cast<DWORD>(sort);
  const PathParts left(*a);
  const PathParts right(*b);
  int order = 0;
  switch (key & kSortKeyMask) {
    case kSortByName:
      order = CompareSortTexts(left.Name(), right.Name());
      break;
    case kSortByLocation:
      order = CompareSortTexts(left.Location(), right.Location());
      break;
    default:
      break;
  }
  return (key & kSortDescending) != 0 ? -order : order;
}

bool CDocListDlg::Sort(DWORD column) {
  // Descending only when the last sort was on this column and carried kSortAscending; anything
  // else sorts ascending.
  const bool descending =
      (m_nSortKey & kSortKeyMask) == column && (m_nSortKey & kSortAscending) != 0;
  const DWORD sort = column | (descending ? kSortDescending : kSortAscending);
  if (platform::SendMessage(List(), platform::LVM_SORTITEMS, sort,
                            reinterpret_cast<LPARAM>(&CompareItems)) == 0)
    return false;
  // The key is kept only after the list reports success, so a failed sort leaves the next click's
  // direction unchanged.
  m_nSortKey = sort;
  const int focused = FocusedItem();
  // The focused row is scrolled back into view, since sorting moves it.
  if (focused >= 0)
    platform::SendMessage(List(), platform::LVM_ENSUREVISIBLE,
                          static_cast<platform::WPARAM>(focused), 0);
  return true;
}

void CDocListDlg::SwitchSort() {
  // Sorts by the column other than the current key's and, when the reader is on, speaks the new
  // order.
  const bool byName = (m_nSortKey & kSortKeyMask) == kSortByName;
  if (Sort(byName ? kSortByLocation : kSortByName))
    SpeakDialogTextIfReading(byName ? kLocationOrderSpeech : kNameOrderSpeech, 0);
}

void CDocListDlg::OnColumnClick(platform::NMHDR* header, platform::LRESULT*) {
  const auto* click = reinterpret_cast<const platform::NMLISTVIEW*>(header);
  // Any column other than the location column sorts by name.
  Sort(click->iSubItem == kLocationColumn ? kSortByLocation : kSortByName);
}

int CDocListDlg::FocusedItem() const {
  // A start of -1 searches from the first item; -1 comes back when no item has the focus.
  return static_cast<int>(platform::SendMessage(List(), platform::LVM_GETNEXTITEM,
                                                static_cast<platform::WPARAM>(-1),
                                                platform::LVNI_FOCUSED));
}

void CDocListDlg::SpeakLocation() {
  const int focused = FocusedItem();
  if (focused < 0) return;
  platform::LVITEMA entry;
  entry.mask = platform::LVIF_PARAM;
  entry.iItem = focused;
  platform::SendMessage(List(), platform::LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&entry));
  const auto* path = reinterpret_cast<const std::string*>(entry.lParam);
  if (path == nullptr) return;
  const std::string location = PathParts(*path).ShownLocation();
  // Spoken as the list shows it, through UserPath, and only when the reader is on.
  if (!location.empty()) SpeakDialogTextIfReading(location.c_str(), 1);
}

void CDocListDlg::OnListKeyDown(platform::NMHDR* header, platform::LRESULT*) {
  const auto* key = reinterpret_cast<const platform::NMLVKEYDOWN*>(header);
  if (key->wVKey == platform::VK_APPS) {
    ShowMenu();
  } else if (key->wVKey == platform::VK_F1) {
    // GetKeyState is negative while the key is down; Alt is tested first, so Alt+Shift+F1 speaks
    // the location.
    if (platform::GetKeyState(platform::VK_MENU) < 0)
      SpeakLocation();
    else if (platform::GetKeyState(platform::VK_SHIFT) < 0)
      SwitchSort();
  }
}

void CDocListDlg::ShowMenu() {
  const int focused = FocusedItem();
  if (focused < 0) return;
  platform::RECT bounds{};
  // LVM_GETITEMRECT reads the kind of rectangle from left on input.
  bounds.left = platform::LVIR_BOUNDS;
  platform::SendMessage(List(), platform::LVM_GETITEMRECT, static_cast<platform::WPARAM>(focused),
                        reinterpret_cast<LPARAM>(&bounds));
  platform::POINT corner{bounds.left, bounds.top};
  platform::ClientToScreen(List(), &corner);
  SpeakDialogTextIfReading(kMenuOpenSpeech, 0);
  const platform::HMENU menu = platform::CreatePopupMenu();
  platform::AppendMenu(menu, platform::MF_STRING, kDocListLocationCommand, kLocationMenuText);
  platform::AppendMenu(menu, platform::MF_STRING, kDocListSortCommand, kSortMenuText);
  // Without TPM_RETURNCMD the chosen command comes to the dialog as WM_COMMAND and reaches
  // OnLocationCommand or OnSortCommand.
  platform::TrackPopupMenu(menu, platform::TPM_LEFTALIGN | platform::TPM_TOPALIGN, corner.x,
                           corner.y, 0, m_hWnd, nullptr);
  // The menu is destroyed each time, and a new one is built on the next Apps key.
  platform::DestroyMenu(menu);
}

void CDocListDlg::OnLocationCommand() { SpeakLocation(); }

void CDocListDlg::OnSortCommand() { SwitchSort(); }

void CDocListDlg::OnDoubleClick(platform::NMHDR*, platform::LRESULT*) { PostOkCommand(m_hWnd); }

void CDocListDlg::OnOK() {
  const int focused = FocusedItem();
  // With no focused item, focus moves to the list, and the error is shown there and spoken with
  // the same text.
  if (focused < 0) {
    GotoDlgCtrl(GetDlgItem(kDocListViewId));
    ShowDialogError(m_pSupport.get(), this, kDocListViewId, kNoNameChosenMessage,
                    kNoNameChosenMessage);
    return;
  }
  platform::LVITEMA entry;
  entry.mask = platform::LVIF_PARAM;
  entry.iItem = focused;
  platform::SendMessage(List(), platform::LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&entry));
  const auto* path = reinterpret_cast<const std::string*>(entry.lParam);
  if (path == nullptr) return;
  m_strChosen = path->c_str();
  // The item lets go of its path: the dialog keeps the chosen one.
  entry.lParam = 0;
  platform::SendMessage(List(), platform::LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&entry));
  EndDialog(platform::IDOK);
}

void CDocListDlg::OnDestroy() {
  // The support goes first and gives the list view back before its items are removed.
  m_pSupport.reset();
  // Items are deleted before m_itemPaths frees the paths they point at.
  platform::SendMessage(List(), platform::LVM_DELETEALLITEMS, 0, 0);
  m_itemPaths.clear();
  // The image list is the system's: it is only let go of.
  platform::SendMessage(List(), platform::LVM_SETIMAGELIST, platform::LVSIL_SMALL, 0);
}
