// Three demo accounts play a hand of hold'em, a game of crazy eights and one
// of the last-card game through the stand-in's rooms over loopback, on the
// snapshot readers and the play flow the client pages use.
#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_games.h"
#include "demo_voice_rooms.h"
#include "devservice/demo_client.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/shed_play_flow.h"
#include "features/games/poker/domain/poker_state.h"
#include "features/games/shedding/domain/son_card_logic.h"
#include "support/api_base.h"
#include "support/poker_hands.h"
#include "support/poker_room_rules.h"
#include "support/shed_room_rules.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using testing::FakeService;
using testing::GameServer;
using testing::spinUntil;

// One account's connection to a room, reading states as the pages do.
template <typename Snapshot>
class CardRoomClient final : public SnapshotGameController<Snapshot> {
 public:
  CardRoomClient(const QString& key, const QString& room, const QString& token)
      : SnapshotGameController<Snapshot>(key, room, [token]() -> std::optional<QString> { return token; }) {}
  void act(const QJsonObject& frame) { this->send(frame); }
  int received() const { return received_; }
  const QJsonObject& lastFrame() const { return lastFrame_; }

 protected:
  std::optional<Snapshot> readState(const QJsonObject& frame) const override {
    ++received_;
    lastFrame_ = frame;
    return Snapshot::fromJson(frame);
  }

 private:
  mutable int received_ = 0;
  mutable QJsonObject lastFrame_;
};

