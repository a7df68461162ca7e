// The frame every card, drawing and word game shares: the room controller
// against a loopback room (frames, ticker, countdown), the page's top bar,
// lobby and bodies, and the entry panel that opens it in the channel slot.
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/platform/credential_store_memory.h"
#include "core/server/server_config.h"
#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/controllers/game_room_controller.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/platform/presentation/game_room_lobby.h"
#include "features/games/platform/presentation/game_room_page.h"
#include "features/games/platform/domain/board_game_state.h"
#include "features/games/platform/domain/game_room_state.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace tavrune {
namespace {

using testing::spinUntil;

// Drives the shared room frame with a small test-only game, at three depths: the controller alone,
// the whole page, and plain functions that work out the lobby and the pill without a socket. In
// the first two, a state frame pushed through the fake gateway reaches TallyController, whose
// revision then rises; the page reads that controller to choose its body, lobby and top bar.
// Frames going the other way are counted in the gateway by their op. Each fixture sets the token,
// the service address and the voice session before a room opens, and takes them down in the
// opposite direction.
const QString kFrameRoom = QStringLiteral("vc-frame");
// SetUp stores this as the current token, and the identify frame is expected to carry it beside
// the channel.
const QString kFrameToken = QStringLiteral("tok-frame");

// A tests-only game on "/tally/ws": the frame's keys and one "turn".
struct TallyState : GameRoomState {
  QString turn;
  // A frame may leave keys out: one with only "joined" still counts as the lobby, because "phase"
  // falls back to that word and both times fall back to 0.
  static std::optional<TallyState> fromJson(const QJsonObject& json) {
    BoardGameFrame f(json);
    TallyState s;
    s.phase = f.text("phase", QStringLiteral("lobby"));
    s.joined = f.texts("joined");
    s.players = f.texts("players");
    s.turn = f.text("turn");
    s.deadlineMs = f.integer("deadlineMs", 0);
    s.startInMs = f.integer("startInMs", 0);
    // One check after the reads stands for the whole frame, so an unreadable one gives no state at
    // all rather than one filled in part.
    if (!f.readable()) return std::nullopt;
    return s;
  }
};

class TallyController final : public GameRoomSnapshotController<TallyState> {
 public:
  TallyController(GameRoomRow row, VoiceSession& session, const QString& channel, QObject* parent = nullptr)
      : GameRoomSnapshotController(std::move(row), session, channel, {}, parent) {}
  // Names are compared in lower case, so a turn of "ALICE" belongs to the user "Alice". An empty
  // turn is nobody's, and outside the "play" phase the answer is no whatever the turn says.
  bool isMyTurn() const override {
    return state().phase == QLatin1String("play") && !state().turn.isEmpty() && state().turn.toLower() == me().toLower();
  }
};

// The defaults suit tests that don't care about ticks or language. With lang set, the join frame
// is expected to carry the current language too.
GameRoomRow tallyRow(GameRoomRow::Tick tick = GameRoomRow::Tick::WhileCountdown, bool lang = false) {
  return GameRoomRow{QStringLiteral("tally"), tick, lang};
}

// The tests lean on some of these values: the lobby header must show rangeText in brackets, as
// "(2-4)", and the pill texts come from turnKey and waitKey. The pill kind is left at its default,
// which shows the turn.
GameRoomLook tallyLook() {
  GameRoomLook look;
  look.titleKey = QStringLiteral("game_eights");
  look.icon = QStringLiteral("style");
  look.accent = QColor(0xFF6DA96B);
  look.lobbyPromptKey = QStringLiteral("e8_lobby");
  look.rangeText = QStringLiteral("2-4");
  look.minPlayers = 2;
  look.needKey = QStringLiteral("e8_need");
  look.darkOnAccent = true;
  look.turnKey = QStringLiteral("game_your_turn");
  look.waitKey = QStringLiteral("e8_wait_turn");
  look.felt = {QColor(0xFF123027), QColor(0xFF0C1F19), QColor(0xFF07130F)};
  return look;
}

class TallyPage final : public GameRoomPage {
 public:
  // The controller takes the page as its parent, so it needs no delete here. It is made in the
  // body because it must exist before attach is given a reference to it.
  TallyPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr)
      : GameRoomPage(tallyLook(), session, channel, parent) {
    controller_ = new TallyController(tallyRow(), session, channel, this);
    attach(*controller_);
  }
  TallyController& tally() const { return *controller_; }

