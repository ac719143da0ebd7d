/*
 * Runs the modal dialog behind file open, file save and folder-browse requests. It has a name
 * edit, a folder label, a list of folders and matching files, a type combo, OK and Cancel.
 * Chooser::Run registers the templates on first use, picks the single-select, multi-select or
 * folder template, and runs DialogBoxParam with itself as lParam; Proc stores that pointer in the
 * dialog's user data and routes messages to Handle. Navigation changes folder_ and refills the
 * list through Fill, which reads ListFolder and filters files with MatchesPatterns. OnOk turns
 * typed names into paths, checks each in Checked, lets the request's accept veto, and Finish
 * records the result.
 */
#include "platform/file_chooser.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/common_dialog.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/window.h"
#include "platform/window_reading.h"

namespace platform {

namespace {

// What a list item stands for, kept as its item data.
enum class Entry : LPARAM { kFile = 0, kFolder = 1, kParent = 2 };

// This is both the parent item's label and a name the user can type to go up a folder.
constexpr char kParentName[] = "..";
// MatchesPatterns compares this pattern exactly and accepts any name for it, including names with
// no dot.
constexpr char kAllFiles[] = "*.*";

// The folder once more, hidden, right before the list: the list is read
// with the folder alone as its name, while the folder shown is read with
// its label ("場所(I):") when the dialog comes up.
constexpr int32_t kChooserListName = 0x445;

// The UTF-8 literal is converted for display, and an empty string is used if conversion fails.
std::string Cp932(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case is folded for ASCII only, so double-byte characters compare by their raw bytes.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
}

// '*' any run of characters, '?' one character (both bytes of a
// double-byte one).
bool Matches(std::string_view name, std::string_view pattern) {
  // An empty pattern matches only an empty name.
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // A '*' tries each split point, stepping by whole characters so it never lands inside a
    // double-byte one. Because the empty remainder is also tried, "*" matches "" too.
    for (size_t at = 0;; at += CharLengthAt(name, at)) {
      if (Matches(name.substr(at), pattern.substr(1))) return true;
      if (at >= name.size()) return false;
    }
  }
  if (name.empty()) return false;
  const size_t length = CharLengthAt(name, 0);
  if (pattern.front() == '?') return Matches(name.substr(length), pattern.substr(1));
  const size_t patternLength = CharLengthAt(pattern, 0);
  // A literal character must have the same byte length as the name's character, and is then
  // compared byte by byte with ASCII case folded.
  if (length != patternLength) return false;
  for (size_t i = 0; i < length; ++i)
    if (AsciiLower(name[i]) != AsciiLower(pattern[i])) return false;
  return Matches(name.substr(length), pattern.substr(length));
}

// Only spaces are trimmed; tabs and other blanks stay.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool HasWildcard(std::string_view name) {
  return name.find('*') != std::string_view::npos || name.find('?') != std::string_view::npos;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "C:\" or the host's "\".
bool IsRoot(std::string_view folder) {
  return folder == "\\" || (folder.size() == 3 && folder[1] == ':' && folder[2] == '\\');
}

// A folder as the chooser keeps it: no trailing "\" except on a root.
std::string Normalised(std::string folder) {
  // A bare drive "C:" becomes "C:\". Trailing separators are then removed, so "C:\docs\" gives
  // "C:\docs" while "C:\" stays as it is.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  while (!IsRoot(folder) && EndsWithSeparator(folder)) folder.pop_back();
  return folder;
}

std::string FolderOf(const std::string& path) {
  // This takes the part before the file name. For a folder path it gives the parent, which is how
  // ".." and the parent item move up a level.
  return Normalised(path.substr(0, FileNameStart(path)));
}

bool IsAbsolute(std::string_view path) {
  // A leading slash of either kind, or a colon as the second character, counts as absolute, so
  // "C:a" is absolute here.
  return (!path.empty() && (path.front() == '\\' || path.front() == '/')) ||
         (path.size() >= 2 && path[1] == ':');
}

std::string DocumentsFolder() {
  LPITEMIDLIST list = nullptr;
  char path[MAX_PATH] = {};
  if (SHGetSpecialFolderLocation(kNoWindow, CSIDL_PERSONAL, &list) != S_OK ||
      !SHGetPathFromIDList(list, path)) {
    // When the shell lookup fails, the root of kHomeDrive is used instead.
    return std::string(1, kHomeDrive) + ":\\";
  }
  return Normalised(path);
}

// The names in the edit: one name, or several each in double quotes.
std::vector<std::string> NamesIn(std::string_view text) {
  text = Trimmed(text);
  // Text that does not start with a quote is one name, inner spaces included. An empty edit gives
  // a single empty name, which OnOk checks for.
  if (text.empty() || text.front() != '"') return {std::string(text)};
  std::vector<std::string> names;
  // For example, "a.txt" "b.txt" in quotes gives a.txt and b.txt. Empty quoted names are skipped,
  // and an unmatched quote ends the parsing.
  while (!text.empty()) {
    const size_t open = text.find('"');
    if (open == std::string_view::npos) break;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = Trimmed(text.substr(open + 1, close - open - 1));
    if (!name.empty()) names.emplace_back(name);
    text.remove_prefix(close + 1);
  }
  return names;
}

// The pairs of a NUL-separated filter.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  // Parsing stops at the double-NUL end or at an incomplete pair, so "Text\0*.txt\0\0" gives the
  // single pair (Text, *.txt).
  while (at < filter.size() && filter[at] != '\0') {
    const size_t descriptionEnd = filter.find('\0', at);
    if (descriptionEnd == std::string::npos) break;
    const size_t patternEnd = filter.find('\0', descriptionEnd + 1);
    if (patternEnd == std::string::npos) break;
    pairs.emplace_back(filter.substr(at, descriptionEnd - at),
                       filter.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1));
    at = patternEnd + 1;
  }
  return pairs;
}

constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;

// Both file templates share this layout and differ only in the list's extra style, which is
// LBS_EXTENDEDSEL for multi-select. OnInit replaces the caption and the OK text for save requests
// and for any labels the request supplies.
DialogTemplate FileTemplate(int32_t id, DWORD listStyle) {
  return DialogTemplate{
      id,
      "ファイルを開く",
      260,
      190,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {{kChooserNameLabel, kStaticClass, SS_LEFT, "ファイル名(&N):", 7, 8, 66, 10},
       {kChooserName, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kGroupTab, "", 76, 6, 176, 12},
       {kChooserFolderLabel, kStaticClass, SS_LEFT, "場所(&I):", 7, 24, 66, 10},
       {kChooserFolderText, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 76, 24, 176, 10},
       {kChooserListName, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 76, 24, 176, 10},
       {kChooserList, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab | listStyle, "", 7, 38, 245,
        100},
       {kChooserTypeLabel, kStaticClass, SS_LEFT, "ファイルの種類(&T):", 7, 146, 66, 10},
       {kChooserTypes, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 76, 144, 176, 80},
       {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "開く(&O)", 142, 168, 52, 14},
       {IDCANCEL, kButtonClass, BS_PUSHBUTTON | kTab, "キャンセル", 200, 168, 52, 14}}};
}

DialogTemplate FolderTemplate() {
  return DialogTemplate{
      kFolderChooserTemplate,
      "フォルダの参照",
      260,
      160,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {{kChooserFolderLabel, kStaticClass, SS_LEFT, "場所(&I):", 7, 8, 66, 10},
       {kChooserFolderText, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 76, 8, 176, 10},
       {kChooserListName, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 76, 8, 176, 10},
       {kChooserList, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 7, 22, 245, 110},
       {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 142, 138, 52, 14},
       {IDCANCEL, kButtonClass, BS_PUSHBUTTON | kTab, "キャンセル", 200, 138, 52, 14}}};
}

// The desktop's template store starts without the chooser's; the first
// chooser shown on it puts them there.
void RegisterTemplates() {
  // Each template is checked on its own, so one already present is never registered twice.
  if (FindDialogTemplate(kFileChooserTemplate) == nullptr)
    RegisterDialogTemplate(FileTemplate(kFileChooserTemplate, 0));
  if (FindDialogTemplate(kMultiFileChooserTemplate) == nullptr)
    RegisterDialogTemplate(FileTemplate(kMultiFileChooserTemplate, LBS_EXTENDEDSEL));
  if (FindDialogTemplate(kFolderChooserTemplate) == nullptr)
    RegisterDialogTemplate(FolderTemplate());
}

// One run of the chooser, files or folders only.
class Chooser {
 public:
  Chooser(const FileChooserRequest& request, bool foldersOnly)
      : request_(request), foldersOnly_(foldersOnly) {}

