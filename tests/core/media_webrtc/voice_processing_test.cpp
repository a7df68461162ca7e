// The own voice goes through the voice-processing element and the Opus
// encoder with the switches and rates the settings and the room choose, and
// a change (the noise hotkey, the settings) reaches the running chain.
#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/gst_webrtc_peer.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

TEST(VoiceProcessing, TheRoomAndTheCaptureSwitchesChooseIt) {
  RoomOptions room;
  room.audioMaxBitrate = 96'000;
  room.dtx = true;
  AudioCaptureOptions capture;
  capture.noiseSuppression = false;
  capture.autoGainControl = true;
  capture.highPassFilter = true;
  const GstAudioProcessing audio = audioProcessingFor(room, capture);
  EXPECT_FALSE(audio.noiseSuppression);
  EXPECT_TRUE(audio.gainControl);
  EXPECT_TRUE(audio.highPassFilter);
  EXPECT_EQ(audio.bitrate, 96'000);
  EXPECT_TRUE(audio.dtx);
  room.audioMaxBitrate = 48'000;
  room.dtx = false;
  EXPECT_EQ(audioProcessingFor(room, capture).bitrate, 48'000);
  EXPECT_FALSE(audioProcessingFor(room, capture).dtx);
}

TEST(VoiceProcessing, TheSendingChainHoldsItAndTakesChangesWhileRunning) {
  if (!gstHasElement("webrtcdsp") || !gstHasElement("webrtcbin")) GTEST_SKIP() << "no voice-processing element";
  GstPeerSettings settings;
  settings.testTone = true;
  settings.silentOutput = true;
  settings.audio.noiseSuppression = true;
  settings.audio.gainControl = false;
  settings.audio.highPassFilter = true;
  settings.audio.bitrate = 96'000;
  settings.audio.dtx = true;
  GstWebRtcPeer peer(GstWebRtcPeer::Role::Publisher, settings);
  QString why;
  ASSERT_TRUE(peer.start(&why)) << why.toStdString();
  EXPECT_EQ(peer.appliedAudioProcessing(), settings.audio);

  // The noise switch turned off, and a room of the plain rate.
  GstAudioProcessing changed = settings.audio;
  changed.noiseSuppression = false;
  changed.bitrate = 48'000;
  peer.setAudioProcessing(changed);
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return peer.appliedAudioProcessing() == changed; }, 3000));
  // A second change replaces the element that replaced the first.
  changed.gainControl = true;
  peer.setAudioProcessing(changed);
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return peer.appliedAudioProcessing() == changed; }, 3000));
}

}  // namespace