 protected:
  // Only "play" has a body of its own. For any other phase the null return leaves the page to show
  // the lobby, which the test with the phase "weird" relies on.
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override {
    if (phase != QLatin1String("play")) return nullptr;
    auto* body = new QLabel(QStringLiteral("table"), parent);
    body->setObjectName(QStringLiteral("tallyTable"));
    return body;
  }

 private:
  TallyController* controller_ = nullptr;
};

class GameRoomControllerTest : public ::testing::Test {
 protected:
  // The memory store goes in before the token, so that the token lands in the store the test uses.
  // The address is set before the session is made, so nothing here starts out with the default
  // service.
  void SetUp() override {
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    SecureTokenStore::setCurrentToken(kFrameToken);
    testing::pointApiAt(service.baseUrl());
    voice = testing::voiceSessionAs(service, QStringLiteral("Alice"));
  }
  // The controller was handed a reference to the session, so it goes before the session does.
  // Addresses and token store are shared by the whole process and must be put back for the next
  // test.
  void TearDown() override {
    controller.reset();
    voice.reset();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
  }
  // Starting the controller sends one join by itself, and the wait is for exactly one. A test that
  // opens several rooms must therefore clear the gateway's frames before each call. A failed
  // ASSERT here only leaves this helper, not the test that called it.
  void open(GameRoomRow row) {
    controller = std::make_unique<TallyController>(std::move(row), *voice, kFrameRoom);
    controller->start();
    ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  }
  // The revision is read before sending, so a frame that is applied quickly still counts as a
  // rise. The result is false when the send fails or the revision never moves, which lets callers
  // stop with ASSERT_TRUE.
  bool push(const QJsonObject& state) {
    const int before = controller->stateRevision();
    QJsonObject frame = state;
    frame.insert(QStringLiteral("t"), QStringLiteral("state"));
    return room.sendJson(frame) && spinUntil([&] { return controller->stateRevision() > before; });
  }
  // The raw text is returned, not parsed JSON, so that a comparison also covers the order of the
  // keys within a frame.
  QStringList texts() const {
    QStringList out;
    for (const auto& f : room.frames()) out.append(f.text);
    return out;
  }

  // Declared first, so the virtual clock is in place before the other members are built and is
  // still there while they are destroyed.
  ScopedVirtualClock clock;
  testing::FakeService service;
  // Built on the service above, so these two members must stay in this order.
  testing::FakeGateway room{service, QStringLiteral("/tally/ws")};
  std::unique_ptr<VoiceSession> voice;
  std::unique_ptr<TallyController> controller;
};

// Opening the room sends identify and the first join, and joinLobby sends the second, which is why
// join stands twice in the expected list. German is set so that the language in the frame can be
// told from the English that other tests use.
TEST_F(GameRoomControllerTest, FramesCarryTheirKeysInOrder) {
  L10n::restoreLang(QStringLiteral("de"));
  for (const bool lang : {false, true}) {
    SCOPED_TRACE(lang);
    room.clearFrames();
    open(tallyRow(GameRoomRow::Tick::WhileCountdown, lang));
    controller->joinLobby();
    controller->leaveLobby();
    controller->requestStart();
    controller->restart();
    // Reset is the last frame asked for, so once it has arrived the earlier ones on the same
    // socket have too, and the whole list can be compared.
    ASSERT_TRUE(spinUntil([&] { return room.count("reset") == 1; }));
    const QString join = lang ? QStringLiteral(R"({"op":"join","lang":"de"})") : QStringLiteral(R"({"op":"join"})");
    EXPECT_EQ(texts(), (QStringList{R"({"op":"identify","token":"tok-frame","channel":"vc-frame"})", join, join,
                                    R"({"op":"leave"})", R"({"op":"start"})", R"({"op":"reset"})"}));
    controller.reset();
    // The old connection has to be gone before the next round clears the frames, or something it
    // sent on its way out could be counted there.
    ASSERT_TRUE(spinUntil([&] { return room.openConnections() == 0; }));
  }
  L10n::resetForTesting();
}

