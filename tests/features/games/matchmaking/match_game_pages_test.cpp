// The card games in match rooms, through the app's own wiring: the
// catalogue builds each one's page for a match room, the page opens inside
// the voice overlay of the match's room with the match voice buttons in its
// top bar; and from a voice channel's game picker, poker may go out as a
// global match while a game without that choice starts in the channel.
#include "core/app_kernel/app_settings.h"
#include "without_room_page.h"
#include "core/error/ignore_errors.h"
#include "features/games/platform/presentation/voice_activity_area.h"
#include "features/games/eights/presentation/eights_page.h"
#include "features/games/matchmaking/mm_test_env.h"
#include "features/games/matchmaking/presentation/global_entry_panel.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/matchmaking/presentation/pages/matchmaking_page.h"
#include "features/games/okey/presentation/okey_page.h"
#include "features/games/poker/presentation/poker_page.h"
#include "features/games/soncard/presentation/soncard_page.h"
#include "shared/view_shots.h"
#include "support/client_replies.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Takes card games from the three ways into a match, the play page, a global entry and a voice
// channel's game picker, to their page inside GameVoiceOverlay. The fixture sets the offered
// games, opens the play page or joins a channel, and picks tiles; the tests then follow the
// requests from queue or join to leave. VoiceSession is one shared instance, so the fixture leaves
// its channel at the end. The recurring rule is that a match entered or made is left exactly once.
// This first helper drops the launch choice's answer, so a picture can be taken while the question
// stands.
QCoro::Task<> askLaunchChoiceForShots(QPointer<QWidget> host) {
  QCoro::Task<std::optional<bool>> asking = showGlobalLaunchChoice(host, QStringLiteral("poker"));
  co_await std::move(asking);
}

// Holds the play page and the channel's activity area, whichever a test opens, and clears them and
// the voice away afterwards.
class MatchGamePagesTest : public MmTestEnv {
 protected:
  MatchGamePagesTest() {
    AppSettings::mmAdultConfirmed = true;
    // Set in the constructor so it is ready before the play page loads. Only these four games are
    // offered, which limits the tiles the page shows.
    service.on("GET", "/matchmaking/games",
               FakeReply::json(QJsonObject{{"games", QJsonObject{{"okey", QJsonObject{{"min", 2}, {"max", 4}}},
                                                                 {"poker", QJsonObject{{"min", 2}, {"max", 6}}},
                                                                 {"eights", QJsonObject{{"min", 2}, {"max", 4}}},
                                                                 {"soncard", QJsonObject{{"min", 2}, {"max", 4}}}}}}));
  }
  // The widgets go first, while the session they use is still as they left it. The voice session
  // outlives the test, so a channel left joined would carry over into the next one.
  ~MatchGamePagesTest() override {
    delete page;
    delete area;
    // Awaited, so the leave is done before the rest of the environment is torn down.
    if (!VoiceSession::instance().channelId().isEmpty()) await(VoiceSession::instance().leave());
  }

  // Returns null if the route builds some other page, and callers assert on that, since a fatal
  // gtest assertion cannot be used in a function that returns a value. Otherwise the page has
  // finished loading on return.
  MatchmakingPage* openPlay() {
    router->push("/play");
    QApplication::processEvents();
    // Goes through the router and the registry as the app does, so the route itself is tested too.
    page = qobject_cast<MatchmakingPage*>(registry.buildPage(router->current()));
    if (!page) return nullptr;
    page->setParent(&window);
    page->resize(window.size());
    page->show();
    spinUntil([&] { return !page->loading(); });
    return page;
  }

