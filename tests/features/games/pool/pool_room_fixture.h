/*
 * Runs real pool controllers against a local game server whose room logic is PoolRoomRules, so a
 * test can be a player and reach into the room at the same time. SetUp registers the users and
 * opens their voice sessions; player() then connects one of them, and match() takes two connected
 * players through challenge and accept. Network steps are awaited with spinUntil, while playback
 * moves only as the clock is advanced. The room's name is shared by player() and rules(), so both
 * must be used with the same value.
 */
#pragma once

// Pool against the stand-in's room over loopback on the fixture's virtual
// clock: "alice", "bob" and "carol" with tokens "tok-a", "tok-b", "tok-c";
// the session token is Alice's.
#include <memory>

#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/pool_room_rules.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

namespace tavrune::testing {

class PoolRoomTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    pointApiAt(service.baseUrl());
    for (const char* name : {"alice", "bob", "carol"}) {
      // The token takes the first letter of the name: "alice" gets "tok-a".
      server.addUser(QStringLiteral("tok-") + QLatin1Char(name[0]), QString::fromLatin1(name));
    }
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = voiceSessionAs(service, QStringLiteral("bob"));
    carolVoice = voiceSessionAs(service, QStringLiteral("carol"));
  }
  void TearDown() override {
    // The controllers were built on the voice sessions and talk to the server, so they go first,
    // while both still exist.
    alice.reset();
    bob.reset();
    carol.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  std::unique_ptr<PoolController> player(VoiceSession& voice, const char* token) {
    const QString t = QString::fromLatin1(token);
    // The token is captured by value, since the controller can ask for it long after this call has
    // returned.
    auto c = std::make_unique<PoolController>(voice, room, [t]() -> std::optional<QString> { return t; });
    c->start();
    return c;
  }
  // `from` challenges `to`, `to` accepts; both see the game, `from` to break.
  void match(PoolController& from, PoolController& to) {
    ASSERT_TRUE(spinUntil([&] { return from.state().joined.size() >= 2 && to.state().joined.size() >= 2; }));
    from.challenge(to.me());
    ASSERT_TRUE(spinUntil([&] { return to.state().chTo == to.me(); }));
    to.accept();
    ASSERT_TRUE(spinUntil(
        [&] { return from.state().phase == QLatin1String("play") && to.state().phase == QLatin1String("play"); }));
  }
  QStringList sent(const QString& user, const QString& op) const {
    QStringList out;
    // Searches the frames of all connections, so a count includes what a user sent before a
    // reconnect.
    for (const auto& f : server.frames()) {
      if (f.user == user && f.op() == op) out.append(f.text);
    }
    return out;
  }
  // The cast holds because the factory given to the server below makes nothing but PoolRoomRules.
  PoolRoomRules& rules() { return *static_cast<PoolRoomRules*>(server.rules(room)); }
  // Plays every running playback to its end on the virtual clock.
  void playOut(PoolController& c) {
    // The limit of 2000 steps makes a playback that fails to end show up as a failed check and not
    // as a hang.
    for (int i = 0; i < 2000 && c.playingBack(); ++i) advance(PoolController::kPlaybackFrameMs);
  }

  QString room = QStringLiteral("vc-pool");
  FakeService service;
  // Declared after the service it takes, so it is built later and destroyed earlier.
  GameServer server{service, QString::fromLatin1(kPoolGameKey),
                    [](const GameRoomEnv& env) { return std::make_unique<PoolRoomRules>(env); }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> carolVoice;
  std::unique_ptr<PoolController> alice;
  std::unique_ptr<PoolController> bob;
  std::unique_ptr<PoolController> carol;
};

}  // namespace tavrune::testing