// Any started second counts in full: 1001 ms left reads 2 and 59,999 ms reads 60, while a deadline
// of zero, below zero or already reached reads 0. The cases sit 1 ms either side of a boundary, so
// they need the virtual clock to stand still while a push waits.
TEST_F(GameRoomControllerTest, SecondsLeftRoundUpAndNeverGoBelowZero) {
  open(tallyRow());
  const qint64 now = clock->nowMs();
  struct Case { qint64 deadline; qint64 seconds; };
  const Case cases[] = {{0, 0}, {-5, 0}, {now - 1, 0}, {now, 0}, {now + 1, 1}, {now + 1000, 1}, {now + 1001, 2},
                        {now + 59'999, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deadline - now);
    ASSERT_TRUE(push(QJsonObject{{"phase", "play"}, {"deadlineMs", c.deadline}}));
    EXPECT_EQ(controller->secondsLeft(), c.seconds);
  }
}

// Ticks notify only while a countdown runs, unless the game's row says
// every tick (the page counts down itself); without one no timer runs.
TEST_F(GameRoomControllerTest, TicksNotifyOnlyWhileACountdownIsLive) {
  // Either a deadline or a start delay above zero counts as a countdown, so 3000 in startIn alone
  // is enough, while -1 in both is the same as none.
  struct Case { GameRoomRow::Tick tick; qint64 deadline; qint64 startIn; bool notifies; };
  const qint64 later = clock->nowMs() + 30'000;
  const Case cases[] = {
      {GameRoomRow::Tick::WhileCountdown, 0, 0, false},     {GameRoomRow::Tick::WhileCountdown, later, 0, true},
      {GameRoomRow::Tick::WhileCountdown, 0, 3000, true},   {GameRoomRow::Tick::WhileCountdown, -1, -1, false},
      {GameRoomRow::Tick::Always, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.deadline) + " " + ::testing::PrintToString(c.startIn));
    room.clearFrames();
    open(tallyRow(c.tick));
    ASSERT_TRUE(push(QJsonObject{{"phase", "play"}, {"deadlineMs", c.deadline}, {"startInMs", c.startIn}}));
    // The spy is attached after the push, so the notification for the new state isn't counted with
    // those of the ticks.
    QSignalSpy changed(controller.get(), &NotifierBase::changed);
    // Two tick lengths pass at once, hence the two notifications expected below when ticks notify.
    clock->advance(GameController::kTickMs * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), c.notifies ? 2 : 0);
    EXPECT_EQ(controller->ticking(), c.notifies);
    controller.reset();
    ASSERT_TRUE(spinUntil([&] { return room.openConnections() == 0; }));
  }
}

class GameRoomPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    SecureTokenStore::setCurrentToken(kFrameToken);
    testing::pointApiAt(service.baseUrl());
    voice = testing::voiceSessionAs(service, QStringLiteral("Alice"));
  }
  // The slot and the page go first, since both may hold widgets that use the session. The flush
  // then carries out any deleteLater while the session is still alive, and the base fixture, whose
  // window is the page's parent, comes down last. Deleting a page that is already gone does
  // nothing, as the pointer is null by then.
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    voice.reset();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    UiTest::TearDown();
  }
  // Waits for at least one join, not exactly one, because a test may open a second page without
  // clearing the frames of the first.
  void openPage(const QString& channel = kFrameRoom) {
    page = new TallyPage(*voice, channel, window());
    page->resize(window()->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return room.count("join") >= 1; }));
  }
  // Unlike the controller fixture's push this returns nothing, so a failed ASSERT marks the test
  // as failed but doesn't stop it.
  void push(const QJsonObject& state) {
    const int before = page->tally().stateRevision();
    QJsonObject frame = state;
    frame.insert(QStringLiteral("t"), QStringLiteral("state"));
    ASSERT_TRUE(room.sendJson(frame));
    ASSERT_TRUE(spinUntil([&] { return page->tally().stateRevision() > before; }));
    // Widgets the page replaced may still be waiting for deletion. Carrying that out here lets the
    // tests take a null from in() to mean that the widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gives the first match below the page, or null when there is none. The page must be open.
  template <typename T = QWidget>
  T* in(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }

  testing::FakeService service;
  testing::FakeGateway room{service, QStringLiteral("/tally/ws")};
  std::unique_ptr<VoiceSession> voice;
  // Turns null by itself when the page is deleted, whether by the test, by the slot or by its
  // parent.
  QPointer<TallyPage> page;
};