QString cardFrameText(const QJsonObject& frame) {
  return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

template <typename Snapshot>
class DemoCardRoomTest : public ::testing::Test {
 protected:
  using Client = CardRoomClient<Snapshot>;

  void SetUp() override {
    installDemoData(service, first);
    testing::pointApiAt(service.baseUrl());
  }
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  // Three accounts join the lobby in turn: demo, demo2, demo2fa.
  void enterAll(const char* key) {
    key_ = QString::fromLatin1(key);
    DemoVoiceRooms::of(service).setActivity(kRoom, DemoGameActivity{key_ + "#1780000000000", first.username});
    const QString tokens[] = {first.token, second.token, QStringLiteral("demo2fa-session-token")};
    for (int i = 0; i < 3; ++i) {
      const int before = server().connectionCount();
      clients[i] = std::make_unique<Client>(key_, kRoom, tokens[i]);
      clients[i]->start();
      ASSERT_TRUE(spinUntil([&] { return server().connectionCount() > before; }));
      connections[i] = server().connectionCount();
      ASSERT_TRUE(spinUntil([&] { return clients[i]->state().joined.size() == i + 1; }));
    }
    settle();
  }
  GameServer& server() { return *DemoGameRooms::of(service).server(key_); }
  void settle() {
    ASSERT_TRUE(spinUntil([&] {
      for (int i = 0; i < 3; ++i) {
        if (clients[i] && clients[i]->received() != server().statesSentTo(connections[i])) return false;
      }
      return true;
    }));
  }
  void answered(int who, const QJsonObject& frame) {
    const int sent = server().statesSentTo(connections[who]);
    clients[who]->act(frame);
    ASSERT_TRUE(spinUntil([&] { return server().statesSentTo(connections[who]) > sent; }))
        << cardFrameText(frame).toStdString();
    settle();
  }
  void play(int who, const QJsonObject& frame) {
    const qsizetype refusals = server().refusals().size();
    answered(who, frame);
    ASSERT_EQ(server().refusals().size(), refusals)
        << names[who].toStdString() << " " << cardFrameText(frame).toStdString() << ": "
        << server().refusals().last().reason.toStdString();
  }
  // Refused: the room is as it was.
  void refused(int who, const QJsonObject& frame) {
    const QJsonObject before = server().rules(kRoom)->view(QString());
    const qsizetype refusals = server().refusals().size();
    answered(who, frame);
    ASSERT_EQ(server().refusals().size(), refusals + 1) << cardFrameText(frame).toStdString();
    EXPECT_EQ(server().rules(kRoom)->view(QString()), before) << cardFrameText(frame).toStdString();
  }
  const Snapshot& stateOf(int i) const { return clients[i]->state(); }

  const QString kRoom = QStringLiteral("c-lounge");
  ScopedVirtualClock clock;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  const QString names[3] = {first.username, second.username, QStringLiteral("demo2fa")};
  FakeService service;
  QString key_;
  std::unique_ptr<Client> clients[3];
  int connections[3] = {0, 0, 0};
};

// --- Hold'em ---

// The poker reader answers an optional; the fixture's clients read any snapshot with a joined list.
struct PkStateReader : PkState {
  static std::optional<PkStateReader> fromJson(const QJsonObject& frame) {
    std::optional<PkState> s = PkState::fromJson(frame);
    if (!s) return std::nullopt;
    return PkStateReader{std::move(*s)};
  }
};

using DemoPokerRoomTest = DemoCardRoomTest<PkStateReader>;

QJsonObject pkAction(const char* action) { return QJsonObject{{"op", "action"}, {"action", action}}; }
QJsonObject pkRaise(qint64 to) { return QJsonObject{{"op", "action"}, {"action", "raise"}, {"amount", to}}; }

// "As Kd": rank 2-9, T, J, Q, K, A and suit s, h, d, c.
QList<int> pkCards(const char* text) {
  QList<int> cards;
  for (const QString& w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    cards.append(testing::pkCardOf(QStringLiteral("23456789TJQKA").indexOf(w.at(0)) + 2,
                                   QStringLiteral("shdc").indexOf(w.at(1))));
  }
  return cards;
}

// Any state frame, for a room of any game.
struct CardRoomFrame {
  QJsonObject frame;
  static std::optional<CardRoomFrame> fromJson(const QJsonObject& f) { return CardRoomFrame{f}; }
};

// A match made for a card game seats its players in that game's room; an
// account outside the match is turned away.
TEST_F(DemoPokerRoomTest, AMatchRoomOfEachCardGameAdmitsTheMatchsPlayersOnly) {
  devservice_tests::DemoHttp http{service, first.token};
  ASSERT_EQ(http.post("/matchmaking/age-confirm", {}).status, 200);
  for (const char* game : {"poker", "okey", "eights", "soncard"}) {
    SCOPED_TRACE(game);
    const QString room = http.post("/matchmaking/queue", QJsonObject{{"game", game}}).object().value("room").toString();
    ASSERT_TRUE(room.startsWith("mm:"));
    CardRoomClient<CardRoomFrame> player(game, room, first.token);
    player.start();
    ASSERT_TRUE(spinUntil([&] { return player.received() > 0 || player.hasError(); }));
    EXPECT_FALSE(player.hasError());
    CardRoomClient<CardRoomFrame> stranger(game, room, QStringLiteral("demo2fa-session-token"));
    stranger.start();
    EXPECT_TRUE(spinUntil([&] { return stranger.hasError(); }));
    EXPECT_EQ(stranger.received(), 0);
    player.dispose();
    stranger.dispose();
    ASSERT_EQ(http.post("/matchmaking/leave", {}).status, 200);
  }
}

TEST_F(DemoPokerRoomTest, ThreeAllInsOfDifferentSizesSplitIntoASidePotAtTheShowdown) {
  enterAll(testing::kPokerGameKey);
  auto& rules = *static_cast<testing::PokerRoomRules*>(server().rules(kRoom));
  // demo deals; demo2 posts 10, demo2fa 20 of their 100; demo acts first.
  rules.setStartStacks({1000, 300, 100});
  rules.stackDeck(pkCards("Qs Qd Ks Kd As Ad 2h 7c 9d 3s 5h"));
  play(1, QJsonObject{{"op", "start"}});

  const PkState& a = stateOf(0);
  EXPECT_EQ(a.toAct, names[0]);
  EXPECT_EQ(a.street, "preflop");
  ASSERT_EQ(a.seats.size(), 3);
  EXPECT_EQ(a.seats[1].bet, 10);
  EXPECT_EQ(a.seats[2].bet, 20);
  EXPECT_EQ(a.callAmt, 20);
  // Each sees only its own hole cards.
  for (int i = 0; i < 3; ++i) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(stateOf(i).seats[s].cards.size(), s == i ? 2 : 0) << i << " " << s;
  }
  EXPECT_EQ(a.seats[0].cards, (QList<PkCard>{{12, 0}, {12, 2}}));

  refused(1, pkAction("call"));     // out of turn
  refused(0, pkAction("check"));    // facing the big blind
  refused(0, pkRaise(30));          // short of the 20 minimum raise
  refused(0, pkRaise(1200));        // above the stack
  refused(0, QJsonObject{{"op", "action"}, {"action", "raise"}, {"amount", "100"}});

  play(0, pkRaise(100));
  EXPECT_EQ(stateOf(1).minRaise, 80);
  EXPECT_EQ(stateOf(1).callAmt, 90);
  play(1, pkAction("allin"));  // to 300
  EXPECT_EQ(stateOf(2).currentBet, 300);
  EXPECT_EQ(stateOf(2).callAmt, 80);  // all it has left
  play(2, pkAction("call"));   // all in for less
  EXPECT_TRUE(stateOf(2).seats[2].allIn);
  play(0, pkAction("call"));

  // Nobody is left to bet: the board runs out to the showdown.
  const PkState& end = stateOf(0);
  EXPECT_TRUE(end.handOver);
  EXPECT_TRUE(end.reveal);
  EXPECT_EQ(end.board.size(), 5);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(end.seats[s].cards.size(), 2);
  // demo2fa's aces take the 300 all three put in; demo2's kings the 400 only demo and demo2 matched.
  ASSERT_EQ(end.wins.size(), 2);
  EXPECT_EQ(end.wins[0].id, names[1]);
  EXPECT_EQ(end.wins[0].amount, 400);
  EXPECT_EQ(end.wins[0].desc, "Pair of kings");
  EXPECT_EQ(end.wins[1].id, names[2]);
  EXPECT_EQ(end.wins[1].amount, 300);
  EXPECT_EQ(end.winners, (QStringList{names[1], names[2]}));
  EXPECT_EQ(end.seats[0].stack, 700);
  EXPECT_EQ(end.seats[1].stack, 400);
  EXPECT_EQ(end.seats[2].stack, 300);
  EXPECT_EQ(end.pot, 700);
  EXPECT_EQ(end.toAct, "");

  // After the hand over the next hand is dealt with the button moved on.
  clock->advance(testing::PokerRoomRules::kHandOverMs);
  settle();
  EXPECT_FALSE(stateOf(0).handOver);
  EXPECT_EQ(rules.handsDealt(), 2);
  EXPECT_EQ(stateOf(0).seats[2].bet, 10);  // demo2fa is the small blind now
}

