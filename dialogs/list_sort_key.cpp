/*
 * Compares two texts without regard to letter case, through the framework's CString.
 */
#include "dialogs/list_sort_key.h"

#include "framework/cstring.h"

int CompareSortTexts(const std::string& first, const std::string& second) {
  return framework::CString(first.c_str()).CompareNoCase(second);
}