TEST(GameRoomLobbyPlanTest, JoinedStartAndCountdownFollowTheSnapshot) {
  // The start delay is shown in whole seconds rounded up, so 1 ms reads "1" and 2001 ms reads "3",
  // and below zero it reads as empty. A running countdown doesn't make up for too few players: one
  // joined of the two needed still can't start.
  struct Case {
    QStringList joined;
    const char* me;
    qint64 startIn;
    bool joined_;
    bool canStart;
    const char* startsIn;
  };
  const Case cases[] = {
      {{"bob", "ALICE"}, "alice", 0, true, true, ""},
      {{"bob", "carol"}, "alice", 0, false, false, ""},  // the minimum, but not the user
      {{"alice"}, "alice", 1, true, false, "1"},
      {{}, "alice", -20, false, false, ""},
      {{"alice", "bob"}, "alice", 2001, true, true, "3"},
  };
  for (const Case& c : cases) {
    const GameRoomLobbyPlan plan = gameRoomLobbyPlanFor(c.joined, QString::fromLatin1(c.me), 2, c.startIn);
    EXPECT_EQ(plan.joined, c.joined_) << c.joined.join(',').toStdString();
    EXPECT_EQ(plan.canStart, c.canStart) << c.joined.join(',').toStdString();
    EXPECT_EQ(plan.startsIn, QString::fromLatin1(c.startsIn));
  }
  // The order is that of the lower-case names. "_" comes before "a" but after "A", so "_x" leads
  // here only because Alice is compared as "alice".
  EXPECT_EQ(gameRoomLobbyPlanFor({"bob", "Alice", "carl", "_x"}, "alice", 2, 0).names,
            (QStringList{"_x", "Alice", "bob", "carl"}));
}

// What the lobby shows of a frame's list must be what sorting the whole list
// read at once shows: the first names in order, the count of the rest, and
// whether the user is among them.
TEST(GameRoomLobbyPlanTest, AFramesListShowsWhatSortingTheWholeListShows) {
  // Gives size + 1 names, the tail last. Reversed, the numbers run from size down to 1, otherwise
  // from 0 to size - 1, and those divisible by three get a capital N so that the cases are mixed.
  const auto many = [](int size, bool reversed, const QString& tail) {
    QJsonArray room;
    for (int i = 0; i < size; ++i) {
      const int n = reversed ? size - i : i;
      room.append((n % 3 == 0 ? QStringLiteral("N") : QStringLiteral("n")) + QString::number(n));
    }
    room.append(tail);
    return room;
  };
  // Names of mixed case from a fixed sequence, many alike but for case.
  const auto scrambled = [](int size) {
    QJsonArray room;
    // Unsigned arithmetic wraps by definition, so the fixed start value gives the same names in
    // each run.
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
      QString name;
      // The bound is worked out again on each pass because x changes in the body; a name still has
      // between one and three letters. With only a to d to choose from, there are at most 84 names
      // apart from case, so two thousand of them must hold many ties.
      for (int k = 0; k < 1 + int(x % 3); ++k) {
        x = x * 1103515245u + 12345u;
        const char c = char('a' + (x >> 16) % 4);
        // Subtracting 32 turns an ASCII small letter into its capital.
        name += QLatin1Char((x >> 8) % 2 ? c : char(c - 32));
      }
      room.append(name);
    }
    return room;
  };
  struct Case {
    const char* what;
    QJsonValue list;
    bool items = false;  // null reads "null", as the word games read it
  };
  // The cases aim at places where a shortcut could part from a full sort. In the one with 27
  // spellings of bob, "al" comes last but sorts first, so with 24 names shown the cut falls among
  // equal names, and the first 23 bobs must stay in the room's order. The signs "[", "_" and "`"
  // lie between "Z" and "a", so their place depends on which case is compared. The Kelvin sign,
  // 0x212A, becomes a plain "k" in lower case and so ties with "ki".
  const Case cases[] = {
      {"the user last in a long room read backwards", many(100, true, QStringLiteral("ME"))},
      {"a long room in order, the user absent", many(60, false, QStringLiteral("zed"))},
      {"signs between the cases and prefixes", QJsonArray{"ann", "Ann", "anna", "AN", "_x", "[y", "`z", "Zed", "a"}},
      {"names alike but for case keep the room's order past the cut",
       QJsonArray{"bob", "BOB", "Bob", "bOb", "boB", "BoB", "bob", "BOB", "Bob", "bOb", "boB", "BoB", "bob", "BOB",
                  "Bob", "bOb", "boB", "BoB", "bob", "BOB", "Bob", "bOb", "boB", "BoB", "bob", "BOB", "Bob", "al"}},
      {"letters beyond ASCII",
       QJsonArray{"İstanbul", "istanbul", "ÇAĞRI", "çağrı", "Ärger", "zed", "ß", "SS", QString(QChar(0x212A)) + "i", "ki",
                  "Me"}},
      {"numbers, null and lists read as their text", QJsonArray{7, QJsonValue(), true, QJsonArray{1}, 2.5, "7"}},
      {"null reads as its word in the word games", QJsonArray{QJsonValue(), "nu", "NULL", "me"}, true},
      {"a scrambled room of two thousand", scrambled(2000)},
      {"a room past the cut with letters beyond ASCII anywhere", [] {
         const QStringList starts = {"ä", "Ä", "a", "A", "İ", "i", "ı", "I", "z", "ab"};
         QJsonArray room;
         for (int i = 0; i < 80; ++i) {
           // Seven and ten share no factor, so stepping by seven visits all ten starts before one
           // comes round again.
           room.append(starts.at((i * 7) % starts.size()) + QString::number(i % 5) + (i % 3 ? "É" : "e"));
         }
         return room;
       }()},
      {"nobody joined", QJsonArray{}},
      {"no list is nobody", QJsonObject{{"a", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList all = c.items ? json::itemTexts(c.list) : json::texts(c.list);
    QStringList sorted = all;
    // The reference result: a stable sort on the lower-case text, so names that differ only in
    // case keep the order the room sent them in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive) < 0;
    });
    // For a list shorter than the limit this is the whole list, and the count of the rest below
    // comes to 0.
    const QStringList shown = sorted.mid(0, kRoomNamesShown);
    const RoomNames read = c.items ? RoomNames::fromItemsJson(c.list) : RoomNames::fromJson(c.list);
    EXPECT_EQ(sortedLobbyNames(read), sorted);
    EXPECT_EQ(sortedLobbyNames(read, 5), sorted.mid(0, 5));
    // Between them these users are present in some lists and absent from others, and "KI" is
    // written in capitals so that finding it depends on ignoring case.
    for (const QString& me : {QStringLiteral("me"), QStringLiteral("zed"), QStringLiteral("KI")}) {
      const GameRoomLobbyPlan plan = gameRoomLobbyPlanFor(read, me, 2, 0);
      EXPECT_EQ(plan.names, shown);
      EXPECT_EQ(plan.moreNames, all.size() - shown.size());
      EXPECT_EQ(plan.joined, gameUsersHold(all, me)) << me.toStdString();
      EXPECT_EQ(plan.canStart, gameUsersHold(all, me) && all.size() >= 2) << me.toStdString();
    }
  }
}