// The pot arithmetic straight on the rules, without sockets.
class PokerRoomPotTest : public ::testing::Test {
 protected:
  void seat(const QStringList& players, QList<qint64> stacks, const char* deck) {
    for (const QString& p : players) ASSERT_TRUE(rules.apply(p, QJsonObject{{"op", "join"}}).accepted);
    rules.setStartStacks(std::move(stacks));
    rules.stackDeck(pkCards(deck));
    ASSERT_TRUE(rules.apply(players.first(), QJsonObject{{"op", "start"}}).accepted);
  }
  void act(const char* who, QJsonObject frame) {
    const auto verdict = rules.apply(QString::fromLatin1(who), frame);
    ASSERT_TRUE(verdict.accepted) << who << " " << cardFrameText(frame).toStdString() << ": " << verdict.reason.toStdString();
  }
  QJsonObject wins() const { return QJsonObject{{"w", rules.view(QString()).value("wins")}}; }

  ScopedVirtualClock clock;
  testing::PokerRoomRules rules{testing::GameRoomEnv{"room", std::make_shared<QRandomGenerator>(7)}};
};

TEST_F(PokerRoomPotTest, AThreeWaySplitOfTheBoardGivesTheOddChipsAfterTheButton) {
  // a deals, b and c post the blinds, d folds after calling: 143 chips, three ways.
  seat({"a", "b", "c", "d"}, {}, "2h 3h 2d 3d 2c 4c 5c 6c Ts Js Qs Ks As");
  act("d", pkAction("call"));
  act("a", pkAction("call"));
  act("b", pkAction("call"));
  act("c", pkRaise(41));
  act("d", pkAction("fold"));
  act("a", pkAction("call"));
  act("b", pkAction("call"));
  for (int street = 0; street < 3; ++street) {
    for (const char* who : {"b", "c", "a"}) act(who, pkAction("check"));
  }
  const QJsonObject v = rules.view(QString());
  ASSERT_TRUE(v.value("handOver").toBool());
  EXPECT_EQ(v.value("splitNote").toString(), "board");
  const QJsonArray w = v.value("wins").toArray();
  ASSERT_EQ(w.size(), 3);
  EXPECT_EQ(w[0].toObject().value("id").toString(), "b");
  EXPECT_EQ(w[0].toObject().value("amount").toInt(), 48);
  EXPECT_EQ(w[1].toObject().value("id").toString(), "c");
  EXPECT_EQ(w[1].toObject().value("amount").toInt(), 48);
  EXPECT_EQ(w[2].toObject().value("id").toString(), "a");
  EXPECT_EQ(w[2].toObject().value("amount").toInt(), 47);
  EXPECT_EQ(w[0].toObject().value("desc").toString(), "Royal flush");
  EXPECT_EQ(rules.stackOf("d"), 980);  // a folder's chips stay in the pot
}

