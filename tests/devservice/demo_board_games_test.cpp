// Two demo accounts play chess, connect four and tic-tac-toe through the
// stand-in's game rooms over loopback, on the snapshot readers the client
// pages use, while a third account watches.
#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_games.h"
#include "demo_replays.h"
#include "devservice/demo_client.h"
#include "demo_voice_rooms.h"
#include "features/games/chess/domain/chess_net_state.h"
#include "features/games/connect4/domain/c4_net_state.h"
#include "features/games/tictactoe/domain/ttt_net_state.h"
#include "support/api_base.h"
#include "support/board_rooms.h"
#include "support/test_async.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using testing::BoardRoomRules;
using testing::FakeService;
using testing::GameServer;
using testing::spinUntil;

// A seat or a watcher of one room: the game's own snapshot reader, and the
// frames a page sends.
template <typename Snapshot>
class BoardRoomClient final : public SnapshotGameController<Snapshot> {
 public:
  BoardRoomClient(const QString& key, const QString& room, const QString& token)
      : SnapshotGameController<Snapshot>(key, room, [token]() -> std::optional<QString> { return token; }) {}
  void act(const QJsonObject& frame) { this->send(frame); }
  // Every state frame that arrived, readable or not, and the last one whole.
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

QString boardFrameText(const QJsonObject& frame) { return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)); }

template <typename Snapshot>
class DemoBoardGameTest : public ::testing::Test {
 protected:
  using Client = BoardRoomClient<Snapshot>;

  void SetUp() override {
    installDemoData(service, first);
    testing::pointApiAt(service.baseUrl());
  }
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  // Connections 1 and 2 are the two accounts, 3 a watcher; the first
  // challenges (in other letter case), the second accepts.
  void seat(const char* key) {
    key_ = QString::fromLatin1(key);
    DemoVoiceRooms::of(service).setActivity(kBoardRoom, DemoGameActivity{key_ + "#1780000000000", first.username});
    const QString tokens[] = {first.token, second.token, QStringLiteral("demo2fa-session-token")};
    for (int i = 0; i < 3; ++i) {
      enter(i, tokens[i]);
      ASSERT_TRUE(spinUntil([&] { return clients[i]->state().joined.size() == i + 1; }));
    }
    play(a(), QJsonObject{{"op", "challenge"}, {"target", second.username.toUpper()}});
    ASSERT_TRUE(b().state().incomingChallenge(second.username));
    play(b(), QJsonObject{{"op", "accept"}});
    ASSERT_EQ(watcher().state().phase, QStringLiteral("play"));
    ASSERT_EQ(a().state().players, (QStringList{first.username, second.username}));
  }
  // Client `i` on a new connection of its own.
  void enter(int i, const QString& token) {
    const int before = server().connectionCount();
    clients[i] = std::make_unique<Client>(key_, kBoardRoom, token);
    clients[i]->start();
    ASSERT_TRUE(spinUntil([&] { return server().connectionCount() > before; }));
    connections[i] = server().connectionCount();
  }
  Client& a() { return *clients[0]; }
  Client& b() { return *clients[1]; }
  Client& watcher() { return *clients[2]; }
  Client& mover() { return a().state().isMyTurn(first.username) ? a() : b(); }
  Client& waiter() { return &mover() == &a() ? b() : a(); }
  int connectionOf(const Client& c) const {
    for (int i = 0; i < 3; ++i) {
      if (clients[i].get() == &c) return connections[i];
    }
    return 0;
  }
  GameServer& server() { return *DemoGameRooms::of(service).server(key_); }
  BoardRoomRules& rules() { return *static_cast<BoardRoomRules*>(server().rules(kBoardRoom)); }

