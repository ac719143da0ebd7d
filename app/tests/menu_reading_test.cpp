// The program's menus worked by keys alone, as a blind user works them,
// and heard through the screen reader: each menu by its name as it opens,
// each item the highlight reaches with its key and its state, and, when
// a menu is left with Escape or Alt, the cancel phrase with the place in
// the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

// A key pressed with another held (none: 0).
struct Key {
  platform::BYTE held;
  platform::BYTE vk;
};

class MenuReadingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    Heard();
  }

  // What the reader was handed since the last call: windows read and
  // guides spoken, in their order.
  std::vector<std::string> Heard() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = heardUpTo_; at < calls.size(); ++at) {
      if (calls[at].rfind("VXTRReadWindow ", 0) == 0 || calls[at].rfind("VXTRPRead ", 0) == 0)
        heard.push_back(calls[at]);
    }
    heardUpTo_ = calls.size();
    return heard;
  }
  // A text read as the focus moved to it, and a guide the program spoke.
  static std::string Read(const char* utf8) { return "VXTRReadWindow " + Hex(Sjis(utf8)) + " 0"; }
  static std::string Spoken(const char* utf8) { return "VXTRPRead " + Hex(Sjis(utf8)) + " 4 1"; }

  static void PressKeys(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (key.held != 0) platform::keybd_event(key.held, 0, 0, 0);
      Press(key.vk);
      if (key.held != 0) platform::keybd_event(key.held, 0, platform::KEYEVENTF_KEYUP, 0);
    }
  }

  size_t heardUpTo_ = 0;
};

struct MenuCase {
  const char* what;
  std::vector<Key> keys;
  std::vector<std::string> heard;
};

constexpr platform::BYTE kAlt = platform::VK_MENU;
constexpr platform::BYTE kShift = platform::VK_SHIFT;
constexpr platform::BYTE kDown = platform::VK_DOWN;
constexpr platform::BYTE kEscape = platform::VK_ESCAPE;

TEST_F(MenuReadingTest, TheMenusAreHeardKeyByKey) {
  const std::string cancelled = Spoken("パス 文書 1の1の1");
  const MenuCase cases[] = {
      {"Alt+F, Down, Down, Esc back on the bar, Esc out",
       {{kAlt, 'F'}, {0, kDown}, {0, kDown}, {0, kEscape}, {0, kEscape}},
       {Read("ファイル(F) メニュー 新規作成(N) コントロール N"),
        Read("開く(O)... コントロール シフト F1"), Read("履歴から読み込み(H)... コントロール F1"),
        Read("ファイル(F)"), cancelled}},
      {"Alt alone, a menu and a submenu by their mnemonics, Left, Alt out",
       {{0, kAlt}, {0, 'F'}, {0, 'M'}, {0, platform::VK_LEFT}, {0, kAlt}},
       {Read("メニューバー ファイル(F)"), Read("ファイル(F) メニュー 新規作成(N) コントロール N"),
        Read("複数文書(M) サブメニュー 新規作成(N)"), Read("複数文書(M) サブメニュー"), cancelled}},
      {"Alt alone, Right along the bar, Up opens the menu at its last item",
       {{0, kAlt}, {0, platform::VK_RIGHT}, {0, platform::VK_UP}, {0, kEscape}, {0, kEscape}},
       {Read("メニューバー ファイル(F)"), Read("編集(E)"),
        Read("編集(E) メニュー 国語辞典 範囲指定(Y) シフト F11 利用不可"), Read("編集(E)"),
        cancelled}},
      {"Alt+K, which the table and the settings menus share, then K again and Enter",
       {{kAlt, 'K'}, {0, 'K'}, {0, platform::VK_RETURN}, {0, kEscape}, {0, kEscape}},
       {Read("メニューバー 表罫線(K)"), Read("環境(K)"),
        Read("環境(K) メニュー 識別読み(D) コントロール シフト G"), Read("環境(K)"), cancelled}},
      {"an item that cannot be chosen now",
       {{kAlt, 'E'}, {0, kEscape}, {0, kEscape}},
       {Read("編集(E) メニュー 元に戻す(U) コントロール Z 利用不可"), Read("編集(E)"), cancelled}},
      {"the context menu key, Esc before any item",
       {{0, platform::VK_APPS}, {0, kEscape}},
       {Read("コンテキストメニュー"), cancelled}},
      {"the context menu key, Down, Esc",
       {{0, platform::VK_APPS}, {0, kDown}, {0, kEscape}},
       {Read("コンテキストメニュー"), Read("切り取り(T) コントロール X 利用不可"), cancelled}},
      {"Shift+F10, Up to a submenu, Right, Left, Esc",
       {{kShift, platform::VK_F10},
        {0, platform::VK_UP},
        {0, platform::VK_RIGHT},
        {0, platform::VK_LEFT},
        {0, kEscape}},
       {Read("コンテキストメニュー"), Read("表罫線(K) サブメニュー"),
        Read("表罫線(K) サブメニュー 表罫線の作成(C)... コントロール K"),
        Read("表罫線(K) サブメニュー"), cancelled}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    Heard();
    PressKeys(c.keys);
    TakeMessagesAsTheLoopDoes();
    EXPECT_EQ(Heard(), c.heard);
  }
}

// A checked item is heard so; choosing it closes the menu with nothing
// said of the closing.
TEST_F(MenuReadingTest, ACheckedItemIsHeardAndAChoiceSaysNoCancel) {
  std::vector<std::vector<std::string>> heard;
  for (int time = 0; time < 2; ++time) {
    PressKeys({{kAlt, 'V'}, {0, 'R'}});
    TakeMessagesAsTheLoopDoes();
    heard.push_back(Heard());
  }
  EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{
                       {Read("表示(V) メニュー ルーラーバー(R) チェック")},
                       {Read("表示(V) メニュー ルーラーバー(R)")}}));
}

}  // namespace
}  // namespace apptest
