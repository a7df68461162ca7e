#include "media_server_rooms.h"

#include "janus_admin.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace tavrune::testing {

namespace {

// The server's answer when the room is there already (a restarted stand-in,
// or a room of the server's own configuration).
constexpr int kJanusRoomExists = 427;
// Twenty members with a voice, a camera and a screen each.
constexpr int kRoomFeeds = 60;

}  // namespace

MediaServerRooms::MediaServerRooms(QUrl adminUrl, QString adminSecret, qint64 firstRoom)
    : adminUrl_(std::move(adminUrl)), adminSecret_(std::move(adminSecret)), firstRoom_(firstRoom), lastRoom_(firstRoom) {}

std::optional<qint64> MediaServerRooms::roomFor(const QString& name) {
  if (adminUrl_.isEmpty()) return firstRoom_;
  if (const auto it = rooms_.constFind(name); it != rooms_.constEnd()) return *it;
  // The configured room stays for whatever else the server hosts; the
  // service's own rooms come after it, a number never used twice.
  const qint64 room = lastRoom_ + 1;
  if (!createOnServer(room, name)) return std::nullopt;
  lastRoom_ = room;
  rooms_.insert(name, room);
  return room;
}

void MediaServerRooms::release(const QString& name) {
  const auto it = rooms_.find(name);
  if (it == rooms_.end()) return;
  askVideoRoom(QJsonObject{{"request", "destroy"}, {"room", *it}, {"permanent", false}});
  rooms_.erase(it);
}

void MediaServerRooms::kick(const QString& name, qint64 feed) {
  const auto it = rooms_.constFind(name);
  if (it == rooms_.constEnd()) return;
  askVideoRoom(QJsonObject{{"request", "kick"}, {"room", *it}, {"id", feed}});
}

QList<qint64> MediaServerRooms::participants(const QString& name) const {
  QList<qint64> out;
  const auto it = rooms_.constFind(name);
  if (it == rooms_.constEnd()) return out;
  const QJsonObject answer = askVideoRoom(QJsonObject{{"request", "listparticipants"}, {"room", *it}});
  for (const QJsonValue& p : answer.value(QLatin1String("participants")).toArray()) {
    out.append(qint64(p.toObject().value(QLatin1String("id")).toDouble()));
  }
  return out;
}

std::optional<QStringList> MediaServerRooms::displays(const QString& name) const {
  const auto it = rooms_.constFind(name);
  if (it == rooms_.constEnd()) return std::nullopt;
  const QJsonObject response = askVideoRoom(QJsonObject{{"request", "listparticipants"}, {"room", *it}});
  if (response.value(QLatin1String("videoroom")).toString() != QLatin1String("participants")) return std::nullopt;
  QStringList displays;
  for (const QJsonValue& p : response.value(QLatin1String("participants")).toArray()) {
    displays.append(p.toObject().value(QLatin1String("display")).toString());
  }
  return displays;
}

QJsonObject MediaServerRooms::askVideoRoom(const QJsonObject& request) const {
  const QJsonObject body{{"janus", "message_plugin"},
                         {"plugin", "janus.plugin.videoroom"},
                         {"request", request},
                         {"admin_secret", adminSecret_},
                         {"transaction", QString::number(QRandomGenerator::global()->generate64())}};
  const QJsonObject answer = postToJanusAdmin(adminUrl_, body);
  if (answer.value(QLatin1String("janus")).toString() != QLatin1String("success")) return {};
  return answer.value(QLatin1String("response")).toObject();
}

bool MediaServerRooms::createOnServer(qint64 room, const QString& name) const {
  // Opus voice with the speakers' audio levels reported as "talking", as the
  // clients expect of every room; room for a full channel's voices, cameras
  // and screens (each a feed of its own).
  const QJsonObject create{{"request", "create"},     {"room", room},
                           {"description", name},     {"permanent", false},
                           {"publishers", kRoomFeeds}, {"audiocodec", "opus"},
                           {"videocodec", "vp8"},     {"audiolevel_event", true},
                           {"audio_active_packets", 25}, {"audio_level_average", 60}};
  const QJsonObject response = askVideoRoom(create);
  return response.value(QLatin1String("videoroom")).toString() == QLatin1String("created") ||
         response.value(QLatin1String("error_code")).toInt() == kJanusRoomExists;
}

}  // namespace tavrune::testing