  // Until every client holds every state the server sent it.
  void settle() {
    ASSERT_TRUE(spinUntil([&] {
      for (int i = 0; i < 3; ++i) {
        if (clients[i] && clients[i]->received() != server().statesSentTo(connections[i])) return false;
      }
      return true;
    }));
  }
  // Sends `frame` and waits until the server answered it (every answer
  // reaches the sender) and every client holds what it was sent.
  void answered(Client& who, const QJsonObject& frame) {
    const int sent = server().statesSentTo(connectionOf(who));
    who.act(frame);
    ASSERT_TRUE(spinUntil([&] { return server().statesSentTo(connectionOf(who)) > sent; })) << boardFrameText(frame).toStdString();
    settle();
  }
  // A frame the referee accepts.
  void play(Client& who, const QJsonObject& frame) {
    const qsizetype refusals = server().refusals().size();
    answered(who, frame);
    ASSERT_EQ(server().refusals().size(), refusals) << boardFrameText(frame).toStdString() << ": "
                                                    << server().refusals().last().reason.toStdString();
  }
  // A frame the referee refuses: the room is as it was and only the sender
  // is sent the state again.
  void refused(Client& who, const QJsonObject& frame) {
    const QJsonObject before = rules().view(QString());
    const qsizetype refusals = server().refusals().size();
    int sent[3];
    for (int i = 0; i < 3; ++i) sent[i] = server().statesSentTo(connections[i]);
    answered(who, frame);
    ASSERT_EQ(server().refusals().size(), refusals + 1) << boardFrameText(frame).toStdString();
    EXPECT_EQ(rules().view(QString()), before) << boardFrameText(frame).toStdString();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(server().statesSentTo(connections[i]), sent[i] + (connections[i] == connectionOf(who) ? 1 : 0)) << boardFrameText(frame).toStdString();
    }
  }

  const QString kBoardRoom = QStringLiteral("c-lounge");
  ScopedVirtualClock clock;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  QString key_;
  std::unique_ptr<Client> clients[3];
  int connections[3] = {0, 0, 0};
};

using DemoChessRoomTest = DemoBoardGameTest<ChessNetState>;
using DemoConnect4RoomTest = DemoBoardGameTest<C4NetState>;
using DemoTictactoeRoomTest = DemoBoardGameTest<TttNetState>;

// Square s is file a+s%8, rank 8-s/8.
constexpr int sq(char file, int rank) { return (file - 'a') + 8 * (8 - rank); }

QJsonObject chessMove(int from, int to) { return QJsonObject{{"op", "move"}, {"from", from}, {"to", to}}; }

