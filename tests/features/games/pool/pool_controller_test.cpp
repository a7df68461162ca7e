// The pool controller against the stand-in's room: the frames it sends, the
// playback of the room's shot frames on the virtual clock, and the faults
// around a shot that is on its way.
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "core/game_ui/game_socket.h"
#include "pool_room_fixture.h"

namespace tavrune {
namespace {

using testing::spinUntil;

// A game is already in play when each test body starts: SetUp connects Alice and Bob to one room
// and takes them through the challenge, with Alice to break. Tests then act through the
// controllers and read results from three places: the controllers' state, the frames the server
// recorded, and the room's own rules object. Alice joins first, so her link is connection 1, the
// number used for sending to it, dropping it or closing it.
class PoolControllerTest : public testing::PoolRoomTest {
 protected:
  void SetUp() override {
    // The base call has to come first, because it creates the voice sessions dereferenced below.
    PoolRoomTest::SetUp();
    alice = player(*aliceVoice, "tok-a");
    bob = player(*bobVoice, "tok-b");
    match(*alice, *bob);
  }
  // A shot frame of `frames` frames, each naming the balls given.
  QString shotText(const QList<QList<int>>& frames) {
    QJsonArray out;
    int k = 0;
    for (const QList<int>& ids : frames) {
      QJsonArray f;
      // The position encodes where a ball belongs: ball 4 in the second frame (k = 1) stands at x
      // 101, y 204.
      for (int id : ids) f.append(QJsonObject{{"id", id}, {"x", 100.0 + k}, {"y", 200.0 + id}});
      out.append(f);
      ++k;
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"t", "shot"}, {"frames", out}}).toJson(QJsonDocument::Compact));
  }
};

TEST_F(PoolControllerTest, JoinsTheRoomAndSeesTheRackAndTheTurn) {
  const QStringList ops = server.opsOf(1);
  ASSERT_GE(ops.size(), 2);
  EXPECT_EQ(ops.at(0), "identify");
  EXPECT_EQ(ops.at(1), "join");
  EXPECT_TRUE(alice->isMyTurn());
  EXPECT_TRUE(alice->canAct());
  EXPECT_FALSE(bob->canAct());
  EXPECT_TRUE(alice->amPlayer());
  ASSERT_TRUE(alice->cueBall().has_value());
  EXPECT_EQ(alice->cueBall()->x, 500);
  EXPECT_EQ(alice->renderBalls().size(), 16);
  EXPECT_EQ(alice->myGroup(), "");
}

TEST_F(PoolControllerTest, AShotPlaysBackFrameByFrameThenShowsTheState) {
  alice->setAim(0, 1.0);
  alice->shoot();
  // Waiting for the socket leaves the virtual clock where it is, so both playbacks are still on
  // frame 0 when the checks below read them.
  ASSERT_TRUE(spinUntil([&] { return alice->playingBack() && bob->playingBack(); }));
  const int frames = alice->playbackLength();
  ASSERT_EQ(frames, rules().lastRun().frames.size());
  EXPECT_EQ(alice->playbackFrame(), 0);
  EXPECT_FALSE(alice->canAct());
  EXPECT_FALSE(bob->canAct()) << "a state during the playback acts only once it has played";
  advance(PoolController::kPlaybackFrameMs);
  EXPECT_EQ(alice->playbackFrame(), 1);
  playOut(*alice);
  playOut(*bob);
  // The state after the shot may still be on its way to one of them.
  const std::optional<PoolState> after = PoolState::fromJson(rules().view("alice"));
  ASSERT_TRUE(after);
  // Positions are compared exactly, by index, so the size check must come first to keep the loop
  // inside both lists.
  const auto sameBalls = [&](const PoolController& c) {
    if (c.state().balls.size() != after->balls.size()) return false;
    for (int i = 0; i < after->balls.size(); ++i) {
      if (c.state().balls[i].x != after->balls[i].x || c.state().balls[i].y != after->balls[i].y) return false;
    }
    return c.state().turn == after->turn;
  };
  ASSERT_TRUE(spinUntil([&] { return sameBalls(*alice) && sameBalls(*bob); }));
  // Both read the same table, and the last frame is where the state has it.
  for (const PoolBall& b : alice->renderBalls()) {
    // A ball missing from the last frame stays false and fails, except the cue ball in hand, which
    // the room puts back on the table after the shot.
    bool seen = false;
    for (const auto& f : rules().lastRun().frames.last()) {
      if (f.id == b.id) seen = f.x == b.x && f.y == b.y;
    }
    EXPECT_TRUE(seen || (b.id == 0 && alice->state().inHand)) << b.id;
  }
  EXPECT_EQ(alice->state().foul, bob->state().foul);
  EXPECT_EQ(alice->canAct(), alice->isMyTurn());
  EXPECT_EQ(bob->canAct(), bob->isMyTurn());
}

TEST_F(PoolControllerTest, ASecondReleaseBeforeTheRoomAnswersSendsNothing) {
  // Bob's link holds the room's answers back: nothing reaches Alice either
  // until the room has taken the shot and answered.
  alice->setAim(0, 0.8);
  // No events are processed between the two releases, so the room's answer cannot slip in and make
  // the second one legitimate.
  alice->shoot();
  alice->setAim(0.3, 0.8);
  alice->shoot();
  EXPECT_FALSE(alice->canAct());
  EXPECT_FALSE(alice->aiming());
  ASSERT_TRUE(spinUntil([&] { return alice->playingBack(); }));
  testing::settlePosted();
  EXPECT_EQ(sent("alice", "shot").size(), 1);
}

