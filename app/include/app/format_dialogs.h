// The choice dialogs the format commands open. Each runs its dialog and
// answers whether the user chose, with the dialog's code or font in the
// out values; the dialogs' own headers stay out of the view's.
#pragma once

#include <string>

// The underline type (its line-type code), the shading and the character
// size (their codes), starting on `*value`.
bool ChooseLineType(int* value);
bool ChooseShading(int* value);
bool ChooseCharSize(int* value);
// A colour code (1-16) under the caption.
bool ChooseColor(const char* caption, int* value);

// The font dialog: `marked` is the caret's face and size (tenths of a
// point), `face` and `size` what it starts on; the choice comes back in
// them.
bool ChooseFont(const std::string& markedFace, int markedSize, std::string* face, int* size);
