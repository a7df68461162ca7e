/*
 * Lists cameras, microphones and speakers from Qt Multimedia as one common device type and reports
 * hot-plug changes, handing both functions out as a pair.
 */
#include "features/home/settings/presentation/pages/media_device_source.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

namespace tavrune {

namespace {

QList<MediaDevice> mediaStackDevices(MediaDeviceKind kind) {
  QList<MediaDevice> out;
  // Cameras have a Qt type of their own, so they are copied and returned before the two audio
  // kinds, which share one.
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

void watchDevices(QObject* owner, std::function<void()> changed) {
  // Parented to the owner, the watcher and its three connections end with it.
  auto* devices = new QMediaDevices(owner);
  QObject::connect(devices, &QMediaDevices::audioInputsChanged, owner, changed);
  QObject::connect(devices, &QMediaDevices::audioOutputsChanged, owner, changed);
  QObject::connect(devices, &QMediaDevices::videoInputsChanged, owner, changed);
}

}  // namespace

MediaDeviceParts qtMediaDeviceParts() { return MediaDeviceParts{&mediaStackDevices, &watchDevices}; }

}  // namespace tavrune
