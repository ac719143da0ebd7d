/*
 * Builds the '|'-separated filter strings for opening files, written as description and pattern
 * pairs and ended by "||" at the end of kConvertedTypes.
 */
#include "app/open_filters.h"

namespace {

// 標準文書(*.lxc,*.lxb,*.lxa,*.txt)|*.lxc;*.lxb;*.lxa;*.txt|
constexpr char kStandardDocuments[] =
    "\x95\x57\x8F\x80\x95\xB6\x8F\x91(*.lxc,*.lxb,*.lxa,*.txt)|*.lxc;*.lxb;*.lxa;*.txt|";
// 全てのファイル|*.*|
constexpr char kAllFiles[] = "\x91\x53\x82\xC4\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B|*.*|";
// テキストファイル|*.txt|ヴェルダ文書|*.vrd|ぬるか文書|*.nk2|ＲＶＢブック|*.rvb|Word文書|*.doc|
// リッチテキスト形式|*.rtf|HTML形式|*.html;*.htm||
// Both HTML extensions are one type, so their patterns are a list.
constexpr char kConvertedTypes[] =
    "\x83\x65\x83\x4C\x83\x58\x83\x67\x83\x74\x83\x40\x83\x43\x83\x8B|*.txt|"
    "\x83\x94\x83\x46\x83\x8B\x83\x5F\x95\xB6\x8F\x91|*.vrd|"
    "\x82\xCA\x82\xE9\x82\xA9\x95\xB6\x8F\x91|*.nk2|"
    "\x82\x71\x82\x75\x82\x61\x83\x75\x83\x62\x83\x4E|*.rvb|"
    "Word\x95\xB6\x8F\x91|*.doc|"
    "\x83\x8A\x83\x62\x83\x60\x83\x65\x83\x4C\x83\x58\x83\x67\x8C\x60\x8E\xAE|*.rtf|"
    "HTML\x8C\x60\x8E\xAE|*.html;*.htm||";

}  // namespace

// extraFilter is put first with no separator, so it must end with '|' to keep its pairs apart from
// the standard ones.
std::string DefaultOpenFilter(const char* extraFilter) {
  std::string filter = extraFilter != nullptr ? extraFilter : "";
  return filter + kStandardDocuments + kAllFiles + kConvertedTypes;
}

// kAllFiles is put first here instead of the standard documents, so that pair is the first one
// offered.
std::string RemovableDiskOpenFilter() {
  return std::string(kAllFiles) + kStandardDocuments + kConvertedTypes;
}
