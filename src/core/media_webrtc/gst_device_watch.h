#pragma once

#include "core/app_kernel/media_device.h"

#include <QList>
#include <QObject>

namespace tavrune {

// The capture and playback devices GStreamer's device monitor sees
// (microphones, speakers, cameras), kept current as they come and go. One
// per process, started on first use.
class GstDeviceWatch : public QObject {
  Q_OBJECT
 public:
  static GstDeviceWatch& instance();
  ~GstDeviceWatch() override;

  QList<MediaDevice> devices() const { return devices_; }

 Q_SIGNALS:
  void devicesChanged(const QList<MediaDevice>& devices);

 private:
  GstDeviceWatch();
  void refresh();

  struct Native;
  Native* native_ = nullptr;
  QList<MediaDevice> devices_;
};

}  // namespace tavrune