TEST_F(DemoChessRoomTest, TwoPlayersPlayToMateThenRematchOnSwappedSeats) {
  seat(testing::kChessGameKey);
  EXPECT_EQ(a().lastFrame().value("yourSide").toString(), "w");
  EXPECT_EQ(b().lastFrame().value("yourSide").toString(), "b");
  EXPECT_EQ(watcher().lastFrame().value("yourSide").toString(), "");
  EXPECT_EQ(watcher().lastFrame().value("yourSeat").toInt(), -1);
  EXPECT_EQ(b().lastFrame().value("yourSeat").toInt(), 1);
  EXPECT_EQ(a().state().board.value(sq('e', 1)), "K");
  EXPECT_EQ(a().state().deadlineMs, clock->nowMs() + BoardRoomRules::kMoveMs);

  // Nothing but a legal move of the player to move counts.
  struct Case {
    bool byWhite;
    QJsonObject frame;
  };
  const Case cases[] = {
      {false, chessMove(sq('e', 7), sq('e', 5))},                              // not Black's turn
      {true, chessMove(sq('e', 2), sq('e', 5))},                               // no such pawn move
      {true, chessMove(sq('e', 1), sq('e', 2))},                               // onto its own pawn
      {true, chessMove(sq('e', 7), sq('e', 5))},                               // the other side's pawn
      {true, chessMove(52, 64)},                                               // off the board
      {true, QJsonObject{{"op", "move"}, {"from", "52"}, {"to", "36"}}},       // squares as texts
      {true, QJsonObject{{"op", "move"}, {"from", 52.5}, {"to", 36}}},
      {true, QJsonObject{{"op", "drop"}, {"col", 3}}},                         // another game's move
      {true, QJsonObject{{"op", "accept"}}},                                   // nothing to accept
      {true, QJsonObject{{"op", "rematch"}}},                                  // the game runs
  };
  for (const Case& c : cases) refused(c.byWhite ? a() : b(), c.frame);
  refused(watcher(), chessMove(sq('e', 2), sq('e', 4)));

  // The quickest mate: Black mates on move two.
  play(a(), chessMove(sq('f', 2), sq('f', 3)));
  EXPECT_EQ(b().state().lastFrom, sq('f', 2));
  EXPECT_EQ(b().state().turnSide, "b");
  EXPECT_TRUE(b().state().isMyTurn(second.username));
  play(b(), chessMove(sq('e', 7), sq('e', 5)));
  play(a(), chessMove(sq('g', 2), sq('g', 4)));
  play(b(), chessMove(sq('d', 8), sq('h', 4)));
  for (int i = 0; i < 3; ++i) {
    const ChessNetState& s = clients[i]->state();
    EXPECT_EQ(s.phase, "end");
    EXPECT_EQ(s.result, "checkmate");
    EXPECT_EQ(s.winner, second.username);
    EXPECT_TRUE(s.check);
    EXPECT_EQ(s.deadlineMs, 0);
  }
  refused(a(), chessMove(sq('a', 2), sq('a', 3)));

  play(b(), QJsonObject{{"op", "rematch"}});
  EXPECT_EQ(a().state().rematchBy, QStringList{second.username});
  refused(watcher(), QJsonObject{{"op", "rematch"}});
  play(a(), QJsonObject{{"op", "rematch"}});
  EXPECT_EQ(a().state().phase, "play");
  EXPECT_EQ(a().state().players, (QStringList{second.username, first.username}));
  EXPECT_EQ(a().lastFrame().value("yourSide").toString(), "b");
  EXPECT_EQ(a().state().board.value(sq('d', 8)), "q") << "a fresh board";
  EXPECT_TRUE(b().state().isMyTurn(second.username)) << "White moves first";
}

TEST_F(DemoChessRoomTest, TheClockLosesResetResignsAndLeavingKeepsTheSeat) {
  seat(testing::kChessGameKey);
  play(a(), chessMove(sq('e', 2), sq('e', 4)));
  // The second account leaves and comes back: still seated, still to move.
  clients[1]->dispose();
  ASSERT_TRUE(spinUntil([&] { return a().state().joined.size() == 2; }));
  EXPECT_EQ(a().state().players, (QStringList{first.username, second.username}));
  enter(1, second.token);
  ASSERT_TRUE(spinUntil([&] { return b().state().joined.size() == 3; }));
  ASSERT_TRUE(b().state().isMyTurn(second.username));

  clock->advance(BoardRoomRules::kMoveMs - 1);
  EXPECT_EQ(rules().phase(), "play");
  clock->advance(1);
  EXPECT_EQ(rules().phase(), "end");
  EXPECT_EQ(rules().result(), "timeout");
  EXPECT_EQ(rules().winner(), first.username);

  play(b(), QJsonObject{{"op", "reset"}});
  EXPECT_EQ(a().state().phase, "lobby") << "a player clears an ended game";
  EXPECT_TRUE(a().state().players.isEmpty());
  play(a(), QJsonObject{{"op", "challenge"}, {"target", second.username}});
  play(b(), QJsonObject{{"op", "accept"}});
  refused(watcher(), QJsonObject{{"op", "reset"}});
  play(b(), QJsonObject{{"op", "reset"}});
  EXPECT_EQ(watcher().state().phase, "end");
  EXPECT_EQ(watcher().state().result, "resign");
  EXPECT_EQ(watcher().state().winner, first.username);
}

TEST_F(DemoChessRoomTest, APawnReachingTheLastRowBecomesAQueen) {
  seat(testing::kChessGameKey);
  const int line[][2] = {{sq('e', 2), sq('e', 4)}, {sq('d', 7), sq('d', 5)}, {sq('e', 4), sq('d', 5)},
                         {sq('c', 7), sq('c', 6)}, {sq('d', 5), sq('c', 6)}, {sq('g', 8), sq('f', 6)},
                         {sq('c', 6), sq('b', 7)}, {sq('b', 8), sq('d', 7)}};
  for (const auto& m : line) play(mover(), chessMove(m[0], m[1]));
  play(a(), chessMove(sq('b', 7), sq('a', 8)));
  EXPECT_EQ(watcher().state().board.value(sq('a', 8)), "Q");
  EXPECT_EQ(watcher().state().board.value(sq('b', 7)), "");
  EXPECT_EQ(watcher().state().turnSide, "b");
}

