/*
 * Checks how the microphone, speaker and camera are chosen, remembered and applied to a room, and
 * how the audio switches become capture options. The settings are static members, so a test writes
 * the saved id, saved label or current selection straight into them, calls one operation with
 * device lists of its own, and reads the statics or the preferences store back. No real device is
 * touched: the lists are literals and the room is a fake that logs its calls.
 */
#include "core/app_kernel/app_settings.h"

#include "core/app_kernel/settings_test_fixture.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

using S = AppSettings;

MediaDevice mic(const char* id, const char* label = "") {
  return {QString::fromUtf8(id), QString::fromUtf8(label), MediaDeviceKind::AudioInput};
}
MediaDevice spk(const char* id, const char* label = "") {
  return {QString::fromUtf8(id), QString::fromUtf8(label), MediaDeviceKind::AudioOutput};
}

// A room whose switches are logged; one of them can be made to fail.
class FakeRoom : public RoomDeviceControl {
 public:
  QStringList calls;
  bool failInput = false;
  // Logs before it throws, so a failed switch still shows in calls. As this is a coroutine, the
  // exception reaches the caller when it awaits the task, not at the call itself.
  QCoro::Task<> setAudioInput(MediaDevice d) override {
    calls.append("in:" + d.deviceId);
    if (failInput) throw std::runtime_error("device busy");
    co_return;
  }
  QCoro::Task<> setAudioOutput(MediaDevice d) override {
    calls.append("out:" + d.deviceId);
    co_return;
  }
  QCoro::Task<> setVideoInput(MediaDevice d) override {
    calls.append("video:" + d.deviceId);
    co_return;
  }
};

}  // namespace

TEST_F(SettingsTest, ResolveSavedDevicesChoosesInOrder) {
  struct Case {
    const char* name;
    QList<MediaDevice> list;
    std::optional<MediaDevice> current;
    QString savedId, savedLabel;
    std::optional<QString> expectedId;
  };
  // "communications" stands before "default" and a real device comes first, so a result of
  // "default" shows that the id was looked for and not the position.
  const QList<MediaDevice> usual = {mic("usb", "USB Mic"), mic("communications"), mic("default"), mic("hs", "Headset")};
  const Case cases[] = {
      {"empty list keeps the selection", {}, mic("gone"), "hs", "", "gone"},
      {"present selection stays", usual, mic("usb"), "hs", "", "usb"},
      {"saved id", usual, std::nullopt, "hs", "USB Mic", "hs"},
      {"saved label when the id changed", usual, std::nullopt, "hs-old", "USB Mic", "usb"},
      {"saved device gone: default", usual, std::nullopt, "gone", "", "default"},
      {"vanished selection: communications before first", {mic("a"), mic("communications")}, mic("x"), "", "",
       "communications"},
      {"no default ids: the first", {mic("a"), mic("b")}, std::nullopt, "gone", "", "a"},
      {"nothing chosen or saved: none", usual, std::nullopt, "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each case, since the selection resolved by the previous one would otherwise
    // count as current and win.
    S::selectedMic = c.current;
    S::micId = c.savedId;
    S::micLabel = c.savedLabel;
    S::resolveSavedDevices(c.list, {}, {});
    EXPECT_EQ(S::selectedMic ? std::optional<QString>(S::selectedMic->deviceId) : std::nullopt, c.expectedId);
  }
}

TEST_F(SettingsTest, UnpluggedMicFallsBackToDefaultAndKeepsItWhenReplugged) {
  S::micId = "usb";
  S::selectedMic = mic("usb");
  S::resolveSavedDevices({mic("default"), mic("hs")}, {}, {});
  EXPECT_EQ(S::selectedMic->deviceId, "default");
  // The saved id is still "usb", but the current selection is in the list and comes before it in
  // the order. Replugging therefore does not switch devices under the user.
  S::resolveSavedDevices({mic("default"), mic("hs"), mic("usb")}, {}, {});
  EXPECT_EQ(S::selectedMic->deviceId, "default");
}

TEST_F(SettingsTest, EachKindUsesItsOwnSavedChoice) {
  S::spkId = "spk2";
  S::camLabel = "Webcam";
  S::resolveSavedDevices({}, {spk("spk1"), spk("spk2")},
                         {{"cam1", "Webcam", MediaDeviceKind::VideoInput}});
  EXPECT_FALSE(S::selectedMic.has_value());
  EXPECT_EQ(S::selectedSpeaker->deviceId, "spk2");
  EXPECT_EQ(S::selectedCamera->deviceId, "cam1");
}

TEST_F(SettingsTest, CacheAudioKeepsTheLastNonEmptyLists) {
  S::cacheAudio({mic("a")}, {spk("b")});
  // The empty microphone list leaves the cached one alone, while the speaker list in the same call
  // is still replaced.
  S::cacheAudio({}, {spk("c")});
  EXPECT_EQ(S::micList, QList<MediaDevice>{mic("a")});
  EXPECT_EQ(S::spkList, QList<MediaDevice>{spk("c")});
}

TEST_F(SettingsTest, SaveDeviceStoresIdAndLabelOfItsKind) {
  auto store = initWith({{"spkLabel", "Old"}});
  // An empty label removes the stored key, so the old label cannot match some other device later.
  // An unknown kind, as below, stores nothing.
  S::saveDevice("spk", spk("s9", ""));
  EXPECT_EQ(S::spkId, "s9");
  EXPECT_EQ(store->getString("spkId"), "s9");
  EXPECT_FALSE(store->contains("spkLabel"));
  S::saveDevice("printer", mic("p"));
  EXPECT_EQ(S::micId, "");
  EXPECT_FALSE(store->contains("micId"));
}

TEST_F(SettingsTest, ApplyToRoomSwitchesBothAndIgnoresFailures) {
  FakeRoom room;
  room.failInput = true;
  S::selectedMic = mic("m1");
  S::selectedSpeaker = spk("s1");
  // The input's exception must neither come out of this await nor keep the output from being
  // switched.
  tavrune::testing::await(S::applyToRoom(room));
  EXPECT_EQ(room.calls, (QStringList{"in:m1", "out:s1"}));

  room.calls.clear();
  S::selectedMic.reset();
  tavrune::testing::await(S::applyToRoom(room));
  EXPECT_EQ(room.calls, QStringList{"out:s1"});
}

TEST_F(SettingsTest, AudioOptionsFollowTheSettings) {
  S::noise = true;
  S::noiseHigh = true;
  S::echo = false;
  S::selectedMic = mic("m1");
  AudioCaptureOptions o = S::audioOptions();
  EXPECT_EQ(o.deviceId, "m1");
  EXPECT_TRUE(o.noiseSuppression);
  EXPECT_FALSE(o.echoCancellation);
  EXPECT_TRUE(o.highPassFilter);
  EXPECT_TRUE(o.voiceIsolation);
  EXPECT_TRUE(o.autoGainControl && o.typingNoiseDetection && o.stopMicTrackOnMute);

  // noiseHigh stays true, so this switch alone turns the high-pass filter and voice isolation off.
  S::noise = false;
  S::selectedMic.reset();
  o = S::audioOptions();
  EXPECT_EQ(o.deviceId, std::nullopt);
  EXPECT_FALSE(o.noiseSuppression);
  EXPECT_FALSE(o.highPassFilter);  // needs both switches
  EXPECT_FALSE(o.voiceIsolation);
}
