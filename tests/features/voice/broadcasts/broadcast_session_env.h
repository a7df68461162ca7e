/*
 * Gives a test a real BroadcastSession over the fake service and gateway, with media rooms that
 * live in the same process. The session makes its rooms through the factory passed to it here,
 * which also notes each room in a list, so a test can read its options or break its connection
 * while the session owns it. A test first scripts a reply with one of the serve helpers, then
 * calls the session and awaits the result; goLive does both for a plain start. Scripted replies
 * and the request log belong to the service and outlast a single broadcast, so counts are best
 * compared with a value taken earlier in the test.
 */
#pragma once

#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/voice_session/loopback_media_room.h"

#include "broadcast_env.h"

#include <QJsonArray>
#include <QPointer>

namespace tavrune::testing {

// A broadcast session of its own over the stand-in, signed in as "Demo",
// whose rooms are in-process rooms a test can reach.
class BroadcastSessionEnv : public BroadcastEnv {
 protected:
  BroadcastSessionEnv() {
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>(QJsonObject{{"curUser", "Demo"}})));
    session = std::make_unique<BroadcastSession>(
        gateway.get(),
        [this](const QString&, const RoomOptions& options) {
          auto room = std::make_unique<LoopbackMediaRoom>(options);
          // The exchange empties nextConnectError, so a set error fails one room and the room
          // after it connects normally.
          if (!nextConnectError.isEmpty()) room->failConnect(std::exchange(nextConnectError, {}));
          rooms.append(room.get());
          return room;
        },
        [this] { return container->read(broadcastRemoteDataSourceProvider); });
  }
  void SetUp() override { startGateway(); }
  // The session goes first, while the preferences, the gateway and the members its room factory
  // writes to still exist. Left to member order it would be destroyed after rooms and
  // nextConnectError.
  ~BroadcastSessionEnv() override {
    session.reset();
    Prefs::resetForTesting();
  }

  static QJsonObject tokenReply(const QString& streamer, QJsonObject extra = {}) {
    QJsonObject j{{"streamer", streamer}, {"url", "loopback://media/broadcast:" + streamer.toLower()},
                  {"token", "tok:" + streamer}};
    // insert replaces a key that is already there, so extra can override streamer, url or token as
    // well as add fields.
    for (auto it = extra.begin(); it != extra.end(); ++it) j.insert(it.key(), it.value());
    return j;
  }
  void serveStart(const QString& streamer = "Demo") {
    service.on("POST", "/broadcast/start", FakeReply::json(tokenReply(streamer, {{"broadcastId", streamer.toLower()}})));
  }
  void serveWatch(const QString& streamer, QJsonObject extra = {}) {
    service.on("POST", "/broadcast/watch", FakeReply::json(tokenReply(streamer, extra)));
  }
  void serveObs() {
    service.on("POST", "/broadcast/obs",
               FakeReply::json(QJsonObject{{"streamer", "Demo"}, {"rtmpUrl", "rtmp://ingest/live"},
                                           {"streamKey", "sk-secret"}, {"inputType", "rtmp"}}));
  }
  // A failed ASSERT here returns from goLive alone; the calling test runs on.
  void goLive() {
    serveStart();
    ASSERT_EQ(await(session->startBroadcast("g1", "t")), std::nullopt);
    ASSERT_TRUE(session->room());
  }
  int stops() const { return service.count("POST", "/broadcast/stop"); }
  // Requests are sent without waiting: give them time to arrive.
  bool stopsReach(int n) { return spinUntil([&] { return stops() >= n; }); }
  LoopbackMediaRoom* lastRoom() const { return rooms.isEmpty() ? nullptr : rooms.last().data(); }

  std::unique_ptr<BroadcastSession> session;
  // Entries are not removed when a room dies, they turn null. The size therefore counts the rooms
  // made, and lastRoom can be null after a room is gone.
  QList<QPointer<LoopbackMediaRoom>> rooms;
  QString nextConnectError;
};

}  // namespace tavrune::testing
