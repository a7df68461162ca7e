#pragma once

namespace tavrune {

// Hands the rest of the client what the WebRTC module makes: the VideoRoom
// backend of voice rooms, meetings and broadcasts.
void registerWebRtcParts();

}  // namespace tavrune
