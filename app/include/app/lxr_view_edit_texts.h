// The texts of the view's edit, find and file commands, as CP932 byte
// strings; each is written out above its bytes, in brackets where a blank
// begins or ends it. The prompt lists take their values by "%d".
#pragma once

namespace lxr_edit_texts {

// 文字,%d|行,%d|頁,%d
inline constexpr char kUnitsList[] = "\x95\xB6\x8E\x9A,%d|\x8D\x73,%d|\x95\xC5,%d";
// 文字,%d
inline constexpr char kCharacterUnitList[] = "\x95\xB6\x8E\x9A,%d";
// どこから,%d|どこまで,%d|確認,%d
inline constexpr char kFromToConfirmSteps[] =
    "\x82\xC7\x82\xB1\x82\xA9\x82\xE7,%d|\x82\xC7\x82\xB1\x82\xDC\x82\xC5,%d|\x8A\x6D\x94\x46,%d";
// どこから,%d|どこまで,%d
inline constexpr char kFromToSteps[] =
    "\x82\xC7\x82\xB1\x82\xA9\x82\xE7,%d|\x82\xC7\x82\xB1\x82\xDC\x82\xC5,%d";
// どこから,%d|どこまで,%d|どこへ,%d|確認,%d
inline constexpr char kFromToWhereConfirmSteps[] =
    "\x82\xC7\x82\xB1\x82\xA9\x82\xE7,%d|\x82\xC7\x82\xB1\x82\xDC\x82\xC5,%d|\x82\xC7\x82\xB1\x82"
    "\xD6,%d|\x8A\x6D\x94\x46,%d";
// どこへ,%d|確認,%d
inline constexpr char kWhereConfirmSteps[] = "\x82\xC7\x82\xB1\x82\xD6,%d|\x8A\x6D\x94\x46,%d";
// どこから,%d|どこまで,%d|部数 %d 実行 確認,%d
inline constexpr char kPrintRangeSteps[] =
    "\x82\xC7\x82\xB1\x82\xA9\x82\xE7,%d|\x82\xC7\x82\xB1\x82\xDC\x82\xC5,%d|\x95\x94\x90\x94 %d "
    "\x8E\xC0\x8D\x73 \x8A\x6D\x94\x46,%d";

// 切り取り
inline constexpr char kCutTitle[] = "\x90\xD8\x82\xE8\x8E\xE6\x82\xE8";
// コピー
inline constexpr char kCopyTitle[] = "\x83\x52\x83\x73\x81\x5B";
// 複写
inline constexpr char kDuplicateTitle[] = "\x95\xA1\x8E\xCA";
// 移動
inline constexpr char kMoveTitle[] = "\x88\xDA\x93\xAE";
// 印刷
inline constexpr char kPrintTitle[] = "\x88\xF3\x8D\xFC";
// 国語辞典で検索
inline constexpr char kDictionaryTitle[] =
    "\x8D\x91\x8C\xEA\x8E\xAB\x93\x54\x82\xC5\x8C\x9F\x8D\xF5";
// を 複写 どこへ
inline constexpr char kDuplicateWhereSuffix[] =
    "\x82\xF0 \x95\xA1\x8E\xCA \x82\xC7\x82\xB1\x82\xD6";
// を 移動 どこへ
inline constexpr char kMoveWhereSuffix[] = "\x82\xF0 \x88\xDA\x93\xAE \x82\xC7\x82\xB1\x82\xD6";

// 全て選択
inline constexpr char kSelectAllGuide[] = "\x91\x53\x82\xC4\x91\x49\x91\xF0";
// カーソル以下全文 削除します。
inline constexpr char kDeleteToEndQuestion[] =
    "\x83\x4A\x81\x5B\x83\x5C\x83\x8B\x88\xC8\x89\xBA\x91\x53\x95\xB6 "
    "\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// 全文削除します。
inline constexpr char kDeleteAllQuestion[] =
    "\x91\x53\x95\xB6\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// 削除 %cp%
inline constexpr char kDeletedGuide[] = "\x8D\xED\x8F\x9C %cp%";

// ロード 開始
inline constexpr char kLoadStartGuide[] = "\x83\x8D\x81\x5B\x83\x68 \x8A\x4A\x8E\x6E";
// ロード 終わり %dd% %cp%
inline constexpr char kLoadEndGuide[] =
    "\x83\x8D\x81\x5B\x83\x68 \x8F\x49\x82\xED\x82\xE8 %dd% %cp%";
// %s 型式のファイルは挿入できません。
inline constexpr char kRefusedInsertMessage[] =
    "%s \x8C\x5E\x8E\xAE\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x91\x7D\x93\xFC\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// The types a file cannot be inserted from.
inline constexpr char kRefusedInsertExtensions[] =
    ".lxa|.lxb|.vrd|.nk2|.chm|.doc|.rtf|.rvb|.htm|.html||";
// リードエラー ( %1!d! )
inline constexpr char kReadErrorMessage[] =
    "\x83\x8A\x81\x5B\x83\x68\x83\x47\x83\x89\x81\x5B ( %1!d! )";
// リードエラー\n\n
inline constexpr char kReadErrorHead[] = "\x83\x8A\x81\x5B\x83\x68\x83\x47\x83\x89\x81\x5B\n\n";
// 詳細：
inline constexpr char kDetailsLabel[] = "\x8F\xDA\x8D\xD7\x81\x46";

// The mail program's message writer.
inline constexpr char kMailProgramName[] = "znmailwt.exe";
inline constexpr char kMailCommandLine[] = "%s \"%s\" /RWND:%x";
// TXMファイルの作成に失敗しました
inline constexpr char kMailFileFailed[] =
    "TXM\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";
// 起動エラー
inline constexpr char kStartFailed[] = "\x8B\x4E\x93\xAE\x83\x47\x83\x89\x81\x5B";
// パス
inline constexpr char kPassWord[] = "\x83\x70\x83\x58";

}  // namespace lxr_edit_texts