  // The user in the voice channel "c-lounge", its games part on the window.
  void inVoiceChannel() {
    // The join below fetches its token here, so this reply must be in place first.
    service.on("GET", "/livekit/token",
               FakeReply::json(QJsonObject{{"url", "loopback://media/c-lounge"}, {"token", "media"}}));
    await(VoiceSession::instance().join("c-lounge", "Lounge", "Guild", "tok", "ann"));
    // Uses the same channel id as the join, so the area belongs to the channel the user is in.
    area = new VoiceActivityArea("c-lounge", VoiceSession::instance(), &window);
    area->resize(window.size());
  }
  // Opens the picker from the channel and taps a game's tile.
  void pick(const QString& game) {
    // Not awaited, because the task needs the tile tapped below to go on.
    ignoreErrors(area->startGame());
    QWidget* tile = nullptr;
    // A failure here ends only this helper, not the calling test, which then fails at its next
    // step.
    ASSERT_TRUE(spinUntil([&] { return (tile = window.findChild<QWidget*>("gameTile_" + game)) != nullptr; }));
    QTest::mouseClick(tile, Qt::LeftButton);
    clock->advance(1000);  // the sheet slides away
    QApplication::processEvents();
    // Qt's processEvents does not promise to carry out deferred deletions, so they are forced
    // here. Otherwise the next pick could find a tile of the old sheet by the same name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Takes the last bar found, as an earlier message may still be there; empty when none is shown.
  QString snackText() const {
    const auto bars = window.findChildren<QWidget*>("snackBar");
    auto* text = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>("snackText");
    return text ? text->text() : QString();
  }

  // Both are guarded pointers: if the window or a test destroys the widget first, they turn null
  // and the delete in the destructor does nothing.
  QPointer<MatchmakingPage> page;
  QPointer<VoiceActivityArea> area;
};

// Runs each game from its play tile through queueing, page and voice to the leave, all on one play
// page, so each round must return the page to idle.
TEST_F(MatchGamePagesTest, EachCardGamesMatchRoomOpensItsPageInsideTheMatchVoice) {
  struct Case {
    const char* game;
    std::function<QString()> channelOfPage;  // empty: not that game's page
  };
  // layerPage gives null when the open page is of another type. The text is then empty and differs
  // from "mm:5", so one comparison checks both the page type and its room.
  const Case cases[] = {
      {"okey", [this] { return layerPage<OkeyPage>() ? layerPage<OkeyPage>()->channel() : QString(); }},
      {"poker", [this] { return layerPage<PokerPage>() ? layerPage<PokerPage>()->channel() : QString(); }},
      {"eights", [this] { return layerPage<EightsPage>() ? layerPage<EightsPage>()->channel() : QString(); }},
      {"soncard", [this] { return layerPage<SoncardPage>() ? layerPage<SoncardPage>()->channel() : QString(); }},
  };
  ASSERT_NE(openPlay(), nullptr);
  // QJsonObject keeps its keys sorted, which would give eights first. The order expected here is
  // therefore the catalogue's, not the reply's.
  EXPECT_EQ(page->shownGames(), QStringList({"poker", "okey", "eights", "soncard"}));
  // The service's count runs on through the loop, so the expected number of leaves grows with the
  // games: 1 after okey, 4 after soncard.
  int leaves = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    const MmGame* game = mmGameById(c.game);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->hasPage());
    service.on("POST", "/matchmaking/queue", FakeReply::json(mmCredentials(c.game, "mm:5")));
    // The play buttons share one name, so the search starts from the game's own tile.
    auto* play = page->findChild<QWidget*>(QStringLiteral("mm_tile_") + c.game)->findChild<QPushButton*>("mm_play");
    play->click();
    ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
    EXPECT_EQ(c.channelOfPage(), "mm:5");
    // The match's voice room is around the page, its buttons in the page's bar.
    GameVoiceOverlay* overlay = layerOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(VoiceSession::instance().inMatch());
    // False means the voice parts are shown around the game, as the user is in this match's room.
    EXPECT_FALSE(overlay->layoutNow().gameOnly);
    EXPECT_NE(overlay->game()->findChild<QWidget*>("matchVoiceMic"), nullptr);
    EXPECT_NE(overlay->game()->findChild<QWidget*>("matchVoicePlayers"), nullptr);
    // A match room has no new game.
    for (const char* fresh : {"gameRoomNewGame", "pokerNewGame"}) {
      EXPECT_EQ(overlay->game()->findChild<QWidget*>(fresh), nullptr) << fresh;
    }
    layer()->close();
    ++leaves;
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == leaves; }));
    // The leave request may be counted before the page has dropped its search. Waiting for both
    // keeps the next play from being pressed too early.
    ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
    EXPECT_FALSE(VoiceSession::instance().inMatch());
  }
}

