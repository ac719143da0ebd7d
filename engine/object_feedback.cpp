#include "engine/object_feedback.h"

namespace {

// The voice-mask bits that speak typed input: the character typed, and
// line feeds, form feeds and tabs.
constexpr int32_t kVoiceTypedInput = 0x1 | 0x2;

}  // namespace

void CObjectFeedback::HoldTypedEcho(bool hold) {
  SpeechOptions options;
  feedback_.GetSpeechOptions(options);
  if (hold) {
    if (holds_++ != 0) return;
    heldBits_ = options.voiceMask & kVoiceTypedInput;
    options.voiceMask &= ~kVoiceTypedInput;
  } else {
    if (holds_ == 0 || --holds_ != 0) return;
    options.voiceMask |= heldBits_;
  }
  feedback_.SetSpeechOptions(options);
}
