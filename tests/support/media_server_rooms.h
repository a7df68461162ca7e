#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavrune::testing {

// The service's rooms on the media server: each named room (a voice channel,
// "call:<id>") gets a VideoRoom number of its own, created on the server
// through its admin interface the first time someone asks for it, so two
// channels never share their media. Without an admin address nothing can
// create a room, and every name shares the server's one configured room.
class MediaServerRooms {
 public:
  MediaServerRooms(QUrl adminUrl, QString adminSecret, qint64 firstRoom);

  // The number of the room named `name`, created on the server if it is new;
  // none when the server would not create it.
  std::optional<qint64> roomFor(const QString& name);
  // Takes the room named `name` off the server (a call that ended); the
  // next ask for that name makes it anew.
  void release(const QString& name);
  // Puts the participant publishing under `feed` out of the room named
  // `name`: the server hangs up its connection.
  void kick(const QString& name, qint64 feed);
  // The feed ids of everyone the server has in the room named `name`.
  QList<qint64> participants(const QString& name) const;
  // Who is in the room named `name` as the server lists them (their
  // displays); none without an admin address or a room of that name.
  std::optional<QStringList> displays(const QString& name) const;

 private:
  bool createOnServer(qint64 room, const QString& name) const;
  QJsonObject askVideoRoom(const QJsonObject& request) const;

  QUrl adminUrl_;
  QString adminSecret_;
  qint64 firstRoom_;
  qint64 lastRoom_;
  QHash<QString, qint64> rooms_;  // name -> created room
};

}  // namespace tavrune::testing
