#include "core/voice_session/media_room_factory.h"

#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/loopback_media_room.h"

#include <stdexcept>

namespace tavrune {

std::unique_ptr<MediaRoomClient> makeMediaRoom(const QString& url, const RoomOptions& options) {
  if (WebRtcMediaRoom::handles(url)) return std::make_unique<WebRtcMediaRoom>(options, GstPeerSettings());
  if (LoopbackMediaRoom::handles(url)) return std::make_unique<LoopbackMediaRoom>(options);
  throw std::runtime_error("no media backend for this room address");
}

}  // namespace tavrune
