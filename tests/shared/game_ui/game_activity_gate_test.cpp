/*
 * Puts a gate into the channel game slot, sends a stop activity through the voice gateway handler,
 * and checks the slot, its change signal and how long the gate lives. The slot is reached through
 * free functions and shared by the tests, so teardown empties it. The slot releases its view by a
 * deferred delete, so a test must flush those before it looks for a dead gate.
 */
#include "shared/game_ui/game_activity_gate.h"

#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/realtime/gw_event.h"
#include "core/voice_session/voice_test_env.h"

#include <QLabel>
#include <QSignalSpy>

using namespace tavrune;

namespace {

class GameActivityGateTest : public tavrune::testing::VoiceEnv {
 protected:
  void TearDown() override {
    // The conditional yields a QString of its own, so the argument stays valid while the close
    // empties the slot it was read from.
    closeChannelGame(channelGame().value() ? channelGame().value()->channel : QString());
    flushDeletes();
    VoiceEnv::TearDown();
  }
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  void gameStops(const QString& channel) {
    voice->onGatewayEvent(GwEvent{QStringLiteral("ACTIVITY"), QString(), channel,
                                  QJsonObject{{"action", "stop"}, {"type", "game"}}});
    settle();
  }
  GameActivityGate* gateFor(const QString& channel) {
    return new GameActivityGate(*voice, channel, new QLabel(QStringLiteral("page of ") + channel));
  }
};

TEST_F(GameActivityGateTest, TheEndOfItsGameEmptiesTheSlotAndTheGateGoesAfterItsHandler) {
  joinVc1();
  QPointer<GameActivityGate> gate = gateFor(QStringLiteral("vc1"));
  QPointer<QWidget> page = gate->child();
  openChannelGame(QStringLiteral("vc1"), gate);
  // Made after the open, so the spy counts only the change that the stop causes.
  QSignalSpy slotChanged(&channelGame(), &NotifierBase::changed);

  gameStops(QStringLiteral("vc1"));
  EXPECT_FALSE(channelGame().value().has_value());
  EXPECT_EQ(slotChanged.count(), 1);
  // Still alive right after its own handler emptied the slot...
  ASSERT_FALSE(gate.isNull());
  EXPECT_TRUE(gate->fired());
  // ...and gone, with its page, once control is back in the event loop.
  flushDeletes();
  EXPECT_TRUE(gate.isNull());
  EXPECT_TRUE(page.isNull());
}

TEST_F(GameActivityGateTest, AGateOfAnotherChannelLeavesTheSlotsGameAlone) {
  joinVc1();
  QPointer<GameActivityGate> held = gateFor(QStringLiteral("vc2"));
  openChannelGame(QStringLiteral("vc2"), held);
  // Never handed to the slot, so the test owns this gate; the held one goes when teardown closes
  // its game.
  std::unique_ptr<GameActivityGate> elsewhere(gateFor(QStringLiteral("vc1")));
  gameStops(QStringLiteral("vc1"));
  EXPECT_TRUE(elsewhere->fired());
  ASSERT_TRUE(channelGame().value().has_value());
  EXPECT_EQ(channelGame().value()->view, held.data());
  flushDeletes();
  EXPECT_FALSE(held.isNull());
}

TEST_F(GameActivityGateTest, OpeningAnotherGameReplacesAndReleasesTheHeldOne) {
  QPointer<GameActivityGate> first = gateFor(QStringLiteral("vc1"));
  QPointer<GameActivityGate> second = gateFor(QStringLiteral("vc2"));
  QSignalSpy slotChanged(&channelGame(), &NotifierBase::changed);
  openChannelGame(QStringLiteral("vc1"), first);
  const OpenChannelGame open = openChannelGame(QStringLiteral("vc2"), second);
  EXPECT_EQ(open.channel, QStringLiteral("vc2"));
  // One signal for each open: replacing vc1 by vc2 counts once, not as a close and an open.
  EXPECT_EQ(slotChanged.count(), 2);
  EXPECT_TRUE(channelGameHolds(QStringLiteral("vc2")));
  flushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_FALSE(second.isNull());

  // Reopening the held gate keeps it; closing another channel does nothing.
  openChannelGame(QStringLiteral("vc2"), second);
  closeChannelGame(QStringLiteral("vc1"));
  flushDeletes();
  EXPECT_FALSE(second.isNull());
  // Still 2, so neither the repeated open nor the close of vc1 signalled a change.
  EXPECT_EQ(slotChanged.count(), 2);
  closeChannelGame(QStringLiteral("vc2"));
  EXPECT_FALSE(channelGame().value().has_value());
}

}  // namespace
