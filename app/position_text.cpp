/*
 * Documents that are not a CPositionTextSource get an empty text.
 */
#include "app/position_text.h"

framework::CString PositionTextOf(framework::CDocument* document, int form) {
  auto* source = dynamic_cast<CPositionTextSource*>(document);
  return source != nullptr ? source->GetPositionText(form) : framework::CString();
}