TEST_F(PoolControllerTest, APendingShotLostWithItsConnectionDoesNotLockTheTurn) {
  alice->setAim(0, 0.8);
  // The link goes down with the shot on it; the room never saw it.
  server.dropLink(1);
  ASSERT_TRUE(spinUntil([&] { return !alice->socket().isOpen(); }));
  alice->shoot();
  EXPECT_FALSE(alice->canAct());
  // The retry delay is counted on the virtual clock, so the test has to move time itself before
  // the link can come back.
  advance(GameSocket::kRetryStepMs * 2);
  ASSERT_TRUE(spinUntil([&] { return alice->socket().isOpen() && alice->canAct(); }));
  // The turn comes back with the new connection, but the release made while offline is not sent
  // afterwards.
  EXPECT_TRUE(sent("alice", "shot").isEmpty());
}

TEST_F(PoolControllerTest, ShootingSendsOnlyAboveTheLeastPowerAndOnlyOnTheUsersTurn) {
  // A power of 0.02 is kept as the aim's value yet is too weak to send; the release still ends the
  // aim.
  alice->setAim(0.5, 0.02);
  alice->shoot();
  EXPECT_FALSE(alice->aiming());
  EXPECT_DOUBLE_EQ(alice->aimPower(), 0.02);
  // Power is capped at 1, so 7 reads back as 1.0.
  alice->setAim(0.5, 7);
  EXPECT_DOUBLE_EQ(alice->aimPower(), 1.0);
  bob->setAim(0.5, 0.9);
  bob->shoot();
  EXPECT_FALSE(bob->aiming());
  testing::settlePosted();
  EXPECT_TRUE(sent("alice", "shot").isEmpty());
  EXPECT_TRUE(sent("bob", "shot").isEmpty());
}

TEST_F(PoolControllerTest, ThePlaybackDrawsOnlyTheFramesBallsAndIgnoresUnknownIds) {
  const int before = alice->stateRevision();
  ASSERT_TRUE(server.sendText(shotText({}), 1));
  // Of three entries two are frames: the string is dropped and the empty list stays. In the first
  // frame ids -3 and 16 fall outside 0 to 15, and ball 4 is named twice, so balls 0 and 4 remain,
  // with 4 at (10, 11).
  ASSERT_TRUE(server.sendText(R"({"t":"shot","frames":[[{"id":0,"x":1,"y":2},{"id":-3,"x":5,"y":5},)"
                              R"({"id":16,"x":5,"y":5},{"id":4,"x":9,"y":9},{"id":4,"x":10,"y":11}],"x",[]]})",
                              1));
  ASSERT_TRUE(spinUntil([&] { return alice->playingBack(); }));
  EXPECT_EQ(alice->playbackLength(), 2) << "the empty shot started nothing; a non-list frame is no frame";
  QList<PoolBall> shown = alice->renderBalls();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.at(0).id, 0);
  EXPECT_EQ(shown.at(1).id, 4);
  EXPECT_EQ(shown.at(1).x, 10) << "the later position of a ball named twice";
  advance(PoolController::kPlaybackFrameMs);
  EXPECT_TRUE(alice->renderBalls().isEmpty()) << "a frame that names no ball hides them all";
  // The second step runs past the last frame, and the table returns to the 16 balls of the state,
  // whose revision the shot never touched.
  advance(PoolController::kPlaybackFrameMs);
  EXPECT_FALSE(alice->playingBack());
  EXPECT_EQ(alice->renderBalls().size(), 16);
  EXPECT_EQ(alice->stateRevision(), before);
  // A frame with wrong types changes nothing.
  ASSERT_TRUE(server.sendText(R"({"t":"shot","frames":[[{"id":"x","x":1,"y":2}]]})", 1));
  ASSERT_TRUE(server.sendText(R"({"t":"state","phase":"play","balls":{}})", 1));
  testing::settlePosted();
  EXPECT_FALSE(alice->playingBack());
  EXPECT_EQ(alice->state().phase, "play");
  EXPECT_EQ(alice->renderBalls().size(), 16);
}

TEST_F(PoolControllerTest, ARefusedRoomShowsTheErrorUntilRetry) {
  ASSERT_TRUE(server.closeWith(GameSocket::kCloseForbidden, 1));
  ASSERT_TRUE(spinUntil([&] { return alice->hasError(); }));
  // The count is taken before the retry, so the wait below can be satisfied by a new connection
  // alone and not by the old one.
  const int before = server.connectionCount();
  alice->retry();
  ASSERT_TRUE(spinUntil([&] { return server.connectionCount() > before && alice->socket().isOpen(); }));
  EXPECT_FALSE(alice->hasError());
  // Connections are numbered from 1, so the count is also the number of the newest one.
  const QStringList ops = server.opsOf(server.connectionCount());
  ASSERT_GE(ops.size(), 2);
  EXPECT_EQ(ops.at(0), "identify");
  EXPECT_EQ(ops.at(1), "join");
}

}  // namespace
}  // namespace tavrune