QJsonObject c4Drop(int col) { return QJsonObject{{"op", "drop"}, {"col", col}}; }

TEST_F(DemoConnect4RoomTest, TwoPlayersDropToFourAndAFullColumnTakesNoMore) {
  seat(testing::kConnect4GameKey);
  EXPECT_EQ(a().lastFrame().value("yourMark").toString(), "R");
  EXPECT_EQ(b().lastFrame().value("yourMark").toString(), "Y");
  EXPECT_EQ(watcher().lastFrame().value("turnMark").toString(), "R");
  EXPECT_EQ(watcher().state().board.size(), 42);

  // Column 6 filled to the top, then four "R" in column 0 against three "Y" in column 1.
  for (int i = 0; i < 6; ++i) play(mover(), c4Drop(6));
  EXPECT_EQ(a().state().board.value(6), "Y") << "the top cell of column 6";
  EXPECT_FALSE(a().state().colPlayable(first.username, 6));
  for (const QJsonObject& bad : {c4Drop(6), c4Drop(7), c4Drop(-1), QJsonObject{{"op", "drop"}, {"col", "3"}},
                                 QJsonObject{{"op", "drop"}}, QJsonObject{{"op", "move"}, {"cell", 3}}}) {
    refused(a(), bad);
  }
  refused(b(), c4Drop(3));
  for (int col : {0, 1, 0, 1, 0, 1}) play(mover(), c4Drop(col));
  EXPECT_EQ(watcher().lastFrame().value("lastCol").toInt(), 1);
  play(a(), c4Drop(0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clients[i]->state().phase, "end");
    EXPECT_EQ(clients[i]->state().winner, first.username);
    EXPECT_FALSE(clients[i]->state().result.isEmpty());
    EXPECT_EQ(clients[i]->state().winningLine(), (QList<int>{14, 21, 28, 35}));
  }
  play(a(), QJsonObject{{"op", "rematch"}});
  play(b(), QJsonObject{{"op", "rematch"}});
  EXPECT_EQ(a().lastFrame().value("yourMark").toString(), "Y") << "seats swapped";
  EXPECT_EQ(a().state().board, QStringList(42, QString()));
}

QJsonObject tttMove(int cell) { return QJsonObject{{"op", "move"}, {"cell", cell}}; }

TEST_F(DemoTictactoeRoomTest, AWinThenADrawAfterTheRematch) {
  seat(testing::kTictactoeGameKey);
  EXPECT_EQ(a().lastFrame().value("yourMark").toString(), "X");
  EXPECT_EQ(b().lastFrame().value("turnMark").toString(), "X");
  play(a(), tttMove(0));
  for (const QJsonObject& bad : {tttMove(0), tttMove(9), QJsonObject{{"op", "move"}, {"cell", true}}}) refused(b(), bad);
  refused(a(), tttMove(1));
  for (int cell : {3, 1, 4}) play(mover(), tttMove(cell));
  play(a(), tttMove(2));
  EXPECT_EQ(watcher().state().winner, first.username);
  EXPECT_EQ(watcher().state().winningLine(), (QList<int>{0, 1, 2}));

  play(a(), QJsonObject{{"op", "rematch"}});
  play(b(), QJsonObject{{"op", "rematch"}});
  ASSERT_TRUE(b().state().isMyTurn(second.username)) << "the second account now plays X";
  // X O X / X O O / O X X
  for (int cell : {0, 1, 2, 4, 3, 5, 7, 6, 8}) play(mover(), tttMove(cell));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clients[i]->state().phase, "end");
    EXPECT_EQ(clients[i]->state().result, "draw");
    EXPECT_TRUE(clients[i]->state().winner.isEmpty());
    EXPECT_TRUE(clients[i]->state().winningLine().isEmpty());
  }
}

