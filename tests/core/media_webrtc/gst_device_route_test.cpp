// Which GStreamer element captures or plays for a chosen device, and what
// the device monitor's entries become.
#include "core/media_webrtc/gst_device_route.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavrune;

namespace {

// The id is what the choice functions hand to the element; the middle text is only a label.
const MediaDevice kHeadsetMic{"alsa_input.usb-headset.mono", "Headset", MediaDeviceKind::AudioInput};
const MediaDevice kBuiltInMic{"alsa_input.pci-0000.analog-stereo", "Built-in", MediaDeviceKind::AudioInput};
const MediaDevice kSpeakers{"alsa_output.pci-0000.analog-stereo", "Speakers", MediaDeviceKind::AudioOutput};
const MediaDevice kCamera{"/dev/video0", "Webcam", MediaDeviceKind::VideoInput};

// Stands in for the installed plugins. The set is captured by value, so the returned check stays
// valid after the argument is gone.
GstFactoryCheck installed(std::set<std::string> factories) {
  return [factories](const char* f) { return factories.count(f) > 0; };
}

// Holds both the sound server's and the hardware elements, so these cases also show that the
// former are preferred.
const std::set<std::string> kWithSoundServer{"pulsesrc", "pulsesink", "alsasrc", "alsasink", "v4l2src"};
// Has no v4l2src, so it suits the audio cases only.
const std::set<std::string> kHardwareOnly{"alsasrc", "alsasink"};
const std::set<std::string> kNone{};

// One row: the wish, the devices present, the elements installed and the result. An empty expected
// value means nothing is captured at all, unlike a choice with an empty device id, which leaves
// the device to the element.
struct InputCase {
  // Also becomes the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::optional<MediaDevice> wanted;
  QList<MediaDevice> listed;
  std::set<std::string> factories;
  std::optional<GstElementChoice> expected;
};

class AudioInputChoice : public ::testing::TestWithParam<InputCase> {};

// The table walks the decision in steps. A list without any microphone gives no choice, even with
// pulsesrc installed. Otherwise the element comes from what is installed: pulsesrc, then alsasrc,
// then autoaudiosrc. The wanted id is kept only if a listed device of the input kind has it; the
// headset wanted with only the built-in microphone listed gives pulsesrc with an empty id. The
// automatic element gets no id even for a listed device.
TEST_P(AudioInputChoice, PicksTheElementAndDevice) {
  const InputCase& c = GetParam();
  EXPECT_EQ(audioInputChoice(c.wanted, c.listed, installed(c.factories)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioInputChoice,
    ::testing::Values(
        InputCase{"listed_device_on_the_sound_server", kHeadsetMic, {kBuiltInMic, kHeadsetMic, kSpeakers},
                  kWithSoundServer, GstElementChoice{"pulsesrc", kHeadsetMic.deviceId}},
        InputCase{"nothing_chosen_takes_the_servers_default", std::nullopt, {kBuiltInMic}, kWithSoundServer,
                  GstElementChoice{"pulsesrc", ""}},
        InputCase{"default_name_takes_the_servers_default", MediaDevice{"default", "", MediaDeviceKind::AudioInput},
                  {kBuiltInMic}, kWithSoundServer, GstElementChoice{"pulsesrc", ""}},
        InputCase{"communications_name_takes_the_servers_default",
                  MediaDevice{"communications", "", MediaDeviceKind::AudioInput}, {kBuiltInMic}, kWithSoundServer,
                  GstElementChoice{"pulsesrc", ""}},
        InputCase{"unplugged_choice_falls_back_to_the_default", kHeadsetMic, {kBuiltInMic}, kWithSoundServer,
                  GstElementChoice{"pulsesrc", ""}},
        InputCase{"an_output_with_that_id_is_no_microphone",
                  MediaDevice{kSpeakers.deviceId, "", MediaDeviceKind::AudioInput}, {kBuiltInMic, kSpeakers},
                  kWithSoundServer, GstElementChoice{"pulsesrc", ""}},
        InputCase{"without_a_sound_server_the_hardware_element", kHeadsetMic, {kHeadsetMic}, kHardwareOnly,
                  GstElementChoice{"alsasrc", kHeadsetMic.deviceId}},
        InputCase{"without_either_element_the_automatic_one", kHeadsetMic, {kHeadsetMic}, kNone,
                  GstElementChoice{"autoaudiosrc", ""}},
        InputCase{"no_input_listed_is_listen_only", kHeadsetMic, {kSpeakers, kCamera}, kWithSoundServer, std::nullopt},
        InputCase{"empty_list_is_listen_only", std::nullopt, {}, kWithSoundServer, std::nullopt}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Same order of elements as for input, but an empty list still yields a sink: playback is
// attempted where capture would be given up.
TEST(AudioOutputChoice, FollowsTheChosenSpeakerAndFallsBackToTheDefault) {
  EXPECT_EQ(audioOutputChoice(kSpeakers, {kSpeakers, kBuiltInMic}, installed(kWithSoundServer)),
            (GstElementChoice{"pulsesink", kSpeakers.deviceId}));
  // Absent from the list passed below, so its id must not reach the sink.
  const MediaDevice unplugged{"alsa_output.usb-headset", "Headset", MediaDeviceKind::AudioOutput};
  EXPECT_EQ(audioOutputChoice(unplugged, {kSpeakers}, installed(kWithSoundServer)), (GstElementChoice{"pulsesink", ""}));
  EXPECT_EQ(audioOutputChoice(kSpeakers, {kSpeakers}, installed(kHardwareOnly)),
            (GstElementChoice{"alsasink", kSpeakers.deviceId}));
  // Without a listed output the automatic sink still finds what there is.
  EXPECT_EQ(audioOutputChoice(kSpeakers, {}, installed(kWithSoundServer)), (GstElementChoice{"autoaudiosink", ""}));
}

TEST(CameraChoice, TakesTheChosenOrTheFirstCameraAndNoneWithoutOne) {
  const MediaDevice second{"/dev/video2", "Capture card", MediaDeviceKind::VideoInput};
  EXPECT_EQ(cameraChoice(second, {kCamera, second}, installed(kWithSoundServer)),
            (GstElementChoice{"v4l2src", "/dev/video2"}));
  // The first camera is meant, not the first device: the microphone ahead of it is skipped and
  // /dev/video0 wins over /dev/video2.
  EXPECT_EQ(cameraChoice(std::nullopt, {kBuiltInMic, kCamera, second}, installed(kWithSoundServer)),
            (GstElementChoice{"v4l2src", "/dev/video0"}));
  // A chosen camera that is gone gives way to the first listed one, with its id spelled out,
  // whereas audio falls back to an empty id.
  EXPECT_EQ(cameraChoice(second, {kCamera}, installed(kWithSoundServer)), (GstElementChoice{"v4l2src", "/dev/video0"}));
  EXPECT_EQ(cameraChoice(std::nullopt, {kBuiltInMic}, installed(kWithSoundServer)), std::nullopt);
  // A listed camera is no use without v4l2src, and there is no automatic element to fall back on
  // as there is for audio.
  EXPECT_EQ(cameraChoice(kCamera, {kCamera}, installed(kNone)), std::nullopt);
}

TEST(MediaDeviceOf, MapsTheMonitorsClassesAndDropsTheRest) {
  EXPECT_EQ(mediaDeviceOf("Audio/Source", "mic-1", "Mic"), (MediaDevice{"mic-1", "Mic", MediaDeviceKind::AudioInput}));
  EXPECT_EQ(mediaDeviceOf("Audio/Sink", "out-1", "Out"), (MediaDevice{"out-1", "Out", MediaDeviceKind::AudioOutput}));
  EXPECT_EQ(mediaDeviceOf("Video/Source", "/dev/video0", "Cam"),
            (MediaDevice{"/dev/video0", "Cam", MediaDeviceKind::VideoInput}));
  // The class has to match as a whole. This one begins with "Audio/Source", so a prefix test would
  // offer the speakers' own output as a microphone.
  EXPECT_EQ(mediaDeviceOf("Audio/Source/Monitor", "out-1.monitor", "Monitor of Out"), std::nullopt);
  EXPECT_EQ(mediaDeviceOf("Video/Sink", "x", "Screen"), std::nullopt);
  // A device without an id could not be selected later, so it is dropped although its class is
  // known.
  EXPECT_EQ(mediaDeviceOf("Audio/Source", "", "Nameless"), std::nullopt);
}

}  // namespace
