#pragma once

#include "core/app_kernel/media_device.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// One media room of the media server, as the voice session uses it. An
// implementation may throw from any operation; the session decides which
// failures matter. The device switches come from RoomDeviceControl.
class MediaRoomClient : public QObject, public RoomDeviceControl {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~MediaRoomClient() override = default;

  // Joins the room at `url` with the media token.
  virtual QCoro::Task<> connectTo(QString url, QString token) = 0;
  virtual bool isConnected() const = 0;

  virtual QCoro::Task<> setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) = 0;
  virtual bool microphoneEnabled() const = 0;

  // The devices the platform offers, every kind.
  virtual QCoro::Task<QList<MediaDevice>> enumerateDevices() = 0;

  virtual QCoro::Task<> leave() = 0;

 Q_SIGNALS:
  void connected();
  void reconnecting();
  void reconnected();
  void disconnected();
};

}  // namespace tavrune