// Two actions can each end the match, hanging up and closing the page; whichever comes second must
// not send another leave.
TEST_F(MatchGamePagesTest, HangingUpTheMatchVoiceThenClosingThePageLeavesTheMatchOnce) {
  service.on("POST", "/matchmaking/queue", FakeReply::json(mmCredentials("okey", "mm:5")));
  ASSERT_NE(openPlay(), nullptr);
  page->findChild<QWidget*>("mm_tile_okey")->findChild<QPushButton*>("mm_play")->click();
  ASSERT_TRUE(spinUntil([&] { return layerPage<OkeyPage>() != nullptr; }));
  ASSERT_TRUE(VoiceSession::instance().inMatch());
  auto* hangUp = layerOverlay()->findChild<QAbstractButton*>("gameVoiceDisconnect");
  ASSERT_NE(hangUp, nullptr);
  hangUp->click();
  // The leave goes out on hanging up, without waiting for the page to close.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  EXPECT_FALSE(VoiceSession::instance().inMatch());
  // The game stays until its page closes; the match was left already.
  ASSERT_NE(layerPage<OkeyPage>(), nullptr);
  layer()->close();
  ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
  // Lets outstanding requests finish, so a second leave would be in the count by the time it is
  // checked.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 1);
}

// The overlay is used here too, but shows just the game, because the voice session is not in this
// match.
TEST_F(MatchGamePagesTest, OutsideAMatchVoiceRoomThePageShowsAloneWithoutMatchButtons) {
  // The voice question answered "keep": the channel's voice stays, here none.
  service.on("POST", "/matchmaking/join",
             FakeReply::json(QJsonObject{{"token", "mt"}, {"url", "loopback://media/mm:3"}, {"group", ""}}));
  // Enters by room without credentials, so the join request has to supply them, unlike the queue
  // path.
  ignoreErrors(enterGlobalMatch(QPointer<QWidget>(&window), "okey", "mm:3"));
  ASSERT_TRUE(answerMmDialog("matchVoiceQuestion", 2));
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  ASSERT_NE(layerPage<OkeyPage>(), nullptr);
  // Same overlay type as in a match's voice room, in its layout without voice parts.
  EXPECT_TRUE(layerOverlay()->layoutNow().gameOnly);
  EXPECT_EQ(layerPage<OkeyPage>()->findChild<QWidget*>("matchVoiceMic"), nullptr);
  // The page's close button closes the layer through the overlay.
  QTest::mouseClick(layerPage<OkeyPage>()->findChild<QWidget*>("gameRoomClose"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return layer() == nullptr; }));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
}

// One channel goes through the picker's outcomes in turn: dismissed, this server, global, and a
// game without the choice. The counts add up across them.
TEST_F(MatchGamePagesTest, ThePickersLaunchChoiceSendsPokerOutOrKeepsItInTheChannel) {
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("POST", "/matchmaking/queue", FakeReply::json(mmCredentials("poker", "mm:7")));
  inVoiceChannel();
  ASSERT_TRUE(globalLaunchOffered("poker"));
  {
    // The block ends this object's life before the picker is opened below.
    const WithoutRoomPage noPool(QStringLiteral("pool"));
    EXPECT_FALSE(globalLaunchOffered("pool"));  // no page here
  }
  // Having a match page is not enough: chess has one, yet is not offered the choice.
  EXPECT_FALSE(globalLaunchOffered("chess"));

  // Dismissed: nothing starts anywhere.
  pick("poker");
  QDialog* choice = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (choice = shownMmDialog("globalLaunchChoice")) != nullptr; }));
  QStringList texts;
  for (QLabel* label : choice->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(L10n::t("pk_title"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(L10n::t("mm_launch_hint")));
  // The number in a button's name is the dialog result used below: 1 goes global, 2 stays on this
  // server.
  EXPECT_EQ(choice->findChild<QPushButton*>("globalLaunchChoice_1")->text(), "🌐 " + L10n::t("mm_launch_global"));
  EXPECT_EQ(choice->findChild<QPushButton*>("globalLaunchChoice_2")->text(), "🏠 " + L10n::t("mm_launch_server"));
  choice->reject();
  // A request sent in spite of the dismissal would be counted by now, so the zeros below can be
  // trusted to mean nothing was sent.
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/voice/activity/start"), 0);
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 0);

  // This server only: the channel's own poker.
  pick("poker");
  ASSERT_TRUE(answerMmDialog("globalLaunchChoice", 2));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/start") == 1; }));
  // A game of the channel itself gets a key starting with "poker#", while a global match uses the
  // "global:" form checked further down.
  EXPECT_TRUE(service.last("POST", "/voice/activity/start")->jsonObject().value("gameKey").toString().startsWith("poker#"));
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 0);

  // Global: queued, the match becomes the channel's activity, then entered.
  pick("poker");
  ASSERT_TRUE(answerMmDialog("globalLaunchChoice", 1));
  // The second start in this test; the first came from the server choice.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/start") == 2; }));
  EXPECT_EQ(service.last("POST", "/matchmaking/queue")->jsonObject(), QJsonObject({{"game", "poker"}}));
  // Built from the game and the room in the queue's reply: "global:", then "poker", then "mm:7".
  // This is the form the entry card reads.
  EXPECT_EQ(service.last("POST", "/voice/activity/start")->jsonObject().value("gameKey"), "global:poker:mm:7");
  // The voice question follows the start of the activity, so the channel has its entry before this
  // user goes in.
  ASSERT_TRUE(answerMmDialog("matchVoiceQuestion", 1));
  ASSERT_TRUE(spinUntil([&] { return layerPage<PokerPage>() != nullptr; }));
  EXPECT_EQ(layerPage<PokerPage>()->channel(), "mm:7");
  EXPECT_EQ(service.count("POST", "/matchmaking/join"), 0);  // the queue's credentials serve
  EXPECT_TRUE(VoiceSession::instance().inMatch());
  layer()->close();
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));

  // A game without the choice starts in the channel at once.
  await(VoiceSession::instance().join("c-lounge", "Lounge", "Guild", "tok", "ann"));
  // The global match took the voice out of the channel, hence the join again just above.
  pick("chess");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/activity/start") == 3; }));
  EXPECT_EQ(shownMmDialog("globalLaunchChoice"), nullptr);
}

