// The WebRTC module's one way in: the program looks this name up once it
// has loaded the module.
#include "core/media_webrtc/webrtc_parts.h"

extern "C" __attribute__((visibility("default"))) void tavrune_register_media_module() {
  tavrune::registerWebRtcParts();
}