  FileChooserResult Run();

 private:
  static intptr_t Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  intptr_t Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInit();
  void OnCommand(int32_t id, UINT code);
  void Fill();
  void Enter(const std::string& folder);
  void OnListChoice();
  void OnListOpened();
  void OnOk();
  bool OpenListFolder();
  // The path as it will be taken, with the default extension; empty when
  // the user was told why it cannot be.
  std::string Checked(const std::string& name);
  void Finish(const std::vector<std::string>& paths);
  void Warn(const std::string& text) const;
  bool Ask(const std::string& text) const;
  std::string ItemName(LRESULT index) const;
  Entry ItemEntry(LRESULT index) const;
  std::string FolderFrom(std::string folder) const;
  std::string FullPath(const std::string& name) const;
  HWND Item(int32_t id) const { return GetDlgItem(dialog_, id); }

  // The request is held by reference, so it must outlive the Chooser. Run returns only after the
  // dialog closes.
  const FileChooserRequest& request_;
  const bool foldersOnly_;
  HWND dialog_ = kNoWindow;
  std::string folder_;
  // These semicolon-separated patterns decide which files Fill lists: either the selected type's
  // patterns or a wildcard name the user typed.
  std::string patterns_ = kAllFiles;
  std::vector<std::pair<std::string, std::string>> filters_;
  // This holds the filter index from the start. Folder and names are set only by OnOk or Finish.
  FileChooserResult result_;
};

FileChooserResult Chooser::Run() {
  RegisterTemplates();
  filters_ = FilterPairs(request_.filter);
  result_.filterIndex = request_.filterIndex;
  const int32_t id = foldersOnly_           ? kFolderChooserTemplate
                     : request_.multiSelect ? kMultiFileChooserTemplate
                                            : kFileChooserTemplate;
  // One asked for with no owner belongs to the window that was active, as
  // a modal dialog does: that window waits for it and is active again
  // after it, without the program ever leaving the front.
  const HWND owner = request_.owner != kNoWindow ? request_.owner : GetActiveWindow();
  // This blocks until EndDialog is called. The Chooser pointer travels as lParam so that Proc can
  // reach it.
  const intptr_t answer = DialogBoxParam(id, owner, &Chooser::Proc, reinterpret_cast<LPARAM>(this));
  // Any answer other than IDOK or a negative one becomes IDCANCEL. Only an OK keeps the folder and
  // names.
  result_.answer = answer == IDOK ? IDOK : answer < 0 ? -1 : IDCANCEL;
  if (result_.answer != IDOK) {
    result_.folder.clear();
    result_.names.clear();
  }
  return result_;
}

intptr_t Chooser::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The pointer is stored before Handle runs OnInit, which needs dialog_. Messages that arrive
    // before WM_INITDIALOG find no user data and return 0.
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
    reinterpret_cast<Chooser*>(lParam)->dialog_ = dialog;
  }
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
  return chooser != nullptr ? chooser->Handle(message, wParam, lParam) : 0;
}

intptr_t Chooser::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit();
      return 1;
    case WM_COMMAND:
      OnCommand(LowWord(static_cast<LPARAM>(wParam)), NotifyCodeOf(wParam));
      return 1;
    // This lets a hook set the text of any control by its id.
    case CDM_SETCONTROLTEXT:
      SetDlgItemText(dialog_, static_cast<int32_t>(wParam), reinterpret_cast<const char*>(lParam));
      return 1;
    default:
      return 0;
  }
}

std::string Chooser::FolderFrom(std::string folder) const {
  folder = Normalised(std::move(folder));
  // An empty or missing folder falls back to Documents.
  return !folder.empty() && IsFolder(folder) ? folder : DocumentsFolder();
}

// The path a typed name stands for, as the program names it: one typed
// the host's way ("/home/taro/a.txt", as the dialog shows folders) is
// taken on its drive ("C:\a.txt"), so that a file is one document and one
// history entry however the user named it.
std::string Chooser::FullPath(const std::string& name) const {
  return IsAbsolute(name) ? ProgramPath(name) : JoinPath(folder_, name);
}

