#include "core/voice_session/voice_test_env.h"

using namespace tavrune;

namespace {

class VoiceMicrophone : public tavrune::testing::VoiceEnv {
 protected:
  int micChanges() const { return static_cast<int>(room()->micChanges().size()); }
};

TEST_F(VoiceMicrophone, NativePushToTalkOpensAndClosesTheMicrophoneOncePerEdge) {
  AppSettings::ptt = true;
  joinVc1();
  const int before = micChanges();

  voice->onNativePtt(true);
  EXPECT_TRUE(voice->pttHeld());
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());
  voice->onNativePtt(true);  // a repeat of the same edge
  EXPECT_EQ(micChanges(), before + 1);

  voice->onNativePtt(false);
  EXPECT_FALSE(voice->pttHeld());
  EXPECT_FALSE(voice->micOn());
  EXPECT_EQ(micChanges(), before + 2);
}

TEST_F(VoiceMicrophone, APressHeldWhenPushToTalkStopsIsReleasedOnTheNextEdge) {
  AppSettings::ptt = true;
  joinVc1();
  voice->onNativePtt(true);
  AppSettings::ptt = false;

  voice->onNativePtt(true);
  EXPECT_FALSE(voice->pttHeld());
  EXPECT_FALSE(voice->micOn());
  const int after = micChanges();

  // With nothing held, edges outside push-to-talk mode do nothing.
  voice->onNativePtt(true);
  voice->onNativePtt(false);
  EXPECT_EQ(micChanges(), after);
  EXPECT_FALSE(voice->pttHeld());
}

TEST_F(VoiceMicrophone, NativeEdgesWithoutARoomAreIgnored) {
  AppSettings::ptt = true;
  voice->onNativePtt(true);
  EXPECT_FALSE(voice->pttHeld());
  EXPECT_TRUE(voice->micOn());
}

TEST_F(VoiceMicrophone, InputModeFollowsThePushToTalkSetting) {
  joinVc1();
  ASSERT_TRUE(voice->micOn());
  AppSettings::ptt = true;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_FALSE(voice->micOn());
  EXPECT_FALSE(room()->microphoneEnabled());
  const int after = micChanges();
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_EQ(micChanges(), after);

  AppSettings::ptt = false;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());
}

TEST_F(VoiceMicrophone, InputModeOutsideARoomChangesNothing) {
  AppSettings::ptt = true;
  tavrune::testing::await(voice->applyInputMode());
  EXPECT_TRUE(voice->micOn());
}

TEST_F(VoiceMicrophone, ReapplyRestartsAnOpenMicrophoneWithTheCurrentOptions) {
  joinVc1();
  const int before = micChanges();
  AppSettings::noise = false;
  tavrune::testing::await(voice->reapplyMic());
  ASSERT_EQ(micChanges(), before + 2);
  const auto& changes = room()->micChanges();
  EXPECT_FALSE(changes[before].enabled);
  EXPECT_TRUE(changes[before + 1].enabled);
  EXPECT_FALSE(changes[before + 1].options.noiseSuppression);

  // Failures are swallowed.
  room()->failMicrophone(true);
  EXPECT_NO_THROW(tavrune::testing::await(voice->reapplyMic()));
}

TEST_F(VoiceMicrophone, ReapplyLeavesAClosedMicrophoneClosed) {
  AppSettings::ptt = true;
  joinVc1();
  const int before = micChanges();
  tavrune::testing::await(voice->reapplyMic());
  EXPECT_EQ(micChanges(), before);
}

TEST_F(VoiceMicrophone, InVoiceIsSetByTheConnectionAndClearedAtTeardown) {
  joinVc1();
  EXPECT_TRUE(AppSettings::inVoice);
  // A dropped connection is not a teardown.
  room()->dropConnection();
  EXPECT_TRUE(AppSettings::inVoice);
  EXPECT_EQ(voice->connectedRoom(), nullptr);
  tavrune::testing::await(voice->leave());
  EXPECT_FALSE(AppSettings::inVoice);
}

}  // namespace
