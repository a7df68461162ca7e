#pragma once

#include "features/home/settings/presentation/controllers/device_settings_controller.h"

namespace tavrune {

// The device lists of the media stack, and the connected voice room.
DeviceSource mediaDeviceSource();
// Every microphone, speaker and camera the media stack knows now.
QList<MediaDevice> allMediaStackDevices();

}  // namespace tavrune
