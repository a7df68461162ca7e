#pragma once

#include "features/home/settings/presentation/controllers/media_devices_port.h"

namespace tavrune {

// The toolkit's device lists and hot-plug watch, for the media module.
MediaDeviceParts qtMediaDeviceParts();

}  // namespace tavrune
