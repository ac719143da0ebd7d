#include "engine/object_feedback.h"

#include <gtest/gtest.h>

namespace {

// The typed-input bits of the voice mask: the character typed, and line
// feeds, form feeds and tabs.
constexpr int32_t kTypedEcho = 0x3;

int32_t VoiceMask(const CEditFeedback& feedback) {
  SpeechOptions options;
  feedback.GetSpeechOptions(options);
  return options.voiceMask;
}

// An object's own insertion holds back the echo of typed input and gives
// back what the user had chosen, however the holds nest.
TEST(ObjectFeedbackTest, HoldsTheTypedEchoAndGivesBackTheUsersChoice) {
  for (const int32_t mask : {0x7, 0x5, 0x4, -1}) {
    CEditFeedback feedback;
    feedback.SetSpeechOptions(SpeechOptions{1, 1, mask, -1});
    CObjectFeedback lent(feedback);
    lent.HoldTypedEcho(true);
    EXPECT_EQ(VoiceMask(feedback), mask & ~kTypedEcho);
    lent.HoldTypedEcho(true);
    lent.HoldTypedEcho(false);
    EXPECT_EQ(VoiceMask(feedback), mask & ~kTypedEcho);
    lent.HoldTypedEcho(false);
    EXPECT_EQ(VoiceMask(feedback), mask);
    // A release without a hold changes nothing.
    lent.HoldTypedEcho(false);
    EXPECT_EQ(VoiceMask(feedback), mask);
  }
}

}  // namespace