TEST_F(PokerRoomPotTest, TheKickerNoteAndTheUncontestedPot) {
  // Heads-up: a deals and posts the small blind; both hold an ace, b's king kicks.
  seat({"a", "b"}, {}, "Ah 9d Ac Kd 2s 5h 8c Jd 3c");
  act("a", pkAction("call"));
  act("b", pkAction("check"));
  for (int street = 0; street < 3; ++street) {
    for (const char* who : {"b", "a"}) act(who, pkAction("check"));
  }
  QJsonObject v = rules.view(QString());
  EXPECT_EQ(v.value("splitNote").toString(), "kicker");
  EXPECT_EQ(v.value("winners").toArray(), QJsonArray({"b"}));
  EXPECT_EQ(v.value("winDesc").toString(), "High card, ace");

  // The next hand b deals; a folds to the raise without a showdown. (No
  // server runs the clock here: its end is called by hand.)
  rules.deadlinePassed();
  act("b", pkRaise(60));
  act("a", pkAction("fold"));
  v = rules.view(QStringLiteral("b"));
  EXPECT_FALSE(v.value("reveal").toBool());
  EXPECT_EQ(v.value("wins").toArray().at(0).toObject().value("amount").toInt(), 80);
  EXPECT_EQ(v.value("wins").toArray().at(0).toObject().value("cards").toArray().size(), 0);
  // The loser's hole cards stay hidden from the winner.
  EXPECT_EQ(v.value("seats").toArray().at(0).toObject().value("cards").toArray().size(), 0);
}

TEST_F(PokerRoomPotTest, AShortAllInDoesNotReopenTheBettingForThoseWhoActed) {
  // a deals; b posts 10, c 20 of its 130.
  seat({"a", "b", "c"}, {1000, 1000, 130}, "2h 3h 2d 3d 2c 4c 9s 8s 7d 5c Kh");
  act("a", pkRaise(100));
  act("b", pkAction("call"));
  act("c", pkAction("allin"));  // to 130: 30 over, short of the 80 minimum
  EXPECT_EQ(rules.view("a").value("currentBet").toInt(), 130);
  EXPECT_EQ(rules.view("a").value("minRaise").toInt(), 80);
  EXPECT_EQ(rules.view("a").value("callAmt").toInt(), 30);
  EXPECT_FALSE(rules.apply("a", pkRaise(300)).accepted);
  EXPECT_FALSE(rules.apply("a", pkAction("allin")).accepted);
  act("a", pkAction("call"));
  act("b", pkAction("call"));
  EXPECT_EQ(rules.street(), "flop");
  EXPECT_EQ(rules.view(QString()).value("pot").toInt(), 390);
}

// --- Crazy eights and the last-card game ---

