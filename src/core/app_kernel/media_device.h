#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

enum class MediaDeviceKind { AudioInput, AudioOutput, VideoInput };

// A capture or playback device as the media-room client lists it.
struct MediaDevice {
  QString deviceId;
  QString label;  // may be empty
  MediaDeviceKind kind = MediaDeviceKind::AudioInput;

  bool operator==(const MediaDevice&) const = default;
};

// Microphone capture options handed to the media-room client.
struct AudioCaptureOptions {
  std::optional<QString> deviceId;
  bool noiseSuppression = true;
  bool echoCancellation = true;
  bool autoGainControl = true;
  bool highPassFilter = false;
  bool typingNoiseDetection = true;
  bool voiceIsolation = true;
  bool stopMicTrackOnMute = true;

  bool operator==(const AudioCaptureOptions&) const = default;
};

// The device switches of a connected media room. A switch may throw; the
// settings code ignores such failures.
class RoomDeviceControl {
 public:
  virtual ~RoomDeviceControl() = default;
  virtual QCoro::Task<> setAudioInput(MediaDevice device) = 0;
  virtual QCoro::Task<> setAudioOutput(MediaDevice device) = 0;
  virtual QCoro::Task<> setVideoInput(MediaDevice device) = 0;
};

}  // namespace tavrune