TEST(GameRoomLobbyLook, PlayerNamesSitBesideTheirIconInRightToLeft) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QWidget page;
    page.setLayoutDirection(direction);
    GameRoomLobbyArgs args;
    args.joined = {QStringLiteral("alice"), QStringLiteral("bob")};
    args.me = QStringLiteral("alice");
    auto* lobby = new GameRoomLobby(args, &page);
    const QList<QLabel*> names = lobby->findChildren<QLabel*>("gameRoomPlayer");
    ASSERT_EQ(names.size(), 2);
    const bool rtl = direction == Qt::RightToLeft;
    for (QLabel* name : names) {
      // Qt swaps AlignLeft and AlignRight in a right-to-left layout unless AlignAbsolute is set.
      // The mask therefore keeps that flag, and the expected side is spelled out for each
      // direction.
      EXPECT_EQ(name->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
                (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute)
          << name->text().toStdString() << (rtl ? " right to left" : "");
    }
  }
}

TEST(GameRoomPillTest, TurnAndClockPillsFollowPhaseTurnAndDeadline) {
  L10n::resetForTesting();
  L10n::restoreLang(QStringLiteral("en"));
  GameRoomLook turn = tallyLook();
  GameRoomLook clock = tallyLook();
  clock.pill = GameRoomLook::Pill::Clock;
  clock.clockPhases = {QStringLiteral("question"), QStringLiteral("vote")};
  // Copied from clock only after its pill kind and phases are set, so the two differ in
  // clockMinutes alone.
  GameRoomLook minutes = clock;
  minutes.clockMinutes = true;
  struct Case {
    const GameRoomLook* look;
    const char* phase;
    bool myTurn;
    qint64 deadline;
    qint64 seconds;
    bool shown;
    QString text;
  };
  const QString mine = L10n::t(QStringLiteral("game_your_turn")) + QStringLiteral(" · 12s");
  const QString theirs = L10n::t(QStringLiteral("e8_wait_turn"));
  // The seconds are passed in apart from the deadline, so 99 only means that there is one. Zero
  // seconds with a deadline still shows "0s", while no deadline hides the clock. In minutes, 125
  // seconds become "2:05", the seconds padded to two digits. The waiting text carries no seconds,
  // although 12 are given.
  const Case cases[] = {
      {&turn, "play", true, 99, 12, true, mine},      {&turn, "play", false, 99, 12, true, theirs},
      {&turn, "lobby", true, 99, 12, false, {}},      {&clock, "vote", false, 99, 7, true, QStringLiteral("⏱ 7s")},
      {&clock, "vote", false, 0, 0, false, {}},       {&clock, "vote", false, 99, 0, true, QStringLiteral("⏱ 0s")},
      {&clock, "lobby", false, 99, 7, false, {}},     {&minutes, "question", false, 99, 125, true, QStringLiteral("⏱ 2:05")},
  };
  for (const Case& c : cases) {
    const GameRoomPill pill = gameRoomPillFor(*c.look, QString::fromLatin1(c.phase), c.myTurn, c.deadline, c.seconds);
    EXPECT_EQ(pill.shown, c.shown) << c.phase;
    if (c.shown) EXPECT_EQ(pill.text, c.text);
  }
}

