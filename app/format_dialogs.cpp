/*
 * Runs the formatting choice dialogs modally and reports through a bool whether the user
 * confirmed; each chooser builds its dialog on the stack and hands the output pointers to its Run.
 */
#include "app/format_dialogs.h"

#include "dialogs/char_size_dlg.h"
#include "dialogs/font_choice_dlg.h"
#include "dialogs/format_choice_dlg.h"
#include "platform/message_box.h"

namespace {

template <typename Dialog>
bool Chosen(Dialog& dialog, int* value) {
  // True only for IDOK; any other result, such as a cancel, reports false.
  return dialog.Run(value) == platform::IDOK;
}

}  // namespace

bool ChooseLineType(int* value) {
  CLineTypeDlg dialog;
  return Chosen(dialog, value);
}

bool ChooseShading(int* value) {
  CShadingDlg dialog;
  return Chosen(dialog, value);
}

bool ChooseCharSize(int* value) {
  CCharSizeDlg dialog;
  return Chosen(dialog, value);
}

bool ChooseColor(const char* caption, int* value) {
  CColorChoiceDlg dialog(caption, nullptr);
  return Chosen(dialog, value);
}

bool ChooseFont(const std::string& markedFace, int markedSize, std::string* face, int* size) {
  CFontChoiceDlg dialog;
  // An empty face is passed as null, and on any result but IDOK both face and size are left
  // unchanged.
  if (dialog.Run(markedFace.c_str(), markedSize, face->empty() ? nullptr : face->c_str(), *size) !=
      platform::IDOK)
    return false;
  *face = dialog.GetChosenFace().GetString();
  *size = dialog.GetChosenSize();
  return true;
}
