#pragma once

#include "core/app_kernel/media_device.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

class RoomDeviceControl;

// Where the device lists come from: the media stack of the UI layer in the
// application, a script in tests. `listDevices` may throw; `requestAccess`
// asks for microphone access (may throw) and answers a release function.
struct DeviceSource {
  std::function<QList<MediaDevice>(MediaDeviceKind)> listDevices;
  std::function<std::function<void()>()> requestAccess;
  // The hardware default for playback and capture; may be left empty.
  std::function<void(const MediaDevice&)> useAudioInput;
  std::function<void(const MediaDevice&)> useAudioOutput;
  // The connected voice room, or null.
  std::function<RoomDeviceControl*()> connectedRoom;
};

// Device detection and choice of the audio and video category. Until the
// first detection ends the page shows only a progress indicator.
class DeviceSettingsController : public QObject {
  Q_OBJECT
 public:
  explicit DeviceSettingsController(DeviceSource source, QObject* parent = nullptr);

  bool loading = true;
  std::optional<QString> deviceError;
  QList<MediaDevice> mics, speakers, cameras;

  static constexpr int kAccessRetries = 6;
  static constexpr int kAccessRetryMs = 200;

  QCoro::Task<> load();
  QCoro::Task<> selectMic(MediaDevice device);
  QCoro::Task<> selectSpeaker(MediaDevice device);
  QCoro::Task<> selectCamera(MediaDevice device);

 Q_SIGNALS:
  void changed();

 private:
  void setFailure(const QString& error);

  DeviceSource source_;
};

}  // namespace tavrune