// A finished match is kept as a replay from the first position to the last,
// which is the room's final board; it goes public once both players agreed.
TEST_F(DemoChessRoomTest, AFinishedMatchIsKeptAsAReplayThatBothPlayersMakePublic) {
  seat(testing::kChessGameKey);
  for (const auto& [from, to] : {std::pair{sq('f', 2), sq('f', 3)}, std::pair{sq('e', 7), sq('e', 5)},
                                 std::pair{sq('g', 2), sq('g', 4)}, std::pair{sq('d', 8), sq('h', 4)}}) {
    play(mover(), chessMove(from, to));
  }
  ASSERT_EQ(a().state().phase, "end");
  const QList<DemoReplays::Replay>& kept = DemoReplays::of(service).replays();
  ASSERT_EQ(kept.size(), 1);
  const DemoReplays::Replay& replay = kept.first();
  EXPECT_EQ(replay.game, "chess");
  EXPECT_EQ(replay.winner, second.username);
  ASSERT_EQ(replay.boards.size(), 5);
  EXPECT_EQ(replay.boards.first(), QStringLiteral("rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR"));
  QString finalBoard;
  for (const QString& piece : a().state().board) finalBoard += piece.isEmpty() ? QStringLiteral(".") : piece;
  EXPECT_EQ(replay.boards.last(), finalBoard);

  devservice_tests::DemoHttp mine(service, first.token);
  devservice_tests::DemoHttp theirs(service, second.token);
  EXPECT_TRUE(mine.get("/replays", QUrlQuery{{"scope", "public"}}).object().value("replays").toArray().isEmpty());
  EXPECT_EQ(mine.post("/replays/consent", QJsonObject{{"game", "chess"}}).object(),
            (QJsonObject{{"ok", true}, {"public", false}}));
  const QJsonObject listed = mine.get("/replays").object().value("replays").toArray().first().toObject();
  EXPECT_EQ(listed.value("mineShared"), QJsonValue(true));
  EXPECT_EQ(listed.value("moves").toInt(), 4);
  EXPECT_EQ(theirs.post("/replays/consent", QJsonObject{{"game", "chess"}}).object(),
            (QJsonObject{{"ok", true}, {"public", true}}));
  const QJsonArray open = theirs.get("/replays", QUrlQuery{{"scope", "public"}}).object().value("replays").toArray();
  ASSERT_EQ(open.size(), 1);
  const QString path = QStringLiteral("/replays/%1").arg(open.first().toObject().value("id").toInt());
  devservice_tests::DemoHttp stranger(service, QStringLiteral("demo2fa-session-token"));
  EXPECT_EQ(stranger.get(path).object().value("replay").toObject().value("boards").toArray().size(), 5);
}

TEST_F(DemoConnect4RoomTest, AConnectFourReplayListsTheBottomRowFirst) {
  seat(testing::kConnect4GameKey);
  for (int col : {0, 1, 0, 1, 0, 1, 0}) play(mover(), c4Drop(col));
  ASSERT_EQ(a().state().phase, "end");
  ASSERT_EQ(DemoReplays::of(service).replays().size(), 1);
  const QStringList boards = DemoReplays::of(service).replays().first().boards;
  ASSERT_EQ(boards.size(), 8);
  EXPECT_EQ(boards.at(1).left(7), QStringLiteral("R......"));
  // The last board is the room's final one, its rows turned bottom first.
  QString finalBoard;
  for (int row = 5; row >= 0; --row) {
    for (int col = 0; col < 7; ++col) {
      const QString mark = a().state().board.value(row * 7 + col);
      finalBoard += mark.isEmpty() ? QStringLiteral(".") : mark;
    }
  }
  EXPECT_EQ(boards.last(), finalBoard);
  EXPECT_EQ(boards.last().left(14), QStringLiteral("RY.....RY....."));
}

}  // namespace

}  // namespace tavrune::devservice
