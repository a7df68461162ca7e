// The own voice goes through the voice-processing element and the Opus
// encoder with the switches and rates the settings and the room choose, and
// a change (the noise hotkey, the settings) reaches the running chain. Echo
// cancellation reads the one probe that every played voice passes.
#include "support/fake_janus.h"

#include "core/media_webrtc/gst_playback_mix.h"
#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/gst_webrtc_peer.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/voice_test_env.h"
#include "support/test_async.h"

#include <QElapsedTimer>

#include <gst/gst.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

TEST(VoiceProcessing, TheRoomAndTheCaptureSwitchesChooseIt) {
  RoomOptions room;
  room.audioMaxBitrate = 96'000;
  room.dtx = true;
  AudioCaptureOptions capture;
  capture.noiseSuppression = false;
  capture.echoCancellation = false;
  capture.autoGainControl = true;
  capture.highPassFilter = true;
  const GstAudioProcessing audio = audioProcessingFor(room, capture);
  EXPECT_FALSE(audio.noiseSuppression);
  EXPECT_FALSE(audio.echoCancellation);
  EXPECT_TRUE(audio.gainControl);
  EXPECT_TRUE(audio.highPassFilter);
  EXPECT_EQ(audio.bitrate, 96'000);
  EXPECT_TRUE(audio.dtx);
  room.audioMaxBitrate = 48'000;
  room.dtx = false;
  EXPECT_EQ(audioProcessingFor(room, capture).bitrate, 48'000);
  EXPECT_FALSE(audioProcessingFor(room, capture).dtx);
  capture.echoCancellation = true;
  EXPECT_TRUE(audioProcessingFor(room, capture).echoCancellation);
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

bool echoElementsInstalled() {
  return gstHasElement("webrtcdsp") && gstHasElement("webrtcechoprobe") && gstHasElement("webrtcbin") &&
         gstHasElement("audiomixer");
}

std::shared_ptr<GstPlaybackMix> silentMix() {
  GstPlaybackMix::Settings quiet;
  quiet.silentOutput = true;
  QString why;
  std::shared_ptr<GstPlaybackMix> mix = GstPlaybackMix::start(quiet, &why);
  EXPECT_NE(mix, nullptr) << why.toStdString();
  return mix;
}

TEST(VoiceProcessing, EveryVoiceIsPlayedThroughOneMixAndOneEchoProbe) {
  if (!echoElementsInstalled()) GTEST_SKIP() << "no echo probe";
  const std::shared_ptr<GstPlaybackMix> mix = silentMix();
  ASSERT_NE(mix, nullptr);
  EXPECT_EQ(mix->chain(), (QStringList{"audiomixer", "audioconvert", "audioresample", "capsfilter", "webrtcechoprobe",
                                       "fakesink"}));
  EXPECT_FALSE(mix->echoProbe().isEmpty());
  EXPECT_NE(silentMix()->echoProbe(), mix->echoProbe()) << "two rooms' probes need names of their own";
}

// Each case: whether the room has a playback mix, whether the settings ask
// for echo cancellation, whether the processing element cancels echo.
struct EchoCase {
  const char* name;
  bool withMix;
  bool wanted;
  bool cancels;
};

class VoiceProcessingEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(VoiceProcessingEcho, TheProcessingElementCancelsAgainstTheMixesProbe) {
  if (!echoElementsInstalled()) GTEST_SKIP() << "no echo probe";
  const EchoCase& c = GetParam();
  GstPeerSettings settings;
  settings.testTone = true;
  settings.silentOutput = true;
  settings.audio.echoCancellation = c.wanted;
  if (c.withMix) settings.playback = silentMix();
  GstWebRtcPeer peer(GstWebRtcPeer::Role::Publisher, settings);
  QString why;
  ASSERT_TRUE(peer.start(&why)) << why.toStdString();
  EXPECT_EQ(peer.appliedAudioProcessing().echoCancellation, c.cancels);
  EXPECT_EQ(peer.appliedEchoProbe(), c.cancels ? settings.playback->echoProbe() : QString());
  // The setting turned the other way reaches the running chain.
  GstAudioProcessing changed = settings.audio;
  changed.echoCancellation = !c.wanted;
  peer.setAudioProcessing(changed);
  const bool cancelsAfter = c.withMix && !c.wanted;
  ASSERT_TRUE(tavrune::testing::spinUntil(
      [&] { return peer.appliedAudioProcessing().echoCancellation == cancelsAfter; }, 3000));
  EXPECT_EQ(peer.appliedEchoProbe(), cancelsAfter ? settings.playback->echoProbe() : QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, VoiceProcessingEcho,
                         ::testing::Values(EchoCase{"MixAndWanted", true, true, true},
                                           EchoCase{"MixNotWanted", true, false, false},
                                           EchoCase{"NoMixNothingToCompare", false, true, false}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

// A 440 Hz tone, 20 ms of 48 kHz stereo.
GstBuffer* voiceTestBuffer() {
  constexpr int frames = 960;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frames * 2 * 2, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  auto* samples = reinterpret_cast<gint16*>(map.data);
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<gint16>(8000 * std::sin(2 * M_PI * 440 * i / 48000.0));
    samples[2 * i] = v;
    samples[2 * i + 1] = v;
  }
  gst_buffer_unmap(buffer, &map);
  GST_BUFFER_DURATION(buffer) = 20 * GST_MSECOND;
  return buffer;
}

// How long a pipeline may take to start playing: a loaded machine starts
// GStreamer's threads late, and the tests wait for what is played, not for
// a stretch of time.
constexpr int kPlayLimitMs = 20000;

// Feeds `input` a buffer every 20 ms of real time (the mix plays in real
// time) until `done` holds or `limitMs` passed.
bool feedUntil(GstPlaybackInput& input, const std::function<bool()>& done, int limitMs) {
  GstBuffer* tone = voiceTestBuffer();
  QElapsedTimer clock;
  clock.start();
  qint64 fed = 0;
  const bool reached = tavrune::testing::spinUntil(
      [&] {
        for (; fed * 20 <= clock.elapsed(); ++fed) input.push(tone);
        return done();
      },
      limitMs);
  gst_buffer_unref(tone);
  return reached;
}

TEST(VoiceProcessing, AVoiceMixedInReachesTheOutputAndLeavesItWhenDropped) {
  if (!echoElementsInstalled()) GTEST_SKIP() << "no echo probe";
  std::shared_ptr<GstPlaybackMix> mix = silentMix();
  ASSERT_NE(mix, nullptr);
  // Silence alone plays, and none of it counts as sound.
  EXPECT_FALSE(tavrune::testing::spinUntil([&] { return mix->audibleBuffers() > 0; }, 200));
  std::shared_ptr<GstPlaybackInput> first = mix->addInput();
  std::shared_ptr<GstPlaybackInput> second = mix->addInput();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(mix->inputCount(), 2);
  EXPECT_TRUE(feedUntil(*first, [&] { return mix->audibleBuffers() > 10; }, kPlayLimitMs))
      << "audible buffers: " << mix->audibleBuffers();
  second.reset();
  EXPECT_EQ(mix->inputCount(), 1);
  // The mix outlives the room's own reference while a voice still holds it.
  const GstPlaybackMix* held = mix.get();
  mix.reset();
  const qint64 before = held->audibleBuffers();
  EXPECT_TRUE(feedUntil(*first, [&] { return held->audibleBuffers() > before + 5; }, kPlayLimitMs));
  first.reset();
}

TEST(VoiceProcessing, AnotherOutputTakesOverTheMixWhileItPlays) {
  if (!echoElementsInstalled()) GTEST_SKIP() << "no echo probe";
  GstPlaybackMix::Settings playing;
  playing.output = GstElementChoice{QStringLiteral("fakesink"), QString()};
  QString why;
  std::shared_ptr<GstPlaybackMix> mix = GstPlaybackMix::start(playing, &why);
  ASSERT_NE(mix, nullptr) << why.toStdString();
  std::shared_ptr<GstPlaybackInput> voice = mix->addInput();
  ASSERT_TRUE(feedUntil(*voice, [&] { return mix->audibleBuffers() > 5; }, kPlayLimitMs));
  mix->setOutput(GstElementChoice{QStringLiteral("appsink"), QString()});
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return mix->chain().last() == QLatin1String("appsink"); }, 3000))
      << mix->chain().join(' ').toStdString();
  EXPECT_TRUE(mix->chain().contains(QStringLiteral("webrtcechoprobe"))) << "the new output is fed through the probe";
  const qint64 before = mix->audibleBuffers();
  EXPECT_TRUE(feedUntil(*voice, [&] { return mix->audibleBuffers() > before + 5; }, kPlayLimitMs));
}

// The room's settings choose it: the capture options it joins with and the
// ones the microphone reopens with.
class VoiceProcessingRoom : public tavrune::testing::VoiceEnv {
 public:
  tavrune::testing::FakeJanus janus{service};
};

TEST_F(VoiceProcessingRoom, TheEchoSettingReachesTheRunningRoom) {
  if (!echoElementsInstalled()) GTEST_SKIP() << "no echo probe";
  GstPeerSettings media;
  media.testTone = true;
  media.silentOutput = true;
  RoomOptions options;
  options.identity = QStringLiteral("bob");
  options.audio.echoCancellation = true;
  WebRtcMediaRoom room(options, media);
  room.setDeviceLister([] { return QList<MediaDevice>(); });
  tavrune::testing::await(room.connectTo(janus.roomUrl(), QStringLiteral("t")));
  ASSERT_NE(room.playbackMix(), nullptr);
  ASSERT_TRUE(room.ownAudioProcessing().has_value());
  EXPECT_TRUE(room.ownAudioProcessing()->echoCancellation);
  AudioCaptureOptions noEcho = options.audio;
  noEcho.echoCancellation = false;
  tavrune::testing::await(room.setMicrophoneEnabled(true, noEcho));
  EXPECT_TRUE(tavrune::testing::spinUntil([&] { return !room.ownAudioProcessing()->echoCancellation; }, 3000));
  tavrune::testing::await(room.leave());
  EXPECT_EQ(room.playbackMix(), nullptr) << "the output stays open only while in the room";
}

}  // namespace
