#pragma once

#include "features/community/channels/guild_admin_test_env.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/meetings_providers.h"
#include "support/meeting_rooms.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace tavrune::testing {

// The meetings over the app's shared client against the loopback stand-in:
// "tok-<name>" signs in <name>; the stand-in's pushes are kept in `pushed`
// ("<user> <type> <code>") and its time is `nowSecs`.
class MeetingsEnv : public GuildAdminEnv {
 protected:
  MeetingsEnv() { token = QStringLiteral("tok-ada"); }

  std::shared_ptr<MeetingsRemoteDataSource> source() { return read(meetingsDataSourceProvider); }

  MeetingRooms& rooms() {
    if (!rooms_) {
      MeetingRoomsEnv env;
      env.caller = [](const RecordedRequest& r) {
        const QString auth = r.header(QStringLiteral("authorization"));
        return auth.startsWith(QLatin1String("Bearer tok-")) ? auth.mid(11) : QString();
      };
      env.push = [this](const QStringList& users, const QString& type, const QJsonObject& payload) {
        for (const QString& u : users) {
          pushed.append(u + QLatin1Char(' ') + type + QLatin1Char(' ') + payload.value(QStringLiteral("code")).toString());
          pushedPayloads.append(payload);
        }
      };
      env.mediaEntry = [](const QString& identity, const QString& room,
                          const QString&) -> std::optional<QJsonObject> {
        return QJsonObject{{"url", "loopback://media/" + room}, {"token", identity + ":" + room}};
      };
      env.dropFromRoom = [this](const QString& identity, const QString&) { dropped.append(identity); };
      env.nowSecs = [this] { return nowSecs; };
      rooms_ = std::make_unique<MeetingRooms>(service, std::move(env));
    }
    return *rooms_;
  }

  // Starts an instant meeting as the signed-in user; its code.
  QString startMeeting() {
    rooms();
    return await(source()->create()).value(QStringLiteral("code")).toString();
  }

  qint64 nowSecs = 1'700'000'000;
  QStringList pushed;
  QList<QJsonObject> pushedPayloads;
  QStringList dropped;

 private:
  std::unique_ptr<MeetingRooms> rooms_;
};

}  // namespace tavrune::testing
