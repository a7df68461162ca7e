#pragma once

#include "support/fake_service.h"
#include "support/media_room_tokens.h"
#include "support/media_server_rooms.h"

#include <QJsonObject>
#include <QObject>

#include <optional>

namespace tavrune::devservice {

class DemoWorld;

// The media server the stand-in hands its voice channels and calls to, when
// TAVRUNE_JANUS_URL names one (its WebSocket address, e.g.
// ws://10.200.0.1:8188). Each channel and each call gets a room of its own
// there; with TAVRUNE_JANUS_ADMIN_URL (the server's HTTP admin address, e.g.
// http://10.200.0.1:7088/admin) and TAVRUNE_JANUS_ADMIN_SECRET the stand-in
// creates those rooms and adds each signed token to a server that checks
// tokens (revoked on leave, so a room number alone lets nobody in). Without
// the admin address every channel and call shares the server's configured
// room, TAVRUNE_JANUS_ROOM (1234 by default). One per stand-in service.
class DemoMediaServer : public QObject {
  Q_OBJECT
 public:
  static DemoMediaServer& of(testing::FakeService& service);

  // Whether a media server is named; otherwise voice stays in process.
  bool enabled() const { return !janus_.isEmpty(); }
  // The address ("url") and the token ("token") that let `user` into the
  // room named `room` (a channel id, "call:<id>"), the token signed with the
  // account's premium and bot flags; none when the server took no token or
  // made no room.
  // `name`, when given, is what the others see (a guest's typed name).
  std::optional<QJsonObject> entry(const QString& user, const QString& room, const QString& name = {});
  // The same way in to the in-process room of that name, for when no server
  // is named: "loopback://media/<room>" and a token the in-process rooms
  // read, signed with the same metadata.
  QJsonObject inProcessEntry(const QString& user, const QString& room, const QString& name = {});
  // Nobody gets in with the user's token of that room any more.
  void revoke(const QString& user, const QString& room) { tokens_.revoke(user, room); }
  // The user is put out of the room (kicked, the meeting over): the server
  // hangs up the user's feeds, then the token goes.
  void drop(const QString& user, const QString& room);
  // The room is over (a call that ended): the server drops it.
  void close(const QString& room) { rooms_.release(room); }
  // Who the server has in the room; none when it cannot tell.
  std::optional<QStringList> present(const QString& room) const { return rooms_.displays(room); }

 private:
  explicit DemoMediaServer(testing::FakeService& service);

  DemoWorld& world_;
  QString janus_;
  testing::MediaRoomTokens tokens_;
  testing::MediaServerRooms rooms_;
};

}  // namespace tavrune::devservice