TEST_F(GameRoomPageTest, TheLobbyShowsWhoJoinedAndWhatTheUserMayDo) {
  openPage();
  // No state has been pushed yet, so this is the lobby as the page first shows it, with nobody
  // joined.
  EXPECT_EQ(in<QLabel>("gameRoomWaiting")->text(), L10n::t(QStringLiteral("bs_waiting_players")));
  EXPECT_TRUE(in<QLabel>("gameRoomPlayersHeader")->text().endsWith(QStringLiteral("(2-4)  ·  0")));
  push(QJsonObject{{"joined", QJsonArray{"bob", "carol"}}});
  EXPECT_FALSE(in<QPushButton>("gameRoomStart")->isEnabled());
  EXPECT_NE(in<QLabel>("gameRoomNeed"), nullptr);
  EXPECT_EQ(in<QPushButton>("gameRoomJoinLeave")->text(), L10n::t(QStringLiteral("cv_join")));
  in<QPushButton>("gameRoomJoinLeave")->click();
  // The second join: the first was sent when the page opened.
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 2; }));

  push(QJsonObject{{"joined", QJsonArray{"bob", "ALICE"}}, {"startInMs", 1}});
  EXPECT_TRUE(in<QPushButton>("gameRoomStart")->isEnabled());
  EXPECT_EQ(in<QLabel>("gameRoomNeed"), nullptr);
  EXPECT_NE(in<QLabel>("gameRoomPlayerMe"), nullptr);
  EXPECT_EQ(in<QLabel>("gameRoomStartsIn")->text(), L10n::t(QStringLiteral("mm_starting_in")) + QStringLiteral(": 1s"));
  EXPECT_EQ(in<QPushButton>("gameRoomJoinLeave")->text(), L10n::t(QStringLiteral("cv_leave")));
  in<QPushButton>("gameRoomStart")->click();
  in<QPushButton>("gameRoomJoinLeave")->click();
  ASSERT_TRUE(spinUntil([&] { return room.count("leave") == 1; }));
  // No wait is needed for the start: it was clicked before the leave, and the leave has already
  // arrived on the same socket.
  EXPECT_EQ(room.count("start"), 1);
}

