#include "app/modal_return_guide.h"

#include "app/guide_messages.h"
#include "speech/reader_bridge.h"

void CModalReturnGuide::NoteLeft() {
  away_ = true;
  placeSpoken_ = false;
  spokenAtReturn_.reset();
}

void CModalReturnGuide::NoteBack() {
  if (!away_) return;
  away_ = false;
  spokenAtReturn_ = SpokenTextCount();
}

bool CModalReturnGuide::SpeakIfUntold(bool inDocument) {
  const std::optional<uint64_t> spokenAtReturn = spokenAtReturn_;
  spokenAtReturn_.reset();
  if (!spokenAtReturn || !inDocument || placeSpoken_ || SpokenTextCount() != *spokenAtReturn)
    return false;
  // What a switch to the document says: its title and the caret's place.
  SpeakTemplate(GuideTemplate::kSameDocument);
  return true;
}
