/*
 * Picks the media backend from the address alone: a WebSocket address with a "room" query item
 * goes to a maker registered at run time, an in-process one to the loopback room.
 */
#include "core/voice_session/media_room_factory.h"

#include "core/media_module/media_module.h"
#include "core/voice_session/loopback_media_room.h"

#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace tavrune {

namespace {

WebRtcRoomMaker& webRtcRoomMaker() {
  // A function-local static exists from its first use, so registering works even during static
  // initialisation.
  static WebRtcRoomMaker maker = nullptr;
  return maker;
}

}  // namespace

void setWebRtcRoomMaker(WebRtcRoomMaker maker) { webRtcRoomMaker() = maker; }

bool isWebRtcRoomAddress(const QString& url) {
  const QUrl parsed(url);
  return (parsed.scheme() == QLatin1String("ws") || parsed.scheme() == QLatin1String("wss")) &&
         QUrlQuery(parsed).hasQueryItem(QStringLiteral("room"));
}

std::unique_ptr<MediaRoomClient> makeMediaRoom(const QString& url, const RoomOptions& options) {
  if (isWebRtcRoomAddress(url)) {
    // Loading comes first: the maker may be null until the module has registered it.
    if (loadMediaModule(MediaModule::WebRtc) && webRtcRoomMaker()) return webRtcRoomMaker()(options);
    throw std::runtime_error("the media stack could not be loaded");
  }
  if (LoopbackMediaRoom::handles(url)) return std::make_unique<LoopbackMediaRoom>(options);
  throw std::runtime_error("no media backend for this room address");
}

}  // namespace tavrune
