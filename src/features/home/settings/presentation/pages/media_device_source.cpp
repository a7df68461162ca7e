#include "features/home/settings/presentation/pages/media_device_source.h"

#include "core/voice_session/voice_session.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

namespace tavrune {

namespace {

QList<MediaDevice> mediaStackDevices(MediaDeviceKind kind) {
  QList<MediaDevice> out;
  if (kind == MediaDeviceKind::VideoInput) {
    for (const QCameraDevice& c : QMediaDevices::videoInputs()) {
      out.append(MediaDevice{QString::fromUtf8(c.id()), c.description(), kind});
    }
    return out;
  }
  const QList<QAudioDevice> audio =
      kind == MediaDeviceKind::AudioInput ? QMediaDevices::audioInputs() : QMediaDevices::audioOutputs();
  for (const QAudioDevice& d : audio) out.append(MediaDevice{QString::fromUtf8(d.id()), d.description(), kind});
  return out;
}

}  // namespace

QList<MediaDevice> allMediaStackDevices() {
  return mediaStackDevices(MediaDeviceKind::AudioInput) + mediaStackDevices(MediaDeviceKind::AudioOutput) +
         mediaStackDevices(MediaDeviceKind::VideoInput);
}

DeviceSource mediaDeviceSource() {
  DeviceSource source;
  source.listDevices = mediaStackDevices;
  // The desktop media stack lists devices without a permission prompt.
  source.requestAccess = [] { return std::function<void()>(); };
  source.connectedRoom = []() -> RoomDeviceControl* { return VoiceSession::instance().connectedRoom(); };
  return source;
}

}  // namespace tavrune
