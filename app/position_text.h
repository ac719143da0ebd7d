// Where a document's cursor stands, as the spoken guides read it. The
// program's document implements it; until the document's position texts
// are built the seam answers an empty text, so a guide reads nothing in
// the position's place.
#pragma once

#include "framework/cstring.h"
#include "framework/document.h"

// Page, line and column as "%dの%dの%d".
inline constexpr int kPositionPageLineColumn = 1;

class CPositionTextSource {
 public:
  virtual ~CPositionTextSource() = default;

  virtual framework::CString GetPositionText(int /*form*/) { return {}; }
};

// The document's position text in the form; empty for a document that
// tells no position.
framework::CString PositionTextOf(framework::CDocument* document, int form);