template <typename Snapshot>
class DemoShedRoomTest : public DemoCardRoomTest<Snapshot> {
 protected:
  // Plays to a winner: each mover plays the first card the flow lets it
  // play (a plain card before a wild), else draws. The first time a player
  // gets down to one card they do not call it and the next seat catches
  // them; later they call it with the play.
  void playToTheEnd(const char* key, quint32 seed) {
    this->key_ = QString::fromLatin1(key);
    this->server().setSeed(seed);
    this->enterAll(key);
    this->play(0, QJsonObject{{"op", "start"}});
    const ShedNetState& s0 = this->stateOf(0);
    ASSERT_EQ(s0.phase, "play");
    ASSERT_EQ(s0.players, (QStringList{this->names[0], this->names[1], this->names[2]}));

    // Each seat sees its own seven and the others' counts; the hands are apart.
    QSet<int> seen;
    for (int i = 0; i < 3; ++i) {
      const ShedNetState& s = this->stateOf(i);
      EXPECT_EQ(s.hand.size(), 7);
      EXPECT_EQ(s.counts.value(this->names[(i + 1) % 3]), 7);
      for (int c : s.hand) seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 21);
    EXPECT_FALSE(s0.rules->isWild(s0.top));

    // Refused: out of turn, a card not in the hand, a wild without its choice.
    this->refused(1, QJsonObject{{"op", "draw"}});
    int notMine = 0;
    while (s0.hand.contains(notMine)) ++notMine;
    this->refused(0, QJsonObject{{"op", "play"}, {"card", notMine}});
    const auto wild = std::find_if(s0.hand.begin(), s0.hand.end(), [&](int c) { return s0.rules->isWild(c); });
    if (wild != s0.hand.end()) this->refused(0, QJsonObject{{"op", "play"}, {"card", *wild}});
    this->refused(0, QJsonObject{{"op", "catch"}});

    ShedPlayFlow flows[3];
    bool caught[3] = {false, false, false};
    int wilds = 0;
    int catches = 0;
    for (int move = 0; move < 600 && s0.phase == "play"; ++move) {
      int who = 0;
      while (!this->stateOf(who).isMyTurn(this->names[who])) ++who;
      const ShedNetState& s = this->stateOf(who);
      ShedPlayFlow& flow = flows[who];
      flow.stateArrived();
      flow.notified(s, this->names[who]);
      QList<int> order = s.hand;
      std::stable_partition(order.begin(), order.end(), [&](int c) { return !s.rules->isWild(c); });
      std::optional<ShedPlayFlow::Play> playFrame;
      if (s.mustCallLastCard(this->names[who])) flow.setCallOnPlay(caught[who]);
      for (int c : order) {
        if (!s.canPlay(c, this->names[who])) continue;
        playFrame = flow.tapCard(s, this->names[who], c);
        if (!playFrame) {
          // A wild waits for its choice.
          ASSERT_EQ(flow.pendingWild(), c);
          playFrame = flow.choose(3);
          ++wilds;
        }
        break;
      }
      if (!playFrame) {
        this->play(who, QJsonObject{{"op", "draw"}});
        continue;
      }
      QJsonObject frame{{"op", "play"}, {"card", playFrame->card}};
      if (playFrame->choice) frame.insert(s.rules->choiceKey, *playFrame->choice);
      if (playFrame->call) frame.insert("call", true);
      const bool wasWild = playFrame->choice.has_value();
      this->play(who, frame);
      if (s0.phase != "play") break;
      if (wasWild) EXPECT_EQ(this->stateOf((who + 1) % 3).choice, 3);
      if (this->stateOf(who).hand.size() == 1 && !caught[who]) {
        // Down to one card without calling it: the next seat catches.
        const int catcher = (who + 1) % 3;
        ASSERT_TRUE(this->stateOf(catcher).canCatch(this->names[catcher]));
        EXPECT_TRUE(this->stateOf(who).amPending(this->names[who]));
        this->play(catcher, QJsonObject{{"op", "catch"}});
        EXPECT_EQ(this->stateOf(who).hand.size(), 3);
        EXPECT_EQ(this->stateOf(catcher).pending, "");
        caught[who] = true;
        ++catches;
      }
    }
    ASSERT_EQ(s0.phase, "end");
    EXPECT_FALSE(s0.winner.isEmpty());
    const int winner = static_cast<int>(std::find(std::begin(this->names), std::end(this->names), s0.winner) - std::begin(this->names));
    ASSERT_LT(winner, 3);
    EXPECT_TRUE(this->stateOf(winner).hand.isEmpty());
    EXPECT_EQ(this->stateOf((winner + 1) % 3).counts.value(s0.winner), 0);
    EXPECT_GT(wilds, 0);
    EXPECT_GT(catches, 0);

    // A new lobby for the room.
    this->play(winner, QJsonObject{{"op", "reset"}});
    EXPECT_EQ(this->stateOf(0).phase, "lobby");
  }
};

using DemoEightsRoomTest = DemoShedRoomTest<EightsNetState>;
using DemoSoncardRoomTest = DemoShedRoomTest<SoncardNetState>;

