/*
 * Runs a modal dialog listing the stored page styles followed by the fixed kFactoryItem and
 * kNewItem entries, and reports through Run whether the caller should load or register a style.
 * OnInitDialog loads a CPageStyleList from the user data folder and fills the list box;
 * OnSelectionChange then enables buttons from the selection and whether the file was readable.
 * OnOK and OnRegister set m_strChosen or m_nSpecial before ending the dialog, and after Run the
 * caller acts through LoadChosen, OverwriteChosen or AddNew. Deletions take effect inside the
 * dialog, and the destructor saves any changes.
 */
#include "dialogs/page_style_store_dlg.h"

#include <cstdio>
#include <string>

#include "dialogs/dlg_control_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/user_data_folder.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::WPARAM;

// A delete question longer than this is cut short by snprintf.
constexpr size_t kMessageBytes = 200;

// 出荷時の設定
constexpr char kFactoryItem[] = "\x8Fo\x89\xD7\x8E\x9E\x82\xCC\x90\xDD\x92\xE8";
// 新しい設定を作成する
constexpr char kNewItem[] =
    "\x90V\x82\xB5\x82\xA2\x90\xDD\x92\xE8\x82\xF0\x8D\xEC\x90\xAC\x82\xB7\x82\xE9";
//  へ現在のページ設定を上書きします。よろしいですか？
constexpr char kOverwriteQuestion[] =
    " \x82\xD6\x8C\xBB\x8D\xDD\x82\xCC\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xF0\x8F\xE3\x8F\x91\x82"
    "\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9"
    "\x81H";
// ページ設定の登録
constexpr char kRegisterCaption[] = "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCC\x93o\x98^";
// %s を削除します。よろしいですか？
constexpr char kDeleteQuestionFormat[] =
    "%s \x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xE6\x82\xEB\x82\xB5\x82\xA2"
    "\x82\xC5\x82\xB7\x82\xA9\x81H";
// ページ設定の削除
constexpr char kDeleteCaption[] = "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCC\x8D\xED\x8F\x9C";
// ページ設定を保存できませんでした。
constexpr char kSaveFailedMessage[] =
    "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82"
    "\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";
// ページ設定ファイルを読み込めません。 \n\nページ設定の登録と削除はできません。
constexpr char kUnreadableMessage[] =
    "\x83y\x81[\x83W\x90\xDD\x92\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D"
    "\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCC"
    "\x93o\x98^\x82\xC6\x8D\xED\x8F\x9C\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "\x42";
// ページ設定の記憶と読込
constexpr char kStoreCaption[] =
    "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCC\x8BL\x89\xAF\x82\xC6\x93\xC7\x8D\x9E";

platform::LRESULT Send(HWND window, platform::UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return platform::SendMessage(window, message, wParam, lParam);
}

// A negative index, as when nothing is selected, gives an empty string; the buffer has one byte
// more than the text length for the terminator.
framework::CString ListText(HWND list, platform::LRESULT index) {
  if (index < 0) return framework::CString();
  const auto length = Send(list, platform::LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return framework::CString();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  Send(list, platform::LB_GETTEXT, static_cast<WPARAM>(index),
       reinterpret_cast<LPARAM>(text.data()));
  return text.c_str();
}

// Adds a backslash between folder and file name unless the folder is empty or already ends in one.
std::string StylesPath() {
  std::string folder = static_cast<const char*>(UserDataFolder());
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + kPageStyleFileName;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPageStyleStoreDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CPageStyleStoreDlg::OnDestroy),
  framework::OnCommandId(kRegisterStyleButtonId, &CPageStyleStoreDlg::OnRegister),
  framework::OnCommandId(kDeleteStyleButtonId, &CPageStyleStoreDlg::OnDelete),
  framework::OnControlCode(platform::LBN_SELCHANGE, kStyleListBoxId,
                           &CPageStyleStoreDlg::OnSelectionChange),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& PageStyleStoreTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Static, so the template is built once and the returned reference stays valid.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kPageStyleStoreTemplateId),
      "ページ設定の記憶と読込",
      220,
      120,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "登録済みのページ設定", 8, 6, 140, 10},
          {kStyleListBoxId, kListBoxClass, LBS_NOTIFY | WS_BORDER | kTab, "", 8, 18, 140, 94},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "読込", 156, 18, 56, 14},
          {kRegisterStyleButtonId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "登録", 156, 36, 56,
           14},
          {kDeleteStyleButtonId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "削除", 156, 54, 56, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 156, 98, 56, 14},
      }};
  return dialog;
}