// The order is queue first, then channel. A refusal by the channel comes when a match already
// exists and has to be given up; a failed queue leaves nothing to undo.
TEST_F(MatchGamePagesTest, AGlobalStartTheChannelRefusesLeavesTheMatchAndSaysWhy) {
  service.on("POST", "/voice/activity/start", FakeReply::error("An activity is running", 409));
  service.on("POST", "/matchmaking/queue", FakeReply::json(mmCredentials("poker", "mm:7")));
  inVoiceChannel();
  pick("poker");
  ASSERT_TRUE(answerMmDialog("globalLaunchChoice", 1));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  // The user sees the general error text, not the server's own words from the 409 reply.
  EXPECT_TRUE(spinUntil([&] { return snackText() == L10n::t("error_occurred"); }));
  EXPECT_EQ(shownMmDialog("matchVoiceQuestion"), nullptr);
  EXPECT_EQ(layer(), nullptr);

  // No match made: nothing to leave.
  service.on("POST", "/matchmaking/queue", FakeReply::error("busy", 503));
  pick("poker");
  ASSERT_TRUE(answerMmDialog("globalLaunchChoice", 1));
  // The second queue request in this test, the one that fails with 503.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/queue") == 2; }));
  EXPECT_TRUE(spinUntil([&] { return snackText() == L10n::t("mm_error"); }));
  // Still the one leave from the refused start above; likewise the single activity start below is
  // the refused one.
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 1);
  EXPECT_EQ(service.count("POST", "/voice/activity/start"), 1);
}

TEST_F(MatchGamePagesTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = saveShots({QStringLiteral("global_launch_choice"),
                                 [&](QWidget* host) -> QWidget* {
                                   // Runs without being awaited, since the choice stays unanswered
                                   // while it is drawn.
                                   ignoreErrors(askLaunchChoiceForShots(QPointer<QWidget>(host)));
                                   spinUntil([] { return shownMmDialog("globalLaunchChoice") != nullptr; });
                                   return shownMmDialog("globalLaunchChoice");
                                 },
                                 {},
                                 {}});
  expectShots(paths, 1);

  // Match pages in the match's voice room: the overlay around them, the
  // match voice buttons in their bars.
  await(VoiceSession::instance().joinMatch("mm:5", "", "loopback://media/mm:5", "mt", false, "ann"));
  // Checked up front, because outside the match's voice the overlay would show the game alone and
  // the pictures would miss the voice parts.
  ASSERT_TRUE(VoiceSession::instance().inMatch());
  for (const char* game : {"okey", "poker", "eights", "chess"}) {
    const QString key = QString::fromLatin1(game);
    paths = saveShots({QStringLiteral("match_page_") + key,
                       [key](QWidget* host) -> QWidget* {
                         VoiceSession& voice = VoiceSession::instance();
                         // Builds the page straight from the catalogue, with no queue or join; the
                         // room must equal the one the voice is in.
                         return new GameVoiceOverlay(voice, mmGameById(key)->build(voice, "mm:5"), {}, host);
                       },
                       {QSize(820, 560), QSize(1400, 900)},
                       {}});
    // The list is replaced for each game, not added to, so 2 stands for the two sizes of this page
    // alone.
    expectShots(paths, 2);
  }
}

}  // namespace
