#pragma once

#include "features/settings/presentation/controllers/device_settings_controller.h"

namespace tavrune {

// The device lists of the media stack, and the connected voice room.
DeviceSource mediaDeviceSource();

}  // namespace tavrune
