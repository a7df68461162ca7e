#pragma once

#include "core/voice_session/media_room_client.h"

#include <functional>
#include <memory>

namespace tavrune {

// Makes the room for the media server named in the credentials.
using MediaRoomFactory = std::function<std::unique_ptr<MediaRoomClient>(const QString& url, const RoomOptions&)>;

// A VideoRoom address gets the WebRTC backend and the stand-in service's
// "loopback://" the in-process room. Any other address throws: a room that
// says "connected" without carrying any media would mislead the user. So does
// a VideoRoom address when the WebRTC module cannot be loaded.
std::unique_ptr<MediaRoomClient> makeMediaRoom(const QString& url, const RoomOptions& options);

// A media server's VideoRoom: a WebSocket address naming its room.
bool isWebRtcRoomAddress(const QString& url);

// The WebRTC module's room, set when the module registers.
using WebRtcRoomMaker = std::unique_ptr<MediaRoomClient> (*)(const RoomOptions& options);
void setWebRtcRoomMaker(WebRtcRoomMaker maker);

}  // namespace tavrune
