#pragma once

#include "features/home/settings/presentation/controllers/device_settings_controller.h"

#include <functional>

class QObject;

namespace tavrune {

// What the media module knows of the devices: the lists, and a watch on
// devices plugged in or out.
struct MediaDeviceParts {
  QList<MediaDevice> (*list)(MediaDeviceKind kind) = nullptr;
  void (*watch)(QObject* owner, std::function<void()> changed) = nullptr;
};
void setMediaDeviceParts(MediaDeviceParts parts);

// The device lists of the media stack (the module is loaded at the first
// listing), and the connected voice room.
DeviceSource mediaDeviceSource();
// Every microphone, speaker and camera the media stack knows now.
QList<MediaDevice> allMediaStackDevices();
// Calls `changed` while `owner` lives whenever a device comes or goes.
void watchMediaDevices(QObject* owner, std::function<void()> changed);

}  // namespace tavrune
