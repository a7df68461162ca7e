// Demo routes of meetings: each meeting has its own media room
// "meeting:<code>", in process or, with a media server named
// (demo_media_server.h), a room of its own there with a signed token per
// participant: the user name for members, "guest-<id>" for guests.
#include "demo_meetings.h"

#include "demo_media_server.h"
#include "demo_world.h"
#include "support/meeting_rooms.h"

#include "core/voice_session/loopback_media_room.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tavrune::devservice {

namespace {

// How far each service's meetings are ahead of the real time.
QHash<testing::FakeService*, std::shared_ptr<qint64>>& meetingTimeOffsets() {
  static QHash<testing::FakeService*, std::shared_ptr<qint64>> offsets;
  return offsets;
}

void installMeetingDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld* world = &DemoWorld::of(service);
  DemoMediaServer* media = &DemoMediaServer::of(service);
  testing::MeetingRoomsEnv env;
  env.caller = [world](const testing::RecordedRequest& r) { return world->caller(r); };
  env.push = [world](const QStringList& users, const QString& type, const QJsonObject& payload) {
    world->push(users, type, {}, payload);
  };
  env.mediaEntry = [media](const QString& identity, const QString& room,
                           const QString& name) -> std::optional<QJsonObject> {
    if (!media->enabled()) return media->inProcessEntry(identity, room, name);
    return media->entry(identity, room, name);
  };
  env.dropFromRoom = [media](const QString& identity, const QString& room) { media->revoke(identity, room); };
  env.putOut = [media](const QString& identity, const QString& room) {
    if (!media->enabled()) {
      // Rooms in process: the stand-in is their media server.
      LoopbackMediaRoom::putOut(QStringLiteral("loopback://media/") + room, identity);
      return;
    }
    media->drop(identity, room);
  };
  auto offset = std::make_shared<qint64>(0);
  meetingTimeOffsets().insert(&service, offset);
  env.nowSecs = [offset] { return QDateTime::currentSecsSinceEpoch() + *offset; };
  auto* rooms = new testing::MeetingRooms(service, std::move(env));
  // TAVRUNE_MEETING_SECONDS: how long each meeting runs (unset: until ended),
  // to see the end coming and the end itself.
  const qint64 duration = qEnvironmentVariable("TAVRUNE_MEETING_SECONDS").toLongLong();
  if (duration > 0) rooms->setDuration(duration, std::min<qint64>(60, duration / 2));
  auto* ticker = new QTimer(&service);
  QObject::connect(ticker, &QTimer::timeout, &service, [rooms] { rooms->tick(); });
  ticker->start(1000);
  QObject::connect(&service, &QObject::destroyed, [rooms, at = &service] {
    meetingTimeOffsets().remove(at);
    delete rooms;
  });
}

}  // namespace

void advanceMeetingTime(testing::FakeService& service, qint64 seconds) {
  if (const std::shared_ptr<qint64> offset = meetingTimeOffsets().value(&service)) *offset += seconds;
}

namespace {

const DemoRegistration kMeetingDemoRegistration("meetings", &installMeetingDemo);

}  // namespace

}  // namespace tavrune::devservice