TEST_F(DemoEightsRoomTest, ThreeAccountsPlayToAWinnerWithAChosenSuitAndACatch) {
  playToTheEnd(testing::kEightsGameKey, 11);
}

TEST_F(DemoSoncardRoomTest, ThreeAccountsPlayToAWinnerWithAChosenColourAndACatch) {
  playToTheEnd(testing::kSoncardGameKey, 11);
}

}  // namespace

}  // namespace tavrune::devservice

namespace tavrune::devservice {
namespace {

// The last-card effects straight on the rules, on a stacked deal.
class SoncardRoomEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"a", "b", "c"}) ASSERT_TRUE(rules.apply(p, QJsonObject{{"op", "join"}}).accepted);
    const QList<int> a = {19, 21, 23, 104, 1, 3, 5};  // red skip, reverse, draw two; wild draw four; red 1, 2, 3
    const QList<int> b = {2, 4, 6, 8, 10, 12, 14};    // reds
    const QList<int> c = {26, 27, 28, 29, 30, 31, 32};  // yellows
    QList<int> deck;
    for (int i = 0; i < 7; ++i) deck << a.at(i) << b.at(i) << c.at(i);
    deck << 7;  // the first top: a red 4
    rules.stackDeck(deck);
    ASSERT_TRUE(rules.apply("a", QJsonObject{{"op", "start"}}).accepted);
  }
  void act(const char* who, QJsonObject frame) {
    const auto verdict = rules.apply(QString::fromLatin1(who), frame);
    ASSERT_TRUE(verdict.accepted) << who << " " << cardFrameText(frame).toStdString() << ": " << verdict.reason.toStdString();
  }
  static QJsonObject playOf(int card) { return QJsonObject{{"op", "play"}, {"card", card}}; }

  ScopedVirtualClock clock;
  testing::ShedRoomRules rules{soncardRules(), testing::GameRoomEnv{"room", std::make_shared<QRandomGenerator>(3)}};
};

TEST_F(SoncardRoomEffectsTest, SkipReverseDrawTwoDrawFourAndTheReshuffle) {
  EXPECT_EQ(rules.turn(), "a");
  act("a", playOf(19));  // skip: b loses the turn
  EXPECT_EQ(rules.turn(), "c");
  act("c", QJsonObject{{"op", "draw"}});
  EXPECT_EQ(rules.turn(), "a");
  act("a", playOf(21));  // reverse: back the other way
  EXPECT_EQ(rules.dir(), -1);
  EXPECT_EQ(rules.turn(), "c");
  act("c", QJsonObject{{"op", "draw"}});
  EXPECT_EQ(rules.turn(), "b");
  act("b", playOf(2));
  act("a", playOf(23));  // draw two: c draws two and is skipped
  EXPECT_EQ(rules.handOf("c").size(), 7 + 2 + 2);
  EXPECT_EQ(rules.turn(), "b");
  act("b", playOf(4));
  // A wild draw four needs its colour, then c draws four and is skipped.
  EXPECT_FALSE(rules.apply("a", playOf(104)).accepted);
  EXPECT_FALSE(rules.apply("a", QJsonObject{{"op", "play"}, {"card", 104}, {"color", 4}}).accepted);
  act("a", QJsonObject{{"op", "play"}, {"card", 104}, {"color", 1}});
  EXPECT_EQ(rules.choice(), 1);
  EXPECT_EQ(rules.handOf("c").size(), 11 + 4);
  EXPECT_EQ(rules.turn(), "b");
  // A red card does not go on the wild once yellow is named.
  EXPECT_FALSE(rules.apply("b", playOf(6)).accepted);

  // Draw the pile dry: the discards under the top card become the pile.
  const int discards = rules.discardSize();
  ASSERT_EQ(discards, 7);
  while (rules.pileSize() > 0) act(rules.turn().toLatin1().constData(), QJsonObject{{"op", "draw"}});
  act(rules.turn().toLatin1().constData(), QJsonObject{{"op", "draw"}});
  EXPECT_EQ(rules.discardSize(), 1);
  EXPECT_EQ(rules.top(), 104);
  EXPECT_EQ(rules.pileSize(), discards - 1 - 1);
}

}  // namespace
}  // namespace tavrune::devservice