void Chooser::OnInit() {
  if (!request_.title.empty())
    SetWindowText(dialog_, request_.title.c_str());
  else if (!foldersOnly_ && !request_.open)
    SetWindowText(dialog_, Cp932("名前を付けて保存").c_str());
  std::string name = request_.fileName;
  std::string folder = request_.folder;
  // A file name that has a folder part overrides the initial folder. For example, "C:\d\a.txt"
  // starts in "C:\d" with "a.txt" in the edit.
  if (!foldersOnly_ && FileNameStart(name) > 0) {
    folder = name.substr(0, FileNameStart(name));
    name = name.substr(FileNameStart(name));
  }
  folder_ = FolderFrom(folder);
  // The hidden copy of the folder gives the list its name; see the comment on kChooserListName.
  ShowWindow(Item(kChooserListName), SW_HIDE);
  if (!foldersOnly_) {
    SetDlgItemText(dialog_, kChooserName, name.c_str());
    if (!request_.open) SetDlgItemText(dialog_, IDOK, Cp932("保存(&S)").c_str());
    for (const auto& [label, id] : {std::pair{&request_.nameLabel, kChooserNameLabel},
                                    std::pair{&request_.typeLabel, kChooserTypeLabel}}) {
      if (!label->empty()) SetDlgItemText(dialog_, id, label->c_str());
    }
    for (const auto& [description, patterns] : filters_)
      SendDlgItemMessage(dialog_, kChooserTypes, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(description.c_str()));
    if (!filters_.empty()) {
      // The one-based index is clamped into range, so 5 with three types selects the third, and
      // result_.filterIndex is corrected to match.
      const int32_t index =
          std::clamp(request_.filterIndex, 1, static_cast<int32_t>(filters_.size()));
      SendDlgItemMessage(dialog_, kChooserTypes, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
      patterns_ = filters_[static_cast<size_t>(index - 1)].second;
      result_.filterIndex = index;
    }
  }
  if (!request_.folderLabel.empty())
    SetDlgItemText(dialog_, kChooserFolderLabel, request_.folderLabel.c_str());
  if (!request_.okCaption.empty()) SetDlgItemText(dialog_, IDOK, request_.okCaption.c_str());
  Fill();
  // This runs after Fill, so the hook sees a filled dialog.
  if (request_.initialized) request_.initialized(dialog_);
}

void Chooser::OnCommand(int32_t id, UINT code) {
  switch (id) {
    case IDOK:
      if (code == BN_CLICKED) OnOk();
      return;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(dialog_, IDCANCEL);
      return;
    case kChooserList:
      if (code == LBN_SELCHANGE) OnListChoice();
      if (code == LBN_DBLCLK) OnListOpened();
      return;
    case kChooserTypes:
      if (code == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessage(dialog_, kChooserTypes, CB_GETCURSEL, 0, 0);
        // CB_ERR, or an index past the last type, is ignored.
        if (index < 0 || static_cast<size_t>(index) >= filters_.size()) return;
        patterns_ = filters_[static_cast<size_t>(index)].second;
        result_.filterIndex = static_cast<int32_t>(index) + 1;
        Fill();
      }
      return;
    default:
      return;
  }
}

void Chooser::Fill() {
  const HWND list = Item(kChooserList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Shown and read as the user knows the folder on this system.
  const std::string shown = UserPath(folder_);
  SetDlgItemText(dialog_, kChooserFolderText, shown.c_str());
  SetDlgItemText(dialog_, kChooserListName, shown.c_str());
  const auto add = [list](const std::string& text, Entry entry) {
    const LRESULT index =
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(entry));
  };
  // The parent item is listed everywhere except at a root.
  if (!IsRoot(folder_)) add(kParentName, Entry::kParent);
  const FolderListing listing = ListFolder(folder_);
  // Folders are shown in brackets, which ItemName strips again.
  for (const std::string& folder : listing.folders) add("[" + folder + "]", Entry::kFolder);
  // The folder chooser lists no files at all.
  if (foldersOnly_) return;
  for (const std::string& file : listing.files)
    if (MatchesPatterns(file, patterns_)) add(file, Entry::kFile);
}

std::string Chooser::ItemName(LRESULT index) const {
  const HWND list = Item(kChooserList);
  // A negative text length gives an empty buffer.
  std::string text(static_cast<size_t>(std::max<LRESULT>(
                       SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0), 0)),
                   '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // A folder item loses the brackets that Fill added, so "[docs]" gives "docs".
  if (ItemEntry(index) == Entry::kFolder && text.size() >= 2)
    return text.substr(1, text.size() - 2);
  return text;
}

Entry Chooser::ItemEntry(LRESULT index) const {
  // The kind of each item comes from the item data that Fill set.
  return static_cast<Entry>(
      SendDlgItemMessage(dialog_, kChooserList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void Chooser::Enter(const std::string& folder) {
  folder_ = Normalised(folder);
  Fill();
  // The user hears where they came to: in the list, the list named by its
  // folder; anywhere else, the folder with its label.
  const HWND list = Item(kChooserList);
  if (GetFocus() == list)
    ReportFocusMoved(list);
  else
    ReportLabelledTextChanged(Item(kChooserFolderText));
}

// The chosen files go into the edit, as the user would type them.
void Chooser::OnListChoice() {
  // The folder chooser has no name edit to fill.
  if (foldersOnly_) return;
  const HWND list = Item(kChooserList);
  std::vector<std::string> files;
  if (request_.multiSelect) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    // Only selected file items count; folders and the parent item are skipped.
    for (LRESULT i = 0; i < count; ++i)
      if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 &&
          ItemEntry(i) == Entry::kFile)
        files.push_back(ItemName(i));
  } else {
    const LRESULT current = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (current >= 0 && ItemEntry(current) == Entry::kFile) files.push_back(ItemName(current));
  }
  if (files.empty()) return;
  std::string text;
  if (files.size() == 1) {
    text = files.front();
  } else {
    // Several files are written quoted and space-separated, the form NamesIn reads back.
    for (const std::string& file : files) text += (text.empty() ? "\"" : " \"") + file + "\"";
  }
  SetDlgItemText(dialog_, kChooserName, text.c_str());
}

void Chooser::OnListOpened() {
  // A double-click opens a folder item. On a file item it acts as OK; in the folder chooser it
  // does nothing more.
  if (!OpenListFolder() && !foldersOnly_) OnOk();
}

// The folder item the user is on in the list opens.
bool Chooser::OpenListFolder() {
  // The caret item is used rather than the selection, so with extended selection it is the item
  // the user is on.
  const LRESULT at = SendDlgItemMessage(dialog_, kChooserList, LB_GETCARETINDEX, 0, 0);
  if (at < 0 || at >= SendDlgItemMessage(dialog_, kChooserList, LB_GETCOUNT, 0, 0)) return false;
  const Entry entry = ItemEntry(at);
  if (entry == Entry::kParent) {
    Enter(FolderOf(folder_));
    return true;
  }
  if (entry != Entry::kFolder) return false;
  Enter(JoinPath(folder_, ItemName(at)));
  return true;
}

void Chooser::OnOk() {
  const bool inList = GetFocus() == Item(kChooserList);
  // In the folder chooser, OK on a folder item in the list opens that folder; otherwise it accepts
  // the folder being shown.
  if (foldersOnly_) {
    if (inList && OpenListFolder()) return;
    result_.folder = folder_;
    EndDialog(dialog_, IDOK);
    return;
  }
  char typed[MAX_PATH * 4] = {};
  GetDlgItemText(dialog_, kChooserName, typed, sizeof(typed));
  const std::vector<std::string> names = NamesIn(typed);
  // An empty edit can only open a folder item, and only when the list has focus. Otherwise nothing
  // happens.
  if (names.size() == 1 && names.front().empty()) {
    if (inList) OpenListFolder();
    return;
  }
  // With focus in the list, a folder item under the caret takes priority over the typed names.
  if (inList && OpenListFolder()) return;
  if (names.size() == 1) {
    const std::string& name = names.front();
    // A single name with a wildcard becomes the file filter and clears the edit instead of
    // choosing anything.
    if (HasWildcard(name)) {
      patterns_ = name;
      Fill();
      SetDlgItemText(dialog_, kChooserName, "");
      return;
    }
    // ".." or a typed folder path moves to that folder instead of choosing it.
    const std::string full = name == kParentName ? FolderOf(folder_) : FullPath(name);
    if (IsFolder(full)) {
      SetDlgItemText(dialog_, kChooserName, "");
      Enter(full);
      return;
    }
  }
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    const std::string path = Checked(FullPath(name));
    // Every name must pass Checked. The first one that fails stops OK, and the user has already
    // been told why.
    if (path.empty()) return;
    paths.push_back(path);
  }
  // When accept declines, the dialog stays open.
  if (request_.accept && !request_.accept(dialog_, paths)) return;
  Finish(paths);
}

std::string Chooser::Checked(const std::string& typed) {
  std::string path = typed;
  const std::string name = path.substr(FileNameStart(path));
  // The default extension is added only when the name has no dot. When opening, an existing file
  // with the bare name is kept: "notes" with extension txt opens "notes" if it exists, and
  // "notes.txt" otherwise.
  if (!request_.defaultExtension.empty() && name.find('.') == std::string::npos) {
    const std::string extended = path + "." + request_.defaultExtension;
    if (!request_.open || !IsFile(path)) path = extended;
  }
  // The checks run in order: folder exists, not existing when refused, must exist, create prompt,
  // then the overwrite prompt for saving only.
  if (!IsFolder(FolderOf(path))) {
    Warn(UserPath(path) + Cp932("\nフォルダが見つかりません。"));
    return {};
  }
  const bool exists = IsFile(path);
  if (exists && request_.refuseExisting) {
    Warn(UserPath(path) + Cp932(" はすでに存在します"));
    return {};
  }
  if (!exists && request_.fileMustExist) {
    Warn(UserPath(path) + Cp932("\nファイルが見つかりません。ファイル名を確かめてください。"));
    return {};
  }
  if (!exists && request_.createPrompt &&
      !Ask(UserPath(path) + Cp932(" はありません。\n作成しますか?")))
    return {};
  if (exists && !request_.open && request_.overwritePrompt &&
      !Ask(UserPath(path) + Cp932(" はすでにあります。\n上書きしますか?")))
    return {};
  return path;
}

void Chooser::Finish(const std::vector<std::string>& paths) {
  // The folder comes from the first path alone, and each name keeps only its file-name part.
  result_.folder = FolderOf(paths.front());
  result_.names.clear();
  for (const std::string& path : paths) result_.names.push_back(path.substr(FileNameStart(path)));
  EndDialog(dialog_, IDOK);
}

void Chooser::Warn(const std::string& text) const {
  // The warning uses the dialog's current title as its caption.
  MessageBox(dialog_, text.c_str(), GetWindowText(dialog_).c_str(), MB_OK | MB_ICONWARNING);
}

bool Chooser::Ask(const std::string& text) const {
  return MessageBox(dialog_, text.c_str(), GetWindowText(dialog_).c_str(),
                    MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace

FileChooserResult RunFileChooser(const FileChooserRequest& request) {
  return Chooser(request, false).Run();
}

intptr_t RunFolderChooser(const std::string& initial, HWND owner, const std::string& title,
                          std::string* chosen) {
  FileChooserRequest request;
  request.folder = initial;
  request.owner = owner;
  request.title = title;
  const FileChooserResult result = Chooser(request, true).Run();
  // The answer is IDOK, IDCANCEL or -1, and *chosen is written only on OK.
  if (result.answer == IDOK && chosen != nullptr) *chosen = result.folder;
  return result.answer;
}

FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  const std::optional<std::string> host = HostPath(folder);
  // A folder that has no host path gives an empty listing.
  if (!host) return listing;
  std::error_code error;
  // A read error ends the loop and keeps whatever was already gathered.
  for (std::filesystem::directory_iterator it(*host, error), end; !error && it != end;
       it.increment(error)) {
    const std::string utf8 = it->path().filename().string();
    // Names starting with a dot are skipped.
    if (utf8.empty() || utf8.front() == '.') continue;
    const std::optional<std::string> name = Utf8ToSjis(utf8);
    // Names that Utf8ToSjis cannot convert are left out.
    if (!name) continue;
    std::error_code kindError;
    // An entry whose kind cannot be read is counted as a file.
    if (it->is_directory(kindError))
      listing.folders.push_back(*name);
    else
      listing.files.push_back(*name);
  }
  // Both lists are sorted with ASCII case folded.
  std::sort(listing.folders.begin(), listing.folders.end(), LessIgnoringCase);
  std::sort(listing.files.begin(), listing.files.end(), LessIgnoringCase);
  return listing;
}

bool MatchesPatterns(const std::string& name, const std::string& patterns) {
  std::string_view rest = patterns;
  while (true) {
    const size_t end = rest.find(';');
    const std::string_view pattern = Trimmed(rest.substr(0, end));
    // For example, "*.txt; *.log" tries "*.txt" and then "*.log". Empty segments match nothing.
    if (pattern == kAllFiles || (!pattern.empty() && Matches(name, pattern))) return true;
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace platform
