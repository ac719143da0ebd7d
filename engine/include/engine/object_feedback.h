// The voice the document root lends its objects: the root's own feedback
// object, whose echo of typed input an object holds back while it inserts
// text of its own. Kept apart from the model so that the model plays and
// speaks nothing itself and links no sound.
#pragma once

#include <cstdint>

#include "model/doc_object.h"
#include "speech/edit_feedback.h"

class CObjectFeedback final : public DocFeedback {
 public:
  explicit CObjectFeedback(CEditFeedback& feedback) : feedback_(feedback) {}

  void HoldTypedEcho(bool hold) override;

 private:
  CEditFeedback& feedback_;
  int holds_ = 0;
  int32_t heldBits_ = 0;  // the typed-input bits the first hold cleared
};
