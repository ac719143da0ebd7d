// The texts the application view speaks, as CP932 byte strings; each is
// written out above its bytes, in brackets where a blank begins or ends it.
#pragma once

namespace lxr_view_texts {

// パス
inline constexpr char kPassWord[] = "\x83\x70\x83\x58";
// オワリ
inline constexpr char kEndWord[] = "\x83\x49\x83\x8F\x83\x8A";
// [yyyy'年'M'月'd'日 'dddd ]
inline constexpr char kDatePicture[] = "yyyy'\x94\x4E'M'\x8C\x8E'd'\x93\xFA 'dddd ";
// tt h'時'm'分's'秒'
inline constexpr char kTimePicture[] = "tt h'\x8E\x9E'm'\x95\xAA's'\x95\x62'";
// [ ヨコ]
inline constexpr char kLandscapeWord[] = " \x83\x88\x83\x52";
// [ タテ]
inline constexpr char kPortraitWord[] = " \x83\x5E\x83\x65";
// [ %dの%d]
inline constexpr char kCharsLinesForm[] = " %d\x82\xCC%d";
// [ 縦書き ]
inline constexpr char kVerticalWord[] = " \x8F\x63\x8F\x91\x82\xAB ";
// [ 横書き ]
inline constexpr char kHorizontalWord[] = " \x89\xA1\x8F\x91\x82\xAB ";
// [ %.1fポイント]
inline constexpr char kTenthPointsForm[] = " %.1f\x83\x7C\x83\x43\x83\x93\x83\x67";
// [ %dポイント]
inline constexpr char kWholePointsForm[] = " %d\x83\x7C\x83\x43\x83\x93\x83\x67";
// 先読みエコー スル
inline constexpr char kEchoOnGuide[] =
    "\x90\xE6\x93\xC7\x82\xDD\x83\x47\x83\x52\x81\x5B \x83\x58\x83\x8B";
// 先読みエコー しない
inline constexpr char kEchoOffGuide[] =
    "\x90\xE6\x93\xC7\x82\xDD\x83\x47\x83\x52\x81\x5B \x82\xB5\x82\xC8\x82\xA2";
// ブランク
inline constexpr char kBlankMark[] = "\x83\x75\x83\x89\x83\x93\x83\x4E";
// テキストラスト
inline constexpr char kTextEndMark[] = "\x83\x65\x83\x4C\x83\x58\x83\x67\x83\x89\x83\x58\x83\x67";
// [スペース ]
inline constexpr char kSpaceMark[] = "\x83\x58\x83\x79\x81\x5B\x83\x58 ";
// [改行マーク ]
inline constexpr char kLineEndMark[] = "\x89\xFC\x8D\x73\x83\x7D\x81\x5B\x83\x4E ";
// [改ページマーク ]
inline constexpr char kPageBreakMark[] =
    "\x89\xFC\x83\x79\x81\x5B\x83\x57\x83\x7D\x81\x5B\x83\x4E ";
// [ゼンカク ]
inline constexpr char kWidePrefix[] = "\x83\x5B\x83\x93\x83\x4A\x83\x4E ";
// [半角 ]
inline constexpr char kNarrowPrefix[] = "\x94\xBC\x8A\x70 ";
// 記号
inline constexpr char kSymbolWord[] = "\x8B\x4C\x8D\x86";
// 数字
inline constexpr char kDigitWord[] = "\x90\x94\x8E\x9A";
// ひらがな
inline constexpr char kHiraganaWord[] = "\x82\xD0\x82\xE7\x82\xAA\x82\xC8";
// かたかな
inline constexpr char kKatakanaWord[] = "\x82\xA9\x82\xBD\x82\xA9\x82\xC8";
// アルファベット 大文字
inline constexpr char kUpperWord[] =
    "\x83\x41\x83\x8B\x83\x74\x83\x40\x83\x78\x83\x62\x83\x67 \x91\xE5\x95\xB6\x8E\x9A";
// アルファベット 小文字
inline constexpr char kLowerWord[] =
    "\x83\x41\x83\x8B\x83\x74\x83\x40\x83\x78\x83\x62\x83\x67 \x8F\xAC\x95\xB6\x8E\x9A";
// 制御文字
inline constexpr char kControlWord[] = "\x90\xA7\x8C\xE4\x95\xB6\x8E\x9A";
// ポイント
inline constexpr char kPointWord[] = "\x83\x7C\x83\x43\x83\x93\x83\x67";
// [文字サイズ ]
inline constexpr char kCharSizeWord[] = "\x95\xB6\x8E\x9A\x83\x54\x83\x43\x83\x59 ";
// 縦
inline constexpr char kVerticalScaleWord[] = "\x8F\x63";
// %dパーセント
inline constexpr char kPercentForm[] = "%d\x83\x70\x81\x5B\x83\x5A\x83\x93\x83\x67";
// [ 横]
inline constexpr char kHorizontalScaleWord[] = " \x89\xA1";
// [ 上付き]
inline constexpr char kSuperscriptWord[] = " \x8F\xE3\x95\x74\x82\xAB";
// [ 下付き]
inline constexpr char kSubscriptWord[] = " \x89\xBA\x95\x74\x82\xAB";
// 強調
inline constexpr char kBoldWord[] = "\x8B\xAD\x92\xB2";
// 解除
inline constexpr char kOffWord[] = "\x89\xF0\x8F\x9C";
// 斜体
inline constexpr char kItalicWord[] = "\x8E\xCE\x91\xCC";
// [文字色 ]
inline constexpr char kTextColorWord[] = "\x95\xB6\x8E\x9A\x90\x46 ";
// 色つき
inline constexpr char kOtherColorWord[] = "\x90\x46\x82\xC2\x82\xAB";
// [ アンダーライン]
inline constexpr char kUnderlineWord[] =
    " \x83\x41\x83\x93\x83\x5F\x81\x5B\x83\x89\x83\x43\x83\x93";
// なし
inline constexpr char kNoneWord[] = "\x82\xC8\x82\xB5";
// 網かけ
inline constexpr char kShadingWord[] = "\x96\xD4\x82\xA9\x82\xAF";
// 取消線
inline constexpr char kStrikeWord[] = "\x8E\xE6\x8F\xC1\x90\xFC";
// 文字囲み
inline constexpr char kEnclosureWord[] = "\x95\xB6\x8E\x9A\x88\xCD\x82\xDD";
// [飾り文字色 ]
inline constexpr char kDecorationColorWord[] = "\x8F\xFC\x82\xE8\x95\xB6\x8E\x9A\x90\x46 ";
// [ なかぬき]
inline constexpr char kHollowWord[] = " \x82\xC8\x82\xA9\x82\xCA\x82\xAB";
// [ 反転]
inline constexpr char kReverseWord[] = " \x94\xBD\x93\x5D";
// 影付き
inline constexpr char kShadowWord[] = "\x89\x65\x95\x74\x82\xAB";
// 実線
inline constexpr char kSolidLine[] = "\x8E\xC0\x90\xFC";
// 二重線
inline constexpr char kDoubleLine[] = "\x93\xF1\x8F\x64\x90\xFC";
// 破線
inline constexpr char kDashedLine[] = "\x94\x6A\x90\xFC";
// 一点鎖線
inline constexpr char kDashDotLine[] = "\x88\xEA\x93\x5F\x8D\xBD\x90\xFC";
// 二点鎖線
inline constexpr char kDashDotDotLine[] = "\x93\xF1\x93\x5F\x8D\xBD\x90\xFC";
// 点線
inline constexpr char kDottedLine[] = "\x93\x5F\x90\xFC";
// 極細線
inline constexpr char kFinestRule[] = "\x8B\xC9\x8D\xD7\x90\xFC";
// ほそ線
inline constexpr char kThinRule[] = "\x82\xD9\x82\xBB\x90\xFC";
// 太線
inline constexpr char kThickRule[] = "\x91\xBE\x90\xFC";
// [ 線色 ]
inline constexpr char kRuleColorWord[] = " \x90\xFC\x90\x46 ";
// 無色
inline constexpr char kNoColorWord[] = "\x96\xB3\x90\x46";
// [表の配置 ]
inline constexpr char kPlacementWord[] = "\x95\x5C\x82\xCC\x94\x7A\x92\x75 ";
// 左配置
inline constexpr char kLeftPlacement[] = "\x8D\xB6\x94\x7A\x92\x75";
// センター配置
inline constexpr char kCentrePlacement[] = "\x83\x5A\x83\x93\x83\x5E\x81\x5B\x94\x7A\x92\x75";
// 右配置
inline constexpr char kRightPlacement[] = "\x89\x45\x94\x7A\x92\x75";
// [ セルの上下余白 ]
inline constexpr char kCellMarginWord[] =
    " \x83\x5A\x83\x8B\x82\xCC\x8F\xE3\x89\xBA\x97\x5D\x94\x92 ";
// 狭い
inline constexpr char kNarrowWord[] = "\x8B\xB7\x82\xA2";
// 広い
inline constexpr char kWideWord[] = "\x8D\x4C\x82\xA2";
// 左寄せ
inline constexpr char kLeftAlign[] = "\x8D\xB6\x8A\xF1\x82\xB9";
// センター
inline constexpr char kCentreAlign[] = "\x83\x5A\x83\x93\x83\x5E\x81\x5B";
// 右寄せ
inline constexpr char kRightAlign[] = "\x89\x45\x8A\xF1\x82\xB9";
// [行間 ]
inline constexpr char kLineGapWord[] = "\x8D\x73\x8A\xD4 ";
// ミリ
inline constexpr char kMillimetreWord[] = "\x83\x7E\x83\x8A";
// [１行目の行頭インデント ]
inline constexpr char kFirstIndentWord[] =
    "\x82\x50\x8D\x73\x96\xDA\x82\xCC\x8D\x73\x93\xAA\x83\x43\x83\x93\x83\x66\x83\x93\x83\x67 ";
// [２行目以降の行頭インデント ]
inline constexpr char kLeftIndentWord[] =
    "\x82\x51\x8D\x73\x96\xDA\x88\xC8\x8D\x7E\x82\xCC\x8D\x73\x93\xAA\x83\x43\x83\x93\x83\x66\x83"
    "\x93\x83\x67 ";
// [行末インデント ]
inline constexpr char kRightIndentWord[] =
    "\x8D\x73\x96\x96\x83\x43\x83\x93\x83\x66\x83\x93\x83\x67 ";
// %d桁
inline constexpr char kColumnsForm[] = "%d\x8C\x85";
// 空行
inline constexpr char kEmptyLineWord[] = "\x8B\xF3\x8D\x73";
// 改ページ
inline constexpr char kPageBreakWord[] = "\x89\xFC\x83\x79\x81\x5B\x83\x57";

}  // namespace lxr_view_texts