// Lobby frames update the lobby the page shows: the same lobby and rows, the
// names, the "+N" line and what the user may do follow the latest frame.
TEST_F(GameRoomPageTest, LobbyFramesUpdateTheLobbyInPlace) {
  openPage();
  const auto names = [](int size, const QString& tag) {
    QJsonArray joined;
    for (int i = 0; i < size; ++i) joined.append(tag + QString::number(i));
    return joined;
  };
  // Far more names than rows: the page must build only kRoomNamesShown labels and put the others
  // into the "+N" line.
  push(QJsonObject{{"joined", names(20000, "a")}});
  auto* lobby = in<GameRoomLobby>("gameRoomLobby");
  ASSERT_NE(lobby, nullptr);
  QList<QLabel*> rows = lobby->findChildren<QLabel*>("gameRoomPlayer");
  ASSERT_EQ(rows.size(), kRoomNamesShown);
  EXPECT_EQ(in<QLabel>("gameRoomMore")->text(), QStringLiteral("+") + QString::number(20000 - kRoomNamesShown));

  QJsonArray three{"bob", "ALICE", "carol"};
  push(QJsonObject{{"joined", three}, {"startInMs", 2500}});
  EXPECT_EQ(in<GameRoomLobby>("gameRoomLobby"), lobby) << "the lobby was built again";
  const QList<QLabel*> now = lobby->findChildren<QLabel*>("gameRoomPlayer");
  ASSERT_EQ(now.size(), 3);
  // Comparing the pointers shows that the labels were reused, which equal texts alone would not.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(now.at(i), rows.at(i)) << "row " << i << " built again";
  EXPECT_EQ(now.at(0)->text(), QStringLiteral("ALICE"));
  // The label stays in the lobby and is only hidden, so the test asks about visibility instead of
  // expecting null.
  EXPECT_FALSE(in<QLabel>("gameRoomMore")->isVisibleTo(lobby));
  EXPECT_EQ(lobby->findChildren<QLabel*>("gameRoomPlayerMe").size(), 1);
  EXPECT_EQ(in<QLabel>("gameRoomStartsIn")->text(), L10n::t(QStringLiteral("mm_starting_in")) + QStringLiteral(": 3s"));
  EXPECT_TRUE(in<QPushButton>("gameRoomStart")->isEnabled());
  EXPECT_EQ(in<QLabel>("gameRoomNeed"), nullptr);
  EXPECT_TRUE(in<QLabel>("gameRoomPlayersHeader")->text().endsWith(QStringLiteral("  ·  3")));
  in<QPushButton>("gameRoomJoinLeave")->click();
  ASSERT_TRUE(spinUntil([&] { return room.count("leave") == 1; }));

  push(QJsonObject{{"joined", QJsonArray{"bob"}}});
  EXPECT_EQ(in<GameRoomLobby>("gameRoomLobby"), lobby);
  EXPECT_EQ(in<QLabel>("gameRoomStartsIn"), nullptr);
  EXPECT_EQ(in<QLabel>("gameRoomPlayerMe"), nullptr);
  EXPECT_NE(in<QLabel>("gameRoomNeed"), nullptr);
  EXPECT_EQ(in<QPushButton>("gameRoomJoinLeave")->text(), L10n::t(QStringLiteral("cv_join")));
  // The same button joins now that the user is out.
  const int joins = room.count("join");
  // The joins were counted just before, so the click must add exactly one, however many the
  // earlier steps sent.
  in<QPushButton>("gameRoomJoinLeave")->click();
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == joins + 1; }));
}

