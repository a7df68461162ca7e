/*
 * Installs a maker that builds a new WebRtcMediaRoom with default peer settings per call, then
 * marks the WebRTC module as registered.
 */
#include "core/media_webrtc/webrtc_parts.h"

#include "core/media_module/media_module.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/media_room_factory.h"

namespace tavrune {

void registerWebRtcParts() {
  setWebRtcRoomMaker([](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
    return std::make_unique<WebRtcMediaRoom>(options, GstPeerSettings());
  });
  markMediaModuleRegistered(MediaModule::WebRtc);
}

}  // namespace tavrune