CPageStyleStoreDlg::CPageStyleStoreDlg(framework::CWnd* parent)
    : CDialog(kPageStyleStoreTemplateId, parent) {}

// Changes made after DoModal through OverwriteChosen or AddNew are written here, when the dialog
// object goes away.
CPageStyleStoreDlg::~CPageStyleStoreDlg() { SaveStyles(); }

// Sets code to an action, kStoreLoad or kStoreRegister, joined with kStoreSpecial when a fixed
// item was taken and kStoreNamed otherwise, and returns 1; any other result, such as cancel, is
// returned with code 0. Choosing kFactoryItem and pressing OK gives kStoreLoad | kStoreSpecial.
int CPageStyleStoreDlg::Run(int& code) {
  code = 0;
  // When the template cannot be registered, the dialog is not shown and 0 is returned.
  if (!platform::RegisterDialogTemplate(PageStyleStoreTemplate())) return 0;
  const auto result = static_cast<int>(DoModal());
  const int which = m_nSpecial != 0 ? kStoreSpecial : kStoreNamed;
  if (result == platform::IDOK) {
    code = kStoreLoad | which;
    return 1;
  }
  if (result == kRegisterStyleButtonId) {
    code = kStoreRegister | which;
    return 1;
  }
  return result;
}

// After kFactoryItem was chosen the name is empty and nothing is copied.
int CPageStyleStoreDlg::LoadChosen(PageSetupRecord& record) const {
  return m_strChosen.IsEmpty() ? 0 : m_list.CopyStyleTo(m_strChosen, record);
}

int CPageStyleStoreDlg::OverwriteChosen(const PageSetupRecord& record) {
  return m_strChosen.IsEmpty() ? 0 : m_list.OverwriteStyle(m_strChosen, record);
}

int CPageStyleStoreDlg::AddNew(const char* name, const PageSetupRecord& record) {
  return m_list.AddStyle(name, record);
}

void CPageStyleStoreDlg::SaveStyles() {
  // Nothing is written when nothing changed or no file was loaded.
  if (!m_list.IsDirty() || m_list.GetPath().IsEmpty()) return;
  if (m_list.Save(m_list.GetPath()) == 0)
    ShowMessageBox(kSaveFailedMessage, kStoreCaption, platform::MB_ICONHAND, 0);
}

bool CPageStyleStoreDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The file is read again each time the dialog opens.
  m_list.Load(StylesPath().c_str());
  // The styles it holds are not to be had, and a style stored would go
  // over them: only the factory setting is offered.
  if (m_list.IsUnreadable())
    ShowMessageBox(kUnreadableMessage, kStoreCaption, platform::MB_ICONEXCLAMATION, 0);
  const HWND list = Item(kStyleListBoxId);
  for (int i = 0; i < m_list.GetCount(); ++i) {
    const framework::CString name = m_list.GetNameAt(i);
    if (!name.IsEmpty())
      Send(list, platform::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
  // The two fixed items go in after the stored names.
  Send(list, platform::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFactoryItem));
  Send(list, platform::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNewItem));
  // Selects the first item: the first stored style, or kFactoryItem when none is stored.
  Send(list, platform::LB_SETCURSEL, 0);
  // With no stored style, the buttons are set here as OnSelectionChange would set them for
  // kFactoryItem.
  if (SelectedText() == kFactoryItem) {
    platform::EnableWindow(Item(platform::IDOK), true);
    platform::EnableWindow(Item(kRegisterStyleButtonId), false);
    platform::EnableWindow(Item(kDeleteStyleButtonId), false);
  }
  m_strChosen.Empty();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  // The dialog's handle is passed as the value OnListEnter receives, since that handler is given
  // only the control and this value.
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetListBoxEnterHandler(kStyleListBoxId, &CPageStyleStoreDlg::OnListEnter,
                                       static_cast<intptr_t>(m_hWnd));
  return true;
}

// The control support is released while the window still exists.
void CPageStyleStoreDlg::OnDestroy() { m_pSupport.reset(); }

// Enter on one of the two fixed items carries it out; on a stored style
// it moves on, as Enter does in a list.
int CPageStyleStoreDlg::OnListEnter(framework::CWnd* control, intptr_t value) {
  const auto dialog = static_cast<HWND>(value);
  const HWND list = control->GetSafeHwnd();
  const framework::CString text = ListText(list, Send(list, platform::LB_GETCURSEL));
  int command = 0;
  if (text == kFactoryItem) command = platform::IDOK;
  if (text == kNewItem) command = kRegisterStyleButtonId;
  // Returning 0 leaves Enter on a stored style, or on an item whose button is disabled, to the
  // list's own handling.
  if (command == 0 || !platform::IsWindowEnabled(platform::GetDlgItem(dialog, command))) return 0;
  // Posted, so the command is handled after this handler returns.
  if (platform::IsWindow(dialog))
    platform::PostMessage(dialog, platform::WM_COMMAND, static_cast<WPARAM>(command), 0);
  return 1;
}

