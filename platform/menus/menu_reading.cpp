#include "platform/menu_reading.h"

#include "platform/menu_text.h"

namespace platform {

namespace {

constexpr char kMenuBarWord[] = "\x83\x81\x83\x6A\x83\x85\x81\x5B\x83\x6F\x81\x5B";  // メニューバー
constexpr char kMenuWord[] = "\x83\x81\x83\x6A\x83\x85\x81\x5B";                     // メニュー
constexpr char kSubmenuWord[] = "\x83\x54\x83\x75\x83\x81\x83\x6A\x83\x85\x81\x5B";  // サブメニュー
constexpr char kContextMenuWord[] =
    "\x83\x52\x83\x93\x83\x65\x83\x4C\x83\x58\x83\x67\x83\x81\x83\x6A\x83\x85\x81\x5B";  // コンテキストメニュー
// The words the controls' states are read with.
constexpr char kCheckedWord[] = "\x83\x60\x83\x46\x83\x62\x83\x4E";   // チェック
constexpr char kDisabledWord[] = "\x97\x98\x97\x70\x95\x73\x89\xC2";  // 利用不可

constexpr char kPartSeparator = ' ';
constexpr char kKeyJoiner = '+';

// The keys the menus name in words; a letter, a digit or a function key
// is said as it is written. The names are held in arrays rather than
// pointers, so that the table needs no relocation and stays read-only.
struct KeyName {
  char written[9];
  char spoken[13];
};
constexpr KeyName kKeyNames[] = {
    {"Ctrl", "\x83\x52\x83\x93\x83\x67\x83\x8D\x81\x5B\x83\x8B"},      // コントロール
    {"Shift", "\x83\x56\x83\x74\x83\x67"},                             // シフト
    {"Alt", "\x83\x49\x83\x8B\x83\x67"},                               // オルト
    {"Enter", "\x83\x47\x83\x93\x83\x5E\x81\x5B"},                     // エンター
    {"Del", "\x83\x66\x83\x8A\x81\x5B\x83\x67"},                       // デリート
    {"Ins", "\x83\x43\x83\x93\x83\x54\x81\x5B\x83\x67"},               // インサート
    {"Home", "\x83\x7A\x81\x5B\x83\x80"},                              // ホーム
    {"End", "\x83\x47\x83\x93\x83\x68"},                               // エンド
    {"PageUp", "\x83\x79\x81\x5B\x83\x57\x83\x41\x83\x62\x83\x76"},    // ページアップ
    {"PgUp", "\x83\x79\x81\x5B\x83\x57\x83\x41\x83\x62\x83\x76"},      // ページアップ
    {"PageDown", "\x83\x79\x81\x5B\x83\x57\x83\x5F\x83\x45\x83\x93"},  // ページダウン
    {"PgDn", "\x83\x79\x81\x5B\x83\x57\x83\x5F\x83\x45\x83\x93"},      // ページダウン
    {"Tab", "\x83\x5E\x83\x75"},                                       // タブ
    {"Up", "\x8F\xE3\x96\xEE\x88\xF3"},                                // 上矢印
    {"Down", "\x89\xBA\x96\xEE\x88\xF3"},                              // 下矢印
    {"Left", "\x8D\xB6\x96\xEE\x88\xF3"},                              // 左矢印
    {"Right", "\x89\x45\x96\xEE\x88\xF3"},                             // 右矢印
};

// A key is written as "Alt+F1" or as "Alt + F1": the blanks round it
// are no part of its name.
std::string_view WithoutBlanks(std::string_view written) {
  const size_t first = written.find_first_not_of(kPartSeparator);
  if (first == std::string_view::npos) return {};
  return written.substr(first, written.find_last_not_of(kPartSeparator) - first + 1);
}

std::string_view SpokenKey(std::string_view written) {
  written = WithoutBlanks(written);
  for (const KeyName& name : kKeyNames) {
    if (name.written == written) return name.spoken;
  }
  return written;
}

}  // namespace

std::string JoinedReading(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += kPartSeparator;
    joined += part;
  }
  return joined;
}

std::string MenuBarReading() { return kMenuBarWord; }

std::string PopupReading(const MenuItem* opener, bool fromBar) {
  if (opener == nullptr) return kContextMenuWord;
  return JoinedReading({ParseMenuText(opener->text).label, fromBar ? kMenuWord : kSubmenuWord});
}

std::string MenuItemReading(const MenuItem& item, bool onBar) {
  const MenuText shown = ParseMenuText(item.text);
  const bool checked = (item.flags & MF_CHECKED) != 0;
  return JoinedReading({shown.label, MenuKeyReading(shown.key), checked ? kCheckedWord : "",
                        item.IsPopup() && !onBar ? kSubmenuWord : "",
                        item.CanChoose() ? "" : kDisabledWord});
}

std::string MenuKeyReading(std::string_view key) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < key.size()) {
    size_t end = key.find(kKeyJoiner, start);
    if (end == std::string_view::npos) end = key.size();
    names.emplace_back(SpokenKey(key.substr(start, end - start)));
    start = end + 1;
  }
  return JoinedReading(names);
}

}  // namespace platform