TEST_F(GameRoomPageTest, ThePhaseChoosesTheBodyAndAnErrorHidesEveryBody) {
  openPage();
  // Taken from the fixture's virtual clock, so the pill reads exactly 20s until advance moves it
  // on by a second.
  const qint64 deadline = clock().nowMs() + 20'000;
  push(QJsonObject{{"phase", "play"}, {"players", QJsonArray{"alice", "bob"}}, {"turn", "ALICE"},
                   {"deadlineMs", deadline}});
  ASSERT_NE(in("tallyTable"), nullptr);
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), L10n::t(QStringLiteral("game_your_turn")) + QStringLiteral(" · 20s"));
  QWidget* table = in("tallyTable");
  advance(1000);
  // A tick rewrites the pill and leaves the body alone.
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), L10n::t(QStringLiteral("game_your_turn")) + QStringLiteral(" · 19s"));
  EXPECT_EQ(in("tallyTable"), table);
  push(QJsonObject{{"phase", "weird"}});
  EXPECT_EQ(in("tallyTable"), nullptr);
  EXPECT_NE(in("gameRoomLobby"), nullptr);
  EXPECT_TRUE(in<QLabel>("gameRoomPill")->isHidden());

  // Brings the table back first, so that the error has a real body to remove and not just the
  // lobby.
  push(QJsonObject{{"phase", "play"}});
  ASSERT_TRUE(room.closeWith(4003));
  ASSERT_TRUE(spinUntil([&] { return page->tally().hasError(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(in<GameErrorView>("gameErrorView"), nullptr);
  EXPECT_EQ(in("tallyTable"), nullptr);
  EXPECT_EQ(in("gameRoomLobby"), nullptr);
  EXPECT_NE(in<QToolButton>("gameRoomClose"), nullptr);
}

// The page stays dark in the light theme: a scroll bar and a text field in
// its body take the dark surface's look, not the light theme's dark handle
// and light field that would not read on it.
TEST_F(GameRoomPageTest, ABodysScrollBarAndFieldsReadOnTheDarkPageInTheLightTheme) {
  applyTheme(brandTheme(false));
  openPage();
  push(QJsonObject{{"phase", "play"}, {"players", QJsonArray{"alice", "bob"}}});
  QWidget* table = in("tallyTable");
  ASSERT_NE(table, nullptr);
  // Taller than the window, which forces the vertical scroll bar to appear.
  table->setMinimumHeight(2000);
  auto* field = new QLineEdit(table);
  field->setGeometry(20, 20, 200, 36);
  field->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // A scroll area puts its widget inside a viewport, so the area itself is two parents up from the
  // table.
  auto* scroll = qobject_cast<QScrollArea*>(table->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QImage picture = page->grab().toImage();
  // Sampled near the bottom edge in the middle, as the page's ground that the handle must stand
  // out from. Lightness runs from 0 to 255.
  const int ground = QColor(picture.pixel(page->width() / 2, page->height() - 4)).lightness();
  // At the top of the bar, because nothing has been scrolled and the handle rests there.
  const QColor handle(picture.pixel(bar->mapTo(page, QPoint(bar->width() / 2, 12))));
  EXPECT_GT(handle.lightness(), ground + 20);
  // Near the right end of an empty field, inside the border, so the pixel is the fill.
  const QColor fill(picture.pixel(field->mapTo(page, QPoint(field->width() - 8, field->height() / 2))));
  EXPECT_LT(fill.lightness(), 80);
  EXPECT_GT(field->palette().color(QPalette::Text).lightness(), 180);
  applyTheme(brandTheme(true));
}

TEST_F(GameRoomPageTest, NewGameAsksFirstAndAMatchRoomHasNone) {
  openPage();
  in<QToolButton>("gameRoomNewGame")->click();
  auto* dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_NE(dialog, nullptr);
  // Runs pending events before the count, so that the zero doesn't merely come from asking too
  // early.
  QCoreApplication::processEvents();
  EXPECT_EQ(room.count("reset"), 0);
  dialog->findChild<QPushButton*>("gameResetConfirm")->click();
  ASSERT_TRUE(spinUntil([&] { return room.count("reset") == 1; }));
  // Clears the first page and its button, so the search below can only look in the new one.
  delete page;
  openPage(QStringLiteral("mm:match-2"));
  EXPECT_EQ(in<QToolButton>("gameRoomNewGame"), nullptr);
}

// The panel's join opens the page in the slot once; joining the same game
// of the same channel again keeps page, controller and socket.
TEST_F(GameRoomPageTest, TheEntryPanelOpensThePageOnceInTheSlot) {
  registerGameEntryPanel(QStringLiteral("tally"), [](VoiceSession& session, const QString& channel, QWidget* parent) {
    // The builder makes the page without a parent, since the slot takes it over when the user
    // joins.
    GameEntryLook look{QStringLiteral("tally"), QStringLiteral("game_eights"), QStringLiteral("e8_tagline"),
                       QStringLiteral("style"), QColor(0xFF6DA96B), QColor(0xFF14231D), true, {},
                       [](VoiceSession& s, const QString& c) -> QWidget* { return new TallyPage(s, c); }};
    return new GameEntryPanel(std::move(look), session, channel, parent);
  });
  // The part from "#" on doesn't take part in finding the panel, so "tally#17" gets the one
  // registered for "tally". The name "tallyho" further down only begins alike and must not get it.
  std::unique_ptr<QWidget> card(activityCardFor(QStringLiteral("tally#17"), GameActivitySession{"tally#17", "bob"},
                                                *voice, kFrameRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->findChild<QLabel*>("gameEntryTitle")->text(), L10n::t(QStringLiteral("game_eights")));
  std::unique_ptr<QWidget> other(activityCardFor(QStringLiteral("tallyho"), GameActivitySession{"tallyho", "bob"},
                                                 *voice, kFrameRoom, window()));
  EXPECT_EQ(qobject_cast<GameEntryPanel*>(other.get()), nullptr);

  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  ASSERT_TRUE(channelGame().value().has_value());
  auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
  ASSERT_NE(gate, nullptr);
  // The slot holds a gate with the page inside it. This pointer turns null if the page is deleted,
  // which tells a kept page from one made anew.
  QPointer<QWidget> first = gate->child();
  ASSERT_NE(dynamic_cast<TallyPage*>(first.data()), nullptr);
  ASSERT_TRUE(spinUntil([&] { return room.count("join") == 1; }));
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  // A page already marked for deletion would go here, so the check that follows can't pass on one
  // about to vanish.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(qobject_cast<GameActivityGate*>(channelGame().value()->view.data())->child(), first.data());
  EXPECT_EQ(room.connectionCount(), 1);

  // Another game in the slot replaces the page, which leaves.
  openChannelGame(kFrameRoom, new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  // The leave comes from the first page as it goes away; nothing in this test clicks a leave
  // button.
  ASSERT_TRUE(spinUntil([&] { return room.count("leave") == 1; }));
}

}  // namespace
}  // namespace tavrune
