/*
 * Keeps one shared folder path in a function-local static; setting it from a null pointer stores
 * an empty string.
 */
#include "dialogs/user_data_folder.h"

namespace {

framework::CString& Folder() {
  static framework::CString folder;
  return folder;
}

}  // namespace

void SetUserDataFolder(const char* folder) { Folder() = folder != nullptr ? folder : ""; }

framework::CString UserDataFolder() { return Folder(); }
