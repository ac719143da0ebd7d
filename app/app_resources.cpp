/*
 * Builds the program's menus, keyboard accelerator tables, extra strings and toolbars as data in
 * code, and registers each with the framework under a resource id. RegisterProgramResources is the
 * entry point. It registers one main menu and one key table under both IDR_MAINFRAME and
 * IDR_LXCTYPE, a reduced menu and key table under IDR_PROMPT_MENU, and a key table alone under
 * IDR_REPLACE_CONFIRM_KEYS, then the toolbars. Every builder returns a new value on each call, so
 * each id gets its own copy. Menu text after a tab only displays a key; the key works only through
 * a matching accelerator entry, so the two lists must change together.
 */
#include "app/app_resources.h"

#include <array>
#include <span>
#include <vector>

#include "app/app_ids.h"
#include "app/char_format_tables.h"
#include "app/program_strings.h"
#include "framework/framework_ids.h"
#include "framework/resource_accelerators.h"
#include "framework/resource_menus.h"
#include "framework/resource_strings.h"
#include "framework/resource_toolbars.h"
#include "platform/accelerator.h"
#include "platform/input.h"
#include "platform/menu.h"

namespace app_resources {
namespace {

using namespace app_ids;
using framework::MenuCommand;
using framework::MenuPopup;
using framework::MenuResourceItem;
using framework::MenuSeparator;
using platform::ACCEL;
using platform::BYTE;

// Strings registered beside those from RegisterProgramStrings. The document-type entry is one text
// whose fields are separated by newlines, with empty fields kept in place. The other entries sit
// under bare numbers, so any lookup must use those same numbers. In the 291 text, %1!s! takes the
// first inserted argument as a string.
constexpr std::array kStrings{
    framework::StringResource{IDR_LXCTYPE, "\n新規\n\n\n.lxc\nlxcFile\nレクソラⅢ文書"},
    framework::StringResource{IDS_APP_TITLE, "Lexora3"},
    framework::StringResource{291,
                              "%1!s! の読込は 失敗しました。 \n\n編集履歴から このファイルを "
                              "削除しますか？"},
    framework::StringResource{295, "読み熟語の作成に 失敗しました。"},
    framework::StringResource{1024, "編集履歴がありません。"},
    framework::StringResource{1025, "フロッピードライブが 見つかりません。"},
    framework::StringResource{1026, "ドライブに ディスクをセットしてください。"},
    framework::StringResource{
        1028, "指定の文書は別ウィンドウで編集しています。\n\nウインドウを切り替えます。"},
    framework::StringResource{1029, "指定の文書は 現在 編集中です。"},
};

// The table menu has three nested popups, for line thickness, table placement and cell margins.
// Its Ctrl+K and Ctrl+Shift+K hints are backed by the ID_TABLE_CREATE and ID_TABLE_DELETE entries
// in Accelerators; no other table command has a key there.
MenuResourceItem TableMenu() {
  return MenuPopup("表罫線(&K)",
                   {
                       MenuCommand(ID_TABLE_CREATE, "表罫線の作成(&C)...\tCtrl+K"),
                       MenuCommand(ID_TABLE_DELETE, "表罫線の削除(&D)\tCtrl+Shift+K"),
                       MenuSeparator(),
                       MenuCommand(ID_TABLE_INSERT_ROW, "行の挿入(&R)"),
                       MenuCommand(ID_TABLE_DELETE_ROW, "行の削除(&E)"),
                       MenuCommand(ID_TABLE_INSERT_COLUMN, "列の挿入(&I)"),
                       MenuCommand(ID_TABLE_DELETE_COLUMN, "列の削除(&L)"),
                       MenuSeparator(),
                       MenuCommand(ID_TABLE_COLUMN_WIDTH, "列幅の変更(&W)..."),
                       MenuCommand(ID_TABLE_WIDEN_COLUMN, "列幅を広げる(&G)"),
                       MenuCommand(ID_TABLE_NARROW_COLUMN, "列幅を狭める(&N)"),
                       MenuSeparator(),
                       MenuCommand(ID_TABLE_LINE_TYPE, "線の種類(&T)"),
                       MenuPopup("線の太さ(&B)",
                                 {
                                     MenuCommand(ID_TABLE_LINE_FINEST, "極細線(&1)"),
                                     MenuCommand(ID_TABLE_LINE_THIN, "ほそ線(&2)"),
                                     MenuCommand(ID_TABLE_LINE_THICK, "太線(&3)"),
                                 }),
                       MenuCommand(ID_TABLE_PLACEMENT, "配置の切り替え(&P)"),
                       MenuPopup("表の配置(&A)",
                                 {
                                     MenuCommand(ID_TABLE_ALIGN_LEFT, "左配置(&L)"),
                                     MenuCommand(ID_TABLE_ALIGN_CENTER, "センター配置(&C)"),
                                     MenuCommand(ID_TABLE_ALIGN_RIGHT, "右配置(&R)"),
                                 }),
                       MenuPopup("セルの上下余白(&M)",
                                 {
                                     MenuCommand(ID_TABLE_CELL_MARGIN_NARROW, "狭い(&N)"),
                                     MenuCommand(ID_TABLE_CELL_MARGIN_WIDE, "広い(&W)"),
                                 }),
                   });
}

// The format menu: character attributes with their kinds, the input
// character size, paragraph layout, and the date and time typed in.
std::vector<MenuResourceItem> KindItems(UINT first, std::span<const char* const> names) {
  // Numbers the entries in list order. With first F and three names, the items get F, F+1 and F+2,
  // so a name's position fixes its command id. An empty list gives an empty vector.
  std::vector<MenuResourceItem> items;
  UINT id = first;
  for (const char* name : names) items.push_back(MenuCommand(id++, name));
  return items;
}

// Sixteen names shared by the text-color and decoration-color submenus. Each submenu numbers them
// from its own first id, so both get sixteen consecutive commands.
constexpr std::array<const char*, 16> kColorNames{
    "黒（標準）", "青",   "赤", "ピンク", "黄緑", "水色",   "黄色", "白",
    "紺",         "青緑", "緑", "紫",     "茶色", "黄土色", "灰色", "銀色"};

// The size, underline, shading, text-color and input-size lists are built as vectors first, so a
// separator and a dialog command can be appended after the numbered kinds. The strike-through and
// decoration-color lists have no such extra and are passed straight in. Inserting a name into a
// numbered list shifts the id of every name after it.
MenuResourceItem FormatMenu() {
  // Seven character sizes numbered from kCharSizeFirstCommand, so the seventh is
  // kCharSizeFirstCommand + 6. The F2 dialog command follows after a separator.
  std::vector<MenuResourceItem> sizes = KindItems(
      kCharSizeFirstCommand, std::array{"標準", "縦倍", "横倍", "２倍", "４倍", "上付", "下付"});
  sizes.push_back(MenuSeparator());
  sizes.push_back(MenuCommand(ID_FORMAT_CHAR_SIZE_DIALOG, "文字サイズ変更(&S)...\tF2"));
  // Five line kinds numbered from kUnderlineFirstCommand. The strike-through popup further down
  // reuses the first three names under its own ids.
  std::vector<MenuResourceItem> underlines =
      KindItems(kUnderlineFirstCommand, std::array{"細線", "太線", "二重線", "点線", "波線"});
  underlines.push_back(MenuSeparator());
  underlines.push_back(MenuCommand(ID_FORMAT_UNDERLINE_DIALOG, "アンダーライン(&U)...\tCtrl+U"));
  // Seven shading kinds, with ids kShadingFirstCommand through kShadingFirstCommand + 6.
  std::vector<MenuResourceItem> shadings =
      KindItems(kShadingFirstCommand,
                std::array{"薄い", "やや薄い", "標準", "やや濃い", "濃い", "右下がり", "左下がり"});
  shadings.push_back(MenuSeparator());
  shadings.push_back(MenuCommand(ID_FORMAT_SHADING_DIALOG, "網掛け(&W)...\tCtrl+W"));
  std::vector<MenuResourceItem> textColors = KindItems(kTextColorFirstCommand, kColorNames);
  textColors.push_back(MenuSeparator());
  textColors.push_back(MenuCommand(ID_FORMAT_TEXT_COLOR_DIALOG, "文字色変更(&C)..."));
  // The same seven names as the size list, but numbered from kInputCharSizeFirstCommand. Choosing
  // one here therefore sends a different id from the matching entry in the size list.
  std::vector<MenuResourceItem> inputSizes =
      KindItems(kInputCharSizeFirstCommand,
                std::array{"標準", "縦倍", "横倍", "２倍", "４倍", "上付", "下付"});
  inputSizes.push_back(MenuSeparator());
  inputSizes.push_back(MenuCommand(ID_FORMAT_NEXT_INPUT_SIZE, "次の入力文字サイズ(&N)\tF3"));
  // The character formatting popups come first, then input size, then paragraph layout and page
  // break, then the date and time inserts, with a separator between each group.
  return MenuPopup(
      "書式(&T)", {
                      MenuCommand(ID_FORMAT_FONT, "フォント(&F)..."),
                      MenuPopup("文字サイズ(&S)", sizes),
                      MenuCommand(ID_FORMAT_BOLD, "強調(&B)\tCtrl+B"),
                      MenuCommand(ID_FORMAT_ITALIC, "斜体(&I)\tCtrl+I"),
                      MenuPopup("アンダーライン(&U)", underlines),
                      MenuPopup("網掛け(&W)", shadings),
                      MenuPopup("取消線(&K)", KindItems(kStrikeThroughFirstCommand,
                                                        std::array{"細線", "太線", "二重線"})),
                      MenuCommand(ID_FORMAT_ENCLOSE, "文字囲み(&E)"),
                      MenuCommand(ID_FORMAT_HOLLOW, "中抜き文字(&O)"),
                      MenuCommand(ID_FORMAT_REVERSE, "反転文字(&R)"),
                      MenuCommand(ID_FORMAT_SHADOW, "影付き(&H)"),
                      MenuPopup("文字色(&C)", textColors),
                      MenuPopup("飾り色(&D)", KindItems(kDecorationColorFirstCommand, kColorNames)),
                      MenuCommand(ID_FORMAT_CLEAR_DECORATIONS, "装飾クリア(&X)"),
                      MenuSeparator(),
                      MenuPopup("入力文字サイズ(&Z)", inputSizes),
                      MenuSeparator(),
                      MenuCommand(ID_FORMAT_ALIGN_LEFT, "左寄せ(&L)\tCtrl+L"),
                      MenuCommand(ID_FORMAT_ALIGN_CENTER, "センタリング(&M)\tCtrl+E"),
                      MenuCommand(ID_FORMAT_ALIGN_RIGHT, "右寄せ(&G)\tCtrl+R"),
                      MenuCommand(ID_FORMAT_LINE_SPACING, "行間(&A)..."),
                      MenuCommand(ID_FORMAT_INDENT, "インデント(&N)..."),
                      MenuCommand(ID_FORMAT_CLEAR_PARAGRAPH, "段落書式クリア(&P)"),
                      MenuCommand(ID_FORMAT_PAGE_BREAK, "改ページ(&Q)\tCtrl+Shift+Enter"),
                      MenuSeparator(),
                      MenuPopup("日付と時刻(&Y)",
                                {
                                    MenuCommand(ID_INSERT_DATE, "日付(&D)"),
                                    MenuCommand(ID_INSERT_ERA_DATE, "日付 和暦(&J)"),
                                    MenuCommand(ID_INSERT_TIME, "時刻(&T)"),
                                    MenuCommand(ID_INSERT_TIME_12, "時刻 午前午後(&A)"),
                                }),
                  });
}

// The top-level order is file, edit, view, format, table, environment, help. The zoom-rate popup
// numbers its first six entries from ID_ZOOM_RATE_FIRST upward and gives the seventh
// ID_ZOOM_RATE_LAST. The whole list is built again for each id that RegisterProgramResources
// registers it under.
std::vector<MenuResourceItem> MainMenu() {
  return {
      MenuPopup(
          "ファイル(&F)",
          {
              MenuCommand(ID_FILE_NEW, "新規作成(&N)\tCtrl+N"),
              MenuCommand(ID_FILE_OPEN, "開く(&O)...\tCtrl+Shift+F1"),
              MenuCommand(ID_FILE_OPEN_RECENT, "履歴から読み込み(&H)...\tCtrl+F1"),
              MenuCommand(ID_FILE_OPEN_FLOPPY, "フロッピーから読み込み(&D)...\tCtrl+Shift+Alt+F1"),
              MenuCommand(ID_TEMPLATE_COLLECTION, "書式文例集(&T)..."),
              MenuCommand(ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"),
              MenuCommand(ID_FILE_SAVE_AS, "名前を付けて保存(&A)...\tF12"),
              MenuSeparator(),
              MenuPopup("複数文書(&M)",
                        {
                            MenuCommand(ID_WINDOW_NEW_KEEP, "新規作成(&N)"),
                            MenuCommand(ID_WINDOW_OPEN_KEEP, "開く(&O)...\tCtrl+O"),
                            MenuCommand(ID_WINDOW_RECENT_KEEP, "履歴から読み込み(&H)..."),
                            MenuCommand(ID_WINDOW_CLOSE, "閉じる(&C)\tCtrl+F4"),
                            MenuCommand(ID_WINDOW_SWITCH, "文書切替(&W)...\tCtrl+Tab"),
                        }),
              MenuCommand(ID_FILE_INSERT, "ファイル挿入(&I)...\tCtrl+Shift+Alt+F3"),
              MenuCommand(ID_FILE_SAVE_FLOPPY, "フロッピーに保存(&V)...\tCtrl+Shift+Alt+F2"),
              MenuSeparator(),
              MenuCommand(ID_FILE_PAGE_SETUP, "ページ設定(&U)...\tCtrl+Shift+F10"),
              MenuCommand(ID_FILE_PRINT, "印刷(&P)...\tCtrl+P"),
              MenuCommand(ID_SEND_BY_MAIL, "メール送信(&E)\tF5"),
              MenuSeparator(),
              MenuCommand(ID_APP_EXIT, "終了(&X)\tAlt+F4"),
          }),
      MenuPopup(
          "編集(&E)",
          {
              MenuCommand(ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"),
              MenuCommand(ID_EDIT_REDO, "やり直し(&R)\tCtrl+Y"),
              MenuSeparator(),
              MenuCommand(framework::ID_EDIT_CUT, "切り取り(&T)\tCtrl+X"),
              MenuCommand(framework::ID_EDIT_COPY, "コピー(&C)\tCtrl+C"),
              MenuCommand(framework::ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V"),
              MenuCommand(ID_EDIT_SELECT_ALL, "全て選択(&A)\tCtrl+A"),
              MenuSeparator(),
              MenuCommand(ID_EDIT_FIND, "検索(&F)...\tCtrl+F"),
              MenuCommand(ID_FIND_PREVIOUS, "前を検索(&B)\tAlt+Up"),
              MenuCommand(ID_FIND_NEXT, "次を検索(&N)\tAlt+Down"),
              MenuCommand(ID_EDIT_REPLACE, "置換(&H)...\tCtrl+H"),
              MenuPopup(
                  "ジャンプ(&J)",
                  {
                      MenuCommand(ID_JUMP_TO_PAGE, "ページ指定(&P)...\tCtrl+J"),
                      MenuCommand(ID_JUMP_DOCUMENT_START, "文書の先頭(&S)\tCtrl+Home"),
                      MenuCommand(ID_JUMP_DOCUMENT_END, "文書の末尾(&E)\tCtrl+End"),
                      MenuCommand(ID_JUMP_PAGE_START, "ページの先頭(&G)\tCtrl+Shift+Alt+Home"),
                      MenuCommand(ID_JUMP_NEXT_PAGE, "次ページ(&N)\tPageDown"),
                      MenuCommand(ID_JUMP_PREVIOUS_PAGE, "前ページ(&B)\tPageUp"),
                      MenuCommand(ID_JUMP_TEXT_START, "文頭(&T)\tAlt+Home"),
                      MenuCommand(ID_JUMP_TEXT_END, "文末(&D)\tAlt+End"),
                      MenuCommand(ID_JUMP_COLUMN_STOP_RIGHT, "右へ(&R)\tAlt+Right"),
                      MenuCommand(ID_JUMP_COLUMN_STOP_LEFT, "左へ(&L)\tAlt+Left"),
                  }),
              MenuSeparator(),
              MenuCommand(ID_COPY_RANGE, "範囲複写(&O)\tCtrl+Shift+C"),
              MenuCommand(ID_MOVE_RANGE, "範囲移動(&M)\tCtrl+Shift+M"),
              MenuCommand(ID_DELETE_TO_LINE_END, "行末まで削除(&K)\tCtrl+Del"),
              MenuCommand(ID_DELETE_TO_END, "カーソル以下全文削除(&E)\tCtrl+Shift+Del"),
              MenuCommand(ID_INSERT_LINE, "行挿入(&I)\tAlt+Ins"),
              MenuCommand(ID_DELETE_LINE, "行削除(&D)\tAlt+Del"),
              MenuCommand(ID_DELETE_ALL, "全文削除(&W)\tCtrl+Shift+A"),
              MenuSeparator(),
              MenuCommand(ID_DICTIONARY_SEARCH_CURSOR, "国語辞典 カーソル位置(&G)\tCtrl+Shift+F11"),
              MenuCommand(ID_DICTIONARY_SEARCH_RANGE, "国語辞典 範囲指定(&Y)\tShift+F11"),
          }),
      MenuPopup("表示(&V)",
                {
                    MenuCommand(ID_VIEW_RULER, "ルーラーバー(&R)"),
                    MenuCommand(ID_VIEW_STANDARD_BAR, "標準ツールバー(&S)"),
                    MenuCommand(ID_VIEW_FORMAT_BAR, "書式ツールバー(&F)"),
                    MenuCommand(ID_VIEW_READING_BAR, "読みと表示ツールバー(&Y)"),
                    MenuCommand(ID_VIEW_TABLE_BAR, "表罫線ツールバー(&T)"),
                    MenuSeparator(),
                    MenuCommand(ID_TOGGLE_ZOOM, "拡大画面(&Z)\tF6"),
                    MenuPopup("拡大率(&M)",
                              {
                                  MenuCommand(ID_ZOOM_RATE_FIRST, "&1 拡大１"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 1, "&2 拡大２"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 2, "&3 拡大３"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 3, "&4 拡大４"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 4, "&5 拡大５"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 5, "&6 拡大６"),
                                  MenuCommand(ID_ZOOM_RATE_LAST, "&7 拡大７"),
                              }),
                    MenuCommand(ID_ZOOM_IN, "拡大(&I)\tAlt+PgDn"),
                    MenuCommand(ID_ZOOM_OUT, "縮小(&O)\tAlt+PgUp"),
                }),
      // The format menu (the context menu's fourth entry, with the table menu
      // after it) and the table menu.
      FormatMenu(),
      TableMenu(),
      MenuPopup("環境(&K)",
                {
                    MenuCommand(ID_TOGGLE_YOMI_DETAIL, "識別読み(&D)\tCtrl+Shift+G"),
                    MenuCommand(ID_TOGGLE_YOMI_LINE_PARA, "段落書式読み(&L)\tCtrl+Shift+L"),
                    MenuSeparator(),
                    MenuCommand(ID_SETTINGS_READING, "読みの設定..."),
                    MenuCommand(ID_SETTINGS_DISPLAY, "画面表示の設定..."),
                    MenuCommand(ID_SETTINGS_FILE_EDIT, "ファイルと編集の設定..."),
                    MenuCommand(ID_SETTINGS_IME, "日本語入力の設定..."),
                    MenuCommand(ID_SETTINGS_OPTION_SOFT, "オプションソフトの設定..."),
                    MenuCommand(ID_EDIT_READING_DICTIONARY, "読み辞書の編集"),
                    MenuCommand(ID_SETTINGS_PRINTER, "プリンタの設定..."),
                    MenuPopup("日本語入力辞書の編集",
                              {
                                  MenuCommand(ID_IME_WORD_REGISTER, "単語の登録..."),
                                  MenuCommand(ID_IME_WORD_DELETE, "単語の削除..."),
                              }),
                }),
      MenuPopup("ヘルプ(&H)",
                {
                    MenuCommand(ID_ONLINE_MANUAL, "オンラインマニュアル(&M)"),
                    MenuCommand(ID_APP_ABOUT, "バージョン情報(&A)..."),
                }),
  };
}

// Accelerator flag sets. FVIRTKEY makes the key field a virtual-key code, and each further bit
// adds a modifier that must be held; kKey alone fires on the bare key. Letter keys below are given
// as uppercase characters, which equal their virtual-key codes.
constexpr BYTE kKey = platform::FVIRTKEY;
constexpr BYTE kCtrl = platform::FVIRTKEY | platform::FCONTROL;
constexpr BYTE kCtrlShift = platform::FVIRTKEY | platform::FCONTROL | platform::FSHIFT;
constexpr BYTE kShift = platform::FVIRTKEY | platform::FSHIFT;
constexpr BYTE kAlt = platform::FVIRTKEY | platform::FALT;
constexpr BYTE kCtrlShiftAlt = kCtrlShift | platform::FALT;
constexpr BYTE kCtrlAlt = platform::FVIRTKEY | platform::FCONTROL | platform::FALT;
// Function keys are offsets from VK_F1 because the F-key codes run consecutively; for example,
// kF12 is VK_F1 + 11.
constexpr uint16_t kF2 = platform::VK_F1 + 1;
constexpr uint16_t kF3 = platform::VK_F1 + 2;
constexpr uint16_t kF4 = platform::VK_F1 + 3;
constexpr uint16_t kF5 = platform::VK_F1 + 4;
constexpr uint16_t kF6 = platform::VK_F1 + 5;
constexpr uint16_t kF7 = platform::VK_F1 + 6;
constexpr uint16_t kF8 = platform::VK_F1 + 7;
constexpr uint16_t kF9 = platform::VK_F1 + 8;
constexpr uint16_t kF10 = platform::VK_F1 + 9;
constexpr uint16_t kF11 = platform::VK_F1 + 10;
constexpr uint16_t kF12 = platform::VK_F1 + 11;

// The key table for both main menu ids; each entry is flags, key, command. It also carries keys
// for commands that no main-menu item offers, such as the insert toggle and the reading commands.
// The same key with different modifiers makes separate entries: F5 alone sends mail, Shift+F5
// starts the mail program, and Alt+F5 reads everything. No two entries share both flags and key.
std::vector<ACCEL> Accelerators() {
  return {
      {kCtrl, 'N', ID_FILE_NEW},
      {kCtrlShift, platform::VK_F1, ID_FILE_OPEN},
      {kCtrl, platform::VK_F1, ID_FILE_OPEN_RECENT},
      {kCtrlShiftAlt, platform::VK_F1, ID_FILE_OPEN_FLOPPY},
      {kCtrl, 'S', ID_FILE_SAVE},
      {kKey, kF12, ID_FILE_SAVE_AS},
      {kCtrl, 'O', ID_WINDOW_OPEN_KEEP},
      {kCtrl, kF4, ID_WINDOW_CLOSE},
      {kCtrl, platform::VK_TAB, ID_WINDOW_SWITCH},
      {kKey, platform::VK_INSERT, ID_TOGGLE_INSERT},
      {kCtrl, 'X', framework::ID_EDIT_CUT},
      {kCtrl, 'C', framework::ID_EDIT_COPY},
      {kCtrl, 'V', framework::ID_EDIT_PASTE},
      {kCtrlShift, 'G', ID_TOGGLE_YOMI_DETAIL},
      {kCtrlShift, 'L', ID_TOGGLE_YOMI_LINE_PARA},
      {kShift, kF5, ID_START_MAIL_PROGRAM},
      {kAlt, kF11, ID_DICTIONARY_SEARCH_INPUT},
      {kAlt, kF4, ID_APP_EXIT},
      {kKey, kF6, ID_TOGGLE_ZOOM},
      {kAlt, platform::VK_NEXT, ID_ZOOM_IN},
      {kAlt, platform::VK_PRIOR, ID_ZOOM_OUT},
      {kAlt, kF10, ID_READ_FROM_CURSOR},
      {kAlt, kF5, ID_READ_ALL},
      {kAlt, kF8, ID_READ_LINE},
      {kAlt, kF9, ID_READ_PARAGRAPH},
      {kAlt, kF7, ID_READ_CELL},
      {kCtrlAlt, 'H', ID_READ_LINE_BEFORE},
      {kCtrlAlt, 'K', ID_READ_LINE_AFTER},
      {kCtrlShift, 'W', ID_READ_DATE_TIME},
      {kAlt, platform::VK_F1, ID_READ_FILE_NAME},
      {kAlt, kF2, ID_READ_INPUT_STATE},
      {kAlt, kF3, ID_READ_PAGE_SETUP},
      {kKey, kF9, ID_READ_POSITION},
      {kCtrlAlt, 'I', ID_READ_CHAR_CODE},
      {kCtrlAlt, 'F', ID_READ_CHAR_BRAILLE},
      {kKey, kF8, ID_SET_CURSOR_GUIDE},
      {kKey, kF7, ID_TOGGLE_SPEECH_SPEED},
      {kCtrlShift, 'E', ID_TOGGLE_LOOK_AHEAD_ECHO},
      {kCtrlAlt, 'M', ID_READ_CHAR_ATTRIBUTES},
      // The table commands.
      {kCtrl, 'K', ID_TABLE_CREATE},
      {kCtrlShift, 'K', ID_TABLE_DELETE},
      // The edit, find and file commands of the view.
      {kCtrl, 'Z', ID_EDIT_UNDO},
      {kCtrl, 'Y', ID_EDIT_REDO},
      {kCtrl, 'A', ID_EDIT_SELECT_ALL},
      {kCtrl, 'F', ID_EDIT_FIND},
      {kAlt, platform::VK_UP, ID_FIND_PREVIOUS},
      {kAlt, platform::VK_DOWN, ID_FIND_NEXT},
      {kCtrl, 'H', ID_EDIT_REPLACE},
      {kCtrl, 'J', ID_JUMP_TO_PAGE},
      {kCtrl, platform::VK_HOME, ID_JUMP_DOCUMENT_START},
      {kCtrl, platform::VK_END, ID_JUMP_DOCUMENT_END},
      {kCtrlShiftAlt, platform::VK_HOME, ID_JUMP_PAGE_START},
      {kKey, platform::VK_NEXT, ID_JUMP_NEXT_PAGE},
      {kKey, platform::VK_PRIOR, ID_JUMP_PREVIOUS_PAGE},
      {kAlt, platform::VK_END, ID_JUMP_TEXT_END},
      {kAlt, platform::VK_HOME, ID_JUMP_TEXT_START},
      {kAlt, platform::VK_RIGHT, ID_JUMP_COLUMN_STOP_RIGHT},
      {kAlt, platform::VK_LEFT, ID_JUMP_COLUMN_STOP_LEFT},
      {kCtrlShift, 'C', ID_COPY_RANGE},
      {kCtrlShift, 'M', ID_MOVE_RANGE},
      {kCtrl, platform::VK_DELETE, ID_DELETE_TO_LINE_END},
      {kCtrlShift, platform::VK_DELETE, ID_DELETE_TO_END},
      {kAlt, platform::VK_INSERT, ID_INSERT_LINE},
      {kAlt, platform::VK_DELETE, ID_DELETE_LINE},
      {kCtrlShift, 'A', ID_DELETE_ALL},
      {kCtrlShiftAlt, kF3, ID_FILE_INSERT},
      {kCtrlShiftAlt, kF2, ID_FILE_SAVE_FLOPPY},
      {kCtrlShift, kF10, ID_FILE_PAGE_SETUP},
      {kCtrl, 'P', ID_FILE_PRINT},
      {kKey, kF5, ID_SEND_BY_MAIL},
      {kCtrlShift, kF11, ID_DICTIONARY_SEARCH_CURSOR},
      {kShift, kF11, ID_DICTIONARY_SEARCH_RANGE},
      {kCtrl, 'B', ID_FORMAT_BOLD},
      {kCtrl, 'I', ID_FORMAT_ITALIC},
      {kCtrl, 'U', ID_FORMAT_UNDERLINE_DIALOG},
      {kCtrl, 'W', ID_FORMAT_SHADING_DIALOG},
      {kKey, kF2, ID_FORMAT_CHAR_SIZE_DIALOG},
      {kKey, kF3, ID_FORMAT_NEXT_INPUT_SIZE},
      {kCtrl, 'L', ID_FORMAT_ALIGN_LEFT},
      {kCtrl, 'E', ID_FORMAT_ALIGN_CENTER},
      {kCtrl, 'R', ID_FORMAT_ALIGN_RIGHT},
      {kCtrlShift, platform::VK_BACK, ID_FORMAT_INDENT_STEP_BACK},
      {kCtrlShift, platform::VK_RETURN, ID_FORMAT_PAGE_BREAK},
  };
}

// The commands a keyboard mode leaves to the user: reading, jumping and
// the display. Ctrl+Tab goes to an id nothing handles, so that switching
// documents cannot leave a mode behind in the window it belonged to.
constexpr UINT kInertCommand = 40000;
// A literal command id that the prompt key table sends for plain F3. The main table sends
// ID_FORMAT_NEXT_INPUT_SIZE for the same key.
constexpr UINT kNextInputCharSize = 33095;

// A reduced menu registered under IDR_PROMPT_MENU, holding exit, three reading commands, page and
// text jumps, display, and help, with no editing or formatting entries. It adds a status-bar
// toggle that the main menu lacks. Here the manual entry shows F1, which PromptAccelerators binds;
// the main key table gives plain F1 no command.
std::vector<MenuResourceItem> PromptMenu() {
  return {
      MenuPopup("ファイル(&F)", {MenuCommand(ID_APP_EXIT, "終了(&X)\tAlt+F4")}),
      MenuPopup("読み(&Y)",
                {
                    MenuCommand(ID_READ_SELECTION, "範囲読み(&S)"),
                    MenuCommand(ID_READ_PARAGRAPH, "段落読み(&P)\tAlt+F9"),
                    MenuCommand(ID_READ_LINE, "行読み(&L)\tAlt+F8"),
                }),
      MenuPopup("編集(&E)",
                {MenuPopup("ジャンプ(&J)",
                           {
                               MenuCommand(ID_JUMP_TO_PAGE, "ページ指定(&P)...\tCtrl+J"),
                               MenuCommand(ID_JUMP_TEXT_START, "文頭(&T)\tAlt+Home"),
                               MenuCommand(ID_JUMP_TEXT_END, "文末(&E)\tAlt+End"),
                               MenuCommand(ID_JUMP_NEXT_PAGE, "次ページ(&N)\tPageDown"),
                               MenuCommand(ID_JUMP_PREVIOUS_PAGE, "前ページ(&B)\tPageUp"),
                           })}),
      MenuPopup("表示(&V)",
                {
                    MenuCommand(ID_TOGGLE_ZOOM, "拡大画面(&Z)\tF6"),
                    MenuPopup("拡大率(&M)",
                              {
                                  MenuCommand(ID_ZOOM_RATE_FIRST, "&1 拡大１"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 1, "&2 拡大２"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 2, "&3 拡大３"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 3, "&4 拡大４"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 4, "&5 拡大５"),
                                  MenuCommand(ID_ZOOM_RATE_FIRST + 5, "&6 拡大６"),
                                  MenuCommand(ID_ZOOM_RATE_LAST, "&7 拡大７"),
                              }),
                    MenuSeparator(),
                    MenuCommand(ID_VIEW_STANDARD_BAR, "標準ツールバー(&S)"),
                    MenuCommand(ID_VIEW_FORMAT_BAR, "書式ツールバー(&F)"),
                    MenuCommand(ID_VIEW_READING_BAR, "読みと表示ツールバー(&Y)"),
                    MenuCommand(ID_VIEW_TABLE_BAR, "表罫線ツールバー(&T)"),
                    MenuCommand(ID_VIEW_STATUS_BAR, "ステータスバー(&B)"),
                    MenuCommand(ID_VIEW_RULER, "ルーラーバー(&R)"),
                }),
      MenuPopup("ヘルプ(&H)",
                {
                    MenuCommand(ID_ONLINE_MANUAL, "オンラインマニュアル(&M)\tF1"),
                    MenuCommand(ID_APP_ABOUT, "バージョン情報(&A)..."),
                }),
  };
}

// The key table paired with PromptMenu, covering reading, jumping and display commands. Some
// commands answer to two keys: Ctrl+G and F6 both toggle zoom, Ctrl+Alt+J and Alt+F8 both read the
// line, and F9 and Ctrl+Alt+F9 both read the position.
std::vector<ACCEL> PromptAccelerators() {
  return {
      {kCtrlShift, 'E', ID_TOGGLE_LOOK_AHEAD_ECHO},
      {kCtrlAlt, 'F', ID_READ_CHAR_BRAILLE},
      {kCtrl, 'G', ID_TOGGLE_ZOOM},
      {kKey, kF6, ID_TOGGLE_ZOOM},
      {kCtrlShift, 'G', ID_TOGGLE_YOMI_DETAIL},
      {kCtrlAlt, 'H', ID_READ_LINE_BEFORE},
      {kCtrlAlt, 'I', ID_READ_CHAR_CODE},
      {kCtrl, 'J', ID_JUMP_TO_PAGE},
      {kCtrlAlt, 'J', ID_READ_LINE},
      {kAlt, kF8, ID_READ_LINE},
      {kCtrlAlt, 'K', ID_READ_LINE_AFTER},
      {kCtrlShift, 'L', ID_TOGGLE_YOMI_LINE_PARA},
      {kCtrlAlt, 'M', ID_READ_CHAR_ATTRIBUTES},
      {kAlt, platform::VK_END, ID_JUMP_TEXT_END},
      {kAlt, platform::VK_HOME, ID_JUMP_TEXT_START},
      {kCtrlShiftAlt, platform::VK_HOME, ID_JUMP_PAGE_START},
      {kAlt, platform::VK_LEFT, ID_JUMP_COLUMN_STOP_LEFT},
      {kAlt, platform::VK_RIGHT, ID_JUMP_COLUMN_STOP_RIGHT},
      {kKey, platform::VK_F1, ID_ONLINE_MANUAL},
      {kAlt, platform::VK_F1, ID_READ_FILE_NAME},
      {kAlt, kF2, ID_READ_INPUT_STATE},
      {kAlt, kF3, ID_READ_PAGE_SETUP},
      {kKey, kF3, kNextInputCharSize},
      {kAlt, kF5, ID_READ_ALL},
      {kKey, kF7, ID_TOGGLE_SPEECH_SPEED},
      {kKey, kF8, ID_SET_CURSOR_GUIDE},
      {kKey, kF9, ID_READ_POSITION},
      {kCtrlAlt, kF9, ID_READ_POSITION},
      {kAlt, kF9, ID_READ_PARAGRAPH},
      {kAlt, kF10, ID_READ_FROM_CURSOR},
      {kKey, platform::VK_INSERT, ID_TOGGLE_INSERT},
      {kAlt, platform::VK_NEXT, ID_ZOOM_IN},
      {kAlt, platform::VK_PRIOR, ID_ZOOM_OUT},
      {kCtrl, platform::VK_TAB, kInertCommand},
      {kCtrlShift, 'W', ID_READ_DATE_TIME},
  };
}

// A key table with no menu, registered under IDR_REPLACE_CONFIRM_KEYS. It covers zoom, the manual,
// position reading and the insert toggle, and sends Ctrl+Tab to the inert id. Every entry here
// also appears in PromptAccelerators with the same flags, key and command.
std::vector<ACCEL> ReplaceConfirmAccelerators() {
  return {
      {kCtrl, 'G', ID_TOGGLE_ZOOM},
      {kKey, kF6, ID_TOGGLE_ZOOM},
      {kKey, platform::VK_F1, ID_ONLINE_MANUAL},
      {kKey, kF9, ID_READ_POSITION},
      {kCtrlAlt, kF9, ID_READ_POSITION},
      {kKey, platform::VK_INSERT, ID_TOGGLE_INSERT},
      {kAlt, platform::VK_NEXT, ID_ZOOM_IN},
      {kAlt, platform::VK_PRIOR, ID_ZOOM_OUT},
      {kCtrl, platform::VK_TAB, kInertCommand},
  };
}

}  // namespace

// Returns true only if every registration succeeded. Each later step is written as registration &&
// registered, so the call still runs after an earlier failure and one failed item does not stop
// the rest.
bool RegisterProgramResources() {
  // Here the operands run the other way: if RegisterProgramStrings fails, kStrings is not
  // registered and the result starts as false.
  bool registered = RegisterProgramStrings() && framework::RegisterStrings(kStrings);
  // The main menu and its keys go under both the frame id and the document-type id, so both ids
  // resolve to the same menu and keys.
  for (const UINT id : {IDR_MAINFRAME, IDR_LXCTYPE}) {
    registered = framework::RegisterMenu(id, MainMenu()) && registered;
    registered = framework::RegisterAccelerators(id, Accelerators()) && registered;
  }
  // The prompt menu and its key table share IDR_PROMPT_MENU, while the replace-confirm id gets a
  // key table only.
  registered = framework::RegisterMenu(IDR_PROMPT_MENU, PromptMenu()) && registered;
  registered = framework::RegisterAccelerators(IDR_PROMPT_MENU, PromptAccelerators()) && registered;
  registered =
      framework::RegisterAccelerators(IDR_REPLACE_CONFIRM_KEYS, ReplaceConfirmAccelerators()) &&
      registered;
  // Each toolbar pairs a list of command ids, using ID_SEPARATOR for gaps, with a list of icon
  // names that follow the non-separator ids in order. Here seven ids hold one separator, leaving
  // six buttons for six names; the format bar's eleven ids hold two separators for nine names.
  registered = framework::RegisterToolBar(
                   IDR_MAINFRAME,
                   {{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, framework::ID_SEPARATOR,
                     framework::ID_EDIT_CUT, framework::ID_EDIT_COPY, framework::ID_EDIT_PASTE},
                    {"document-new", "document-open", "document-save", "edit-cut", "edit-copy",
                     "edit-paste"}}) &&
               registered;
  // The format bar's first three buttons become its lists, which show no
  // picture.
  registered = framework::RegisterToolBar(
                   IDR_FORMAT_TOOLBAR,
                   {{ID_FORMAT_CHAR_SIZE_COMBO, ID_FORMAT_FONT_NAME_COMBO,
                     ID_FORMAT_FONT_SIZE_COMBO, framework::ID_SEPARATOR, ID_FORMAT_BOLD,
                     ID_FORMAT_ITALIC, ID_FORMAT_UNDERLINE_DIALOG, framework::ID_SEPARATOR,
                     ID_FORMAT_ALIGN_LEFT, ID_FORMAT_ALIGN_CENTER, ID_FORMAT_ALIGN_RIGHT},
                    {"", "", "", "format-text-bold", "format-text-italic", "format-text-underline",
                     "format-justify-left", "format-justify-center", "format-justify-right"}}) &&
               registered;
  // The reading and table bars get their buttons with their commands;
  // until then each shows its place.
  for (const UINT id : {IDR_READING_TOOLBAR, IDR_TABLE_TOOLBAR})
    registered = framework::RegisterToolBar(id, {{framework::ID_SEPARATOR}, {}}) && registered;
  // False if any step above failed. Nothing that was registered earlier is undone.
  return registered;
}

}  // namespace app_resources
