// The view's find and replace commands: the dialogs start from the
// selected text and their histories, the typed texts join the histories
// whatever the answer, and a replace hands over to the replace
// confirmation, which stops at each match.
#include <memory>

#include "app/guide_messages.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/reg_string_list.h"
#include "app/replace_confirm_mode.h"
#include "app/texts.h"
#include "dialogs/find_dlg.h"

namespace {

using framework::CString;

constexpr char kSearchHistory[] = "i_RecentSearch";
constexpr char kReplaceSearchHistory[] = "i_RecentReplace1";
constexpr char kReplacementHistory[] = "i_RecentReplace2";

constexpr int kCaretKeysOff = 0;
// The length a history keeps when its stored length is not one at all.
constexpr int kDefaultHistoryMax = 32;

// A history of the settings key, loaded.
class History : public CRegStringList {
 public:
  explicit History(const char* value)
      : CRegStringList(value, kSettingsKey, platform::HKEY_CURRENT_USER) {
    Load();
  }
  // The text at the head, the list held to `most` entries, saved. A
  // length below one, as a damaged setting may hold, would empty the
  // history at every search.
  void Remember(const char* text, int most) {
    AddUniqueHead(text);
    TrimToCount(most > 0 ? most : kDefaultHistoryMax);
    Save();
  }
};

}  // namespace

void CLxrView::OnEditFind() {
  CLxrSettings& settings = Settings();
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  const CString selected = SelectedSearchText();
  History history(kSearchHistory);
  CFindDlg dialog;
  const int answer = dialog.Run(selected, history, settings.values.i_FlagSearch);
  history.Remember(dialog.GetFindText(), settings.values.i_RecentSearchMax);
  if (answer != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  settings.lastSearchText = dialog.GetFindText();
  settings.values.i_FlagSearch = dialog.GetOption();
  document->FindAgain(settings.lastSearchText, settings.values.i_FlagSearch, 0);
}

void CLxrView::OnEditReplace() {
  CLxrSettings& settings = Settings();
  const CString selected = SelectedSearchText();
  History searches(kReplaceSearchHistory);
  History replacements(kReplacementHistory);
  CReplaceDlg dialog;
  const int answer = dialog.Run(selected, searches, replacements, settings.values.i_FlagReplace);
  searches.Remember(dialog.GetFindText(), settings.values.i_RecentReplaceMax);
  replacements.Remember(dialog.GetReplaceText(), settings.values.i_RecentReplaceMax);
  if (answer != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  settings.values.i_FlagReplace = dialog.GetOption();
  auto confirm = std::make_unique<CReplaceConfirmMode>(this);
  // Nothing found: the confirmation has said so and ends at once.
  if (confirm->Start(dialog.GetFindText(), dialog.GetReplaceText(), dialog.GetOption()) != 0)
    return;
  SuspendEditInput();
  EnableViewCaretKeys(kCaretKeysOff);
  StartReplaceConfirm(std::move(confirm));
}