framework::CString CPageStyleStoreDlg::SelectedText() const {
  const HWND list = Item(kStyleListBoxId);
  return ListText(list, Send(list, platform::LB_GETCURSEL));
}

bool CPageStyleStoreDlg::CanWriteStyles() const { return !m_list.IsUnreadable(); }

// True only for a stored style's name, not for either fixed item or an empty selection.
bool CPageStyleStoreDlg::IsStoredStyle(const framework::CString& text) const {
  return !text.IsEmpty() && text != kFactoryItem && text != kNewItem;
}

void CPageStyleStoreDlg::OnSelectionChange() {
  const framework::CString text = SelectedText();
  const bool factory = text == kFactoryItem;
  const bool create = text == kNewItem;
  const bool writable = CanWriteStyles();
  // kFactoryItem enables only OK, kNewItem enables only Register, and a stored style enables all
  // three; Register and Delete also need a readable file.
  platform::EnableWindow(Item(platform::IDOK), !create);
  platform::EnableWindow(Item(kRegisterStyleButtonId), !factory && writable);
  platform::EnableWindow(Item(kDeleteStyleButtonId), !factory && !create && writable);
  // Enter presses Register for kNewItem and OK otherwise; DM_GETDEFID keeps the id in its low
  // word, and the id is set only when it differs.
  const int defaultId = create ? kRegisterStyleButtonId : platform::IDOK;
  const auto current = static_cast<uint32_t>(Send(m_hWnd, platform::DM_GETDEFID));
  if (static_cast<int>(current & 0xFFFF) != defaultId)
    Send(m_hWnd, platform::DM_SETDEFID, static_cast<WPARAM>(defaultId));
}

void CPageStyleStoreDlg::OnOK() {
  const framework::CString text = SelectedText();
  // Nothing happens for an empty selection or kNewItem.
  if (text.IsEmpty() || text == kNewItem) return;
  if (text == kFactoryItem) {
    // m_strChosen stays empty, so Run reports kStoreSpecial and LoadChosen copies nothing.
    m_nSpecial = 1;
  } else {
    m_strChosen = text;
  }
  EndDialog(platform::IDOK);
}

void CPageStyleStoreDlg::OnRegister() {
  const framework::CString text = SelectedText();
  if (text.IsEmpty() || text == kFactoryItem || !CanWriteStyles()) return;
  if (text == kNewItem) {
    // Run then reports kStoreRegister | kStoreSpecial, with no style chosen.
    m_nSpecial = 1;
    EndDialog(kRegisterStyleButtonId);
    return;
  }
  const std::string question = std::string(text.GetString()) + kOverwriteQuestion;
  if (ShowMessageBox(question.c_str(), kRegisterCaption,
                     platform::MB_YESNO | platform::MB_ICONQUESTION, 0) != platform::IDYES)
    return;
  // After a yes, the stored style is named so that OverwriteChosen can write the current settings
  // over it.
  m_strChosen = text;
  m_nSpecial = 0;
  EndDialog(kRegisterStyleButtonId);
}

void CPageStyleStoreDlg::OnDelete() {
  const HWND list = Item(kStyleListBoxId);
  const auto index = Send(list, platform::LB_GETCURSEL);
  const framework::CString text = ListText(list, index);
  if (!IsStoredStyle(text) || !CanWriteStyles()) return;
  char question[kMessageBytes] = {};
  std::snprintf(question, sizeof question, kDeleteQuestionFormat, text.GetString());
  if (ShowMessageBox(question, kDeleteCaption, platform::MB_YESNO | platform::MB_ICONQUESTION, 0) !=
      platform::IDYES)
    return;
  // The style is removed by name from the list, marking it dirty, and its row is removed by index
  // from the list box.
  m_list.DeleteStyle(text);
  Send(list, platform::LB_DELETESTRING, static_cast<WPARAM>(index));
  // The first item is selected again and the buttons are refreshed for it.
  Send(list, platform::LB_SETCURSEL, 0);
  GotoDlgCtrl(GetDlgItem(kStyleListBoxId));
  OnSelectionChange();
}
