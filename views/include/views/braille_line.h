// The document's line at the caret, handed to the screen reader for its
// braille display whenever the caret or the text moves and when the
// document takes the focus. Nothing is fetched while the loaded reader
// shows no braille.
#pragma once

class CVedWpCtrl;

void ShowCaretLineInBraille(CVedWpCtrl* engine);
