// The matchmaking page at "/play" over the stand-in: which tiles it shows,
// the retry and resume cards, and the play flow from the adult notice
// through the queue into the full-screen match page and out with one leave.
#include "features/games/matchmaking/presentation/pages/matchmaking_page.h"
#include "without_room_page.h"

#include "core/error/ignore_errors.h"
#include "features/games/matchmaking/presentation/match_age_gate.h"

#include "features/games/matchmaking/mm_test_env.h"
#include "core/app_kernel/app_settings.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/shell_providers.h"
#include "shared/view_shots.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/client_replies.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Opens the real page through the router and page registry against scripted replies. Tests that
// need another reply set it before open(), because the page sends its requests while loading.
class MatchmakingPageTest : public MmTestEnv {
 protected:
  MatchmakingPageTest() {
    // The default reply holds the awkward entries on purpose: a fractional maximum for connect4,
    // no limits at all for tictactoe, and "nogame", which has no tile to go with it.
    service.on("GET", "/matchmaking/games",
               FakeReply::json(QJsonObject{{"games", QJsonObject{{"chess", QJsonObject{{"min", 2}, {"max", 2}}},
                                                                 {"connect4", QJsonObject{{"min", 2}, {"max", 4.7}}},
                                                                 {"tictactoe", QJsonObject{}},
                                                                 {"poker", QJsonObject{{"min", 2}, {"max", 8}}},
                                                                 {"pool", QJsonObject{{"min", 2}, {"max", 2}}},
                                                                 {"nogame", QJsonObject{{"min", 2}, {"max", 2}}}}}}));
  }
  // Runs before the base class is torn down, so the page goes while the window and the service it
  // uses still exist. Deleting is harmless when no page was opened.
  ~MatchmakingPageTest() override { delete page; }

  // Returns null if the route builds some other widget, which is why callers assert on the result.
  // It waits for the games reply only, not for the resume check. A page opened earlier is not
  // removed, so a test that opens twice deletes the first one itself.
  MatchmakingPage* open() {
    router->push("/play");
    QApplication::processEvents();
    page = qobject_cast<MatchmakingPage*>(registry.buildPage(router->current()));
    if (!page) return nullptr;
    page->setParent(&window);
    page->resize(window.size());
    page->show();
    spinUntil([&] { return !page->loading(); });
    return page;
  }

  // Gives an empty string when the tile or its line is absent, so a missing tile shows up as a
  // failed comparison and not as a crash.
  QString tileLine(const QString& game) const {
    auto* tile = page->findChild<QWidget*>("mm_tile_" + game);
    auto* line = tile ? tile->findChild<QLabel*>("mm_tile_line") : nullptr;
    return line ? line->text() : QString();
  }
  // Null when the game has no tile; callers use it only for games they expect to be shown.
  QPushButton* playButton(const QString& game) const {
    auto* tile = page->findChild<QWidget*>("mm_tile_" + game);
    return tile ? tile->findChild<QPushButton*>("mm_play") : nullptr;
  }
  // The window owns the page as its child, so this is a QPointer: it becomes null whenever the
  // page is deleted, and a later delete does nothing.
  QPointer<MatchmakingPage> page;
};

TEST_F(MatchmakingPageTest, TilesFollowTheCatalogueForGamesWithAPage) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/play"));
  // Held in an optional so that reset() can end the guard halfway through the test and bring the
  // pool page back.
  std::optional<WithoutRoomPage> noPool(std::in_place, QStringLiteral("pool"));
  ASSERT_NE(open(), nullptr);
  // Catalogue order; pool has no page here, "nogame" is no catalogue game.
  EXPECT_EQ(page->shownGames(), QStringList({"poker", "tictactoe", "connect4", "chess"}));
  const QString players = L10n::t("mm_players");
  EXPECT_EQ(tileLine("tictactoe"), "2 " + players);
  // The maximum of 4.7 is cut to 4, and a range is written with an en dash. Equal limits, as for
  // chess, give one number, and tictactoe without limits also reads 2.
  EXPECT_EQ(tileLine("connect4"), QString("2") + QChar(0x2013) + "4 " + players);
  EXPECT_EQ(tileLine("chess"), "2 " + players);
  EXPECT_FALSE(page->hasResume());
  // With its page back, pool leads the catalogue.
  noPool.reset();
  // The first page has already chosen its tiles, so a new one is opened to see the change.
  delete page;
  ASSERT_NE(open(), nullptr);
  // The order cannot come from the reply: a QJsonObject keeps its keys sorted, which would put
  // chess first and pool near the end.
  EXPECT_EQ(page->shownGames(), QStringList({"pool", "poker", "tictactoe", "connect4", "chess"}));
}

TEST_F(MatchmakingPageTest, AFailedOrEmptyGamesReplyShowsRetryWhichLoadsAgain) {
  struct Case {
    const char* name;
    FakeReply reply;
  };
  // Three ways to have no usable games: a good reply with none in it, an error whose body is not
  // JSON, and valid JSON with an array where the map should be. All of them must end in the same
  // retry card.
  const Case cases[] = {
      {"empty map", FakeReply::json(QJsonObject{{"games", QJsonObject{}}})},
      {"html 500", FakeReply::raw("<html>oops</html>", 500, "text/html")},
      {"not a map", FakeReply::json(QJsonObject{{"games", QJsonArray{1, 2}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/matchmaking/games", c.reply);
    // Does nothing in the first round, when no page exists yet; later it removes the page of the
    // previous case.
    delete page;
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(page->loadFailed());
    auto* retry = page->findChild<QPushButton*>("mm_retry");
    ASSERT_NE(retry, nullptr);
    // The count runs on through all cases, so the retry is measured from here. The repeated
    // request gets the same bad reply, so the sign of success is one more request and a finished
    // load, not a list of games.
    const int before = service.count("GET", "/matchmaking/games");
    retry->click();
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/matchmaking/games") == before + 1 && !page->loading(); }));
  }
}

TEST_F(MatchmakingPageTest, TheResumeCardNeedsAMadeMatchWithEverythingToEnterIt) {
  struct Case {
    const char* name;
    QJsonObject status;
    int code;
    bool card;
  };
  // Each refused case differs from the good one in a single point, so a failure names the
  // condition that was missed. This one lacks only the address of the voice room.
  QJsonObject noUrl = mmCredentials("chess");
  noUrl.remove("url");
  QJsonObject queued = mmCredentials("chess");
  // The credentials are complete, yet the state says the match is not made, and that alone must
  // keep the card away.
  queued["state"] = "queued";
  const Case cases[] = {
      {"matched", mmCredentials("chess"), 200, true},
      {"queued", queued, 200, false},
      {"no url", noUrl, 200, false},
      {"game without a page", mmCredentials("pool"), 200, false},
      {"refused", mmCredentials("chess"), 500, false},
  };
  // Kept for the whole test, so the "pool" case has perfect credentials and fails only because
  // there is no page to open.
  const WithoutRoomPage noPool(QStringLiteral("pool"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/matchmaking/status", FakeReply::json(c.status, c.code));
    delete page;
    ASSERT_NE(open(), nullptr);
    // The status request can still be running when open() returns. Without this wait the cases
    // that expect no card would pass before the reply was even read.
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    EXPECT_EQ(page->hasResume(), c.card);
    // The page's own answer and the widget on screen must agree.
    EXPECT_EQ(page->findChild<QWidget*>("mm_resume_card") != nullptr, c.card);
  }
}

TEST_F(MatchmakingPageTest, InAMatchThePageNeverAsksForOneToResume) {
  // This reply would bring up the resume card if the page asked for it, so a stray request could
  // not go unnoticed.
  service.on("GET", "/matchmaking/status", FakeReply::json(mmCredentials("chess")));
  // Must come before open(), because the page decides while loading whether to ask.
  await(VoiceSession::instance().joinMatch("mm:5", "", "loopback://media/mm:5", "mt", false, "ann"));
  ASSERT_NE(open(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(service.count("GET", "/matchmaking/status"), 0);
  EXPECT_FALSE(page->hasResume());
}

TEST_F(MatchmakingPageTest, PlayAsksTheNoticeOnceQueuesEntersTheMatchAndLeavesOnce) {
  // The queue answers at once with full credentials, so the flow goes from the click to the match
  // without a waiting phase.
  service.on("POST", "/matchmaking/queue", FakeReply::json(mmCredentials("chess")));
  ASSERT_NE(open(), nullptr);
  // Declining the notice sends nothing.
  playButton("chess")->click();
  ASSERT_TRUE(answerMmDialog("mmAgeDialog", QDialog::Rejected));
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 0);
  EXPECT_EQ(service.count("POST", "/matchmaking/age-confirm"), 0);
  EXPECT_FALSE(AppSettings::mmAdultConfirmed);

  // Declining was not remembered, so the same button brings the notice up again.
  playButton("chess")->click();
  ASSERT_TRUE(answerMmDialog("mmAgeDialog", QDialog::Accepted));
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  EXPECT_TRUE(AppSettings::mmAdultConfirmed);
  EXPECT_EQ(service.count("POST", "/matchmaking/age-confirm"), 1);
  EXPECT_EQ(service.last("POST", "/matchmaking/queue")->jsonObject().value("game"), "chess");
  // The key stays set while the match is open and not only during the search, which keeps the
  // other tiles disabled until the match is left.
  EXPECT_EQ(page->searchingKey(), "chess");
  EXPECT_FALSE(playButton("tictactoe")->isEnabled());
  // The match page over everything, in the match's room and voice.
  auto* game = layerPage<BoardGamePage>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->channel(), "mm:7");
  EXPECT_TRUE(VoiceSession::instance().inMatch());
  // Voice and the game page must be in the same room, the "mm:7" named by the queue's reply.
  EXPECT_EQ(VoiceSession::instance().channelId(), "mm:7");

  layer()->close();
  ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  // One more pass of the event loop gives a second leave request the chance to appear before the
  // count is checked.
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 1);
  EXPECT_FALSE(VoiceSession::instance().inMatch());
  EXPECT_TRUE(playButton("tictactoe")->isEnabled());

  // Accepted once: the next play goes straight to the queue.
  playButton("tictactoe")->click();
  ASSERT_TRUE(spinUntil([&] { return layer() != nullptr; }));
  // No dialog is answered on this play; if the notice came up again, the layer would never open
  // and the wait above would fail.
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 2);
  layer()->close();
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 2; }));
}

TEST_F(MatchmakingPageTest, AQueueCutOffOrLostLeavesOnceAndSaysSo) {
  // Consent is set directly, so the click goes to the queue without the notice.
  AppSettings::mmAdultConfirmed = true;
  struct Case {
    const char* name;
    FakeReply reply;
    int leaves;
  };
  // With a dropped connection the client cannot know whether the server queued it, so it sends one
  // leave to be sure. A 503 is a clear refusal and needs none. The third reply lacks the token
  // needed to join, and no leave is expected for it either.
  const Case cases[] = {
      {"lost", FakeReply::dropped(), 1},
      {"refused", FakeReply::error("busy", 503), 0},
      {"no token", FakeReply::json(QJsonObject{{"room", "mm:7"}, {"url", "loopback://media/mm:7"}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/matchmaking/queue", c.reply);
    delete page;
    ASSERT_NE(open(), nullptr);
    // Requests add up over the cases, so only the difference from this point belongs to the
    // current one.
    const int leavesBefore = service.count("POST", "/matchmaking/leave");
    playButton("chess")->click();
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/queue") > 0 && page->searchingKey().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(layer(), nullptr);
    // Waits until the client has no request open, so that a leave still on its way is counted,
    // including one that should not have been sent.
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    EXPECT_EQ(service.count("POST", "/matchmaking/leave") - leavesBefore, c.leaves);
    bool said = false;
    for (QLabel* snack : window.findChildren<QLabel*>("snackText")) said |= snack->text() == L10n::t("mm_error");
    EXPECT_TRUE(said) << "no mm_error message";
  }
}

// Request counts are running totals across the three refusals: the first two add one each, and the
// age refusal adds two.
TEST_F(MatchmakingPageTest, RefusalsAreExplainedByTheirDialogAndALateConsentRepeatsOnce) {
  AppSettings::mmAdultConfirmed = true;
  ASSERT_NE(open(), nullptr);
  service.on("POST", "/matchmaking/queue",
             FakeReply::json(QJsonObject{{"error", "mm_restricted"}, {"until", 1'900'000'000'000.0}}, 403));
  playButton("chess")->click();
  ASSERT_TRUE(answerMmDialog("mmRestrictedDialog", QDialog::Accepted));
  ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
  // A restriction is final for this click: closing the dialog must not send the request again.
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 1);

  service.on("POST", "/matchmaking/queue", FakeReply::error("email_unverified", 403));
  playButton("chess")->click();
  ASSERT_TRUE(answerMmDialog("mmEmailDialog", QDialog::Accepted));
  ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 2);

  // Another account on a consenting installation: the forced notice, then
  // the request once more; a second refusal goes back unchanged.
  service.on("POST", "/matchmaking/queue", FakeReply::error("age_gate", 403));
  playButton("chess")->click();
  // The notice appears although consent is already stored on this installation, because the
  // server's refusal outweighs the local flag.
  ASSERT_TRUE(answerMmDialog("mmAgeDialog", QDialog::Accepted));
  ASSERT_TRUE(spinUntil([&] { return page->searchingKey().isEmpty(); }));
  // Two earlier requests, this one and its single repeat make four. The repeat is refused as well,
  // and a fifth would mean the page keeps asking.
  EXPECT_EQ(service.count("POST", "/matchmaking/queue"), 4);
  // Consent was set by hand at the start, so the only confirmation sent comes from this notice.
  EXPECT_EQ(service.count("POST", "/matchmaking/age-confirm"), 1);
  EXPECT_EQ(layer(), nullptr);
}

TEST_F(MatchmakingPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/matchmaking/status", FakeReply::json(mmCredentials("chess")));
  QStringList paths;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    // The page is built here and not through open(), because the picture needs it inside the given
    // host. Storing it in page lets the last callback wait for the resume card before the picture
    // is taken.
    paths += saveShots({QStringLiteral("matchmaking_page"),
                        [&](QWidget* host) {
                          router->push("/play");
                          QWidget* built = registry.buildPage(router->current());
                          built->setParent(host);
                          page = qobject_cast<MatchmakingPage*>(built);
                          return built;
                        },
                        {size},
                        [&] { spinUntil([&] { return page && page->hasResume(); }); }});
  }
  // Replaces the reply for pages built from here on; an empty map is enough to show the failure
  // card.
  service.on("GET", "/matchmaking/games", FakeReply::json(QJsonObject{{"games", QJsonObject{}}}));
  paths += saveShots({QStringLiteral("matchmaking_failed"),
                      [&](QWidget* host) {
                        router->push("/play");
                        QWidget* built = registry.buildPage(router->current());
                        built->setParent(host);
                        page = qobject_cast<MatchmakingPage*>(built);
                        return built;
                      },
                      {QSize(820, 560)},
                      [&] { spinUntil([&] { return page && !page->loading(); }); }});
  // The notice and the two refusal dialogs, each as its own window.
  const auto dialogShot = [&](const QString& name, const char* dialog, const std::function<void(QWidget*)>& open) {
    return saveShots({name,
                      [&, dialog](QWidget* host) -> QWidget* {
                        open(host);
                        spinUntil([dialog] { return shownMmDialog(dialog) != nullptr; });
                        return shownMmDialog(dialog);
                      },
                      {},
                      {}});
  };
  paths += dialogShot("mm_age_dialog", "mmAgeDialog",
                      [](QWidget* host) { ignoreErrors([](QPointer<QWidget> h) -> QCoro::Task<> {
                          // The gate yields a bool, so a small coroutine awaits it and drops the
                          // answer. The host pointer is passed as a parameter to stay valid in the
                          // coroutine's frame after the lambda is gone.
                          QCoro::Task<bool> gate = ensureMatchAgeGate(h, true);
                          co_await std::move(gate);
                        }(QPointer<QWidget>(host))); });
  paths += dialogShot("mm_restricted_dialog", "mmRestrictedDialog", [](QWidget* host) {
    ignoreErrors(showMmRestricted(QPointer<QWidget>(host), QVariant(1'900'000'000'000.0)));
  });
  paths += dialogShot("mm_email_dialog", "mmEmailDialog",
                      [](QWidget* host) { ignoreErrors(showMmEmailUnverified(QPointer<QWidget>(host))); });
  // Two sizes of the page, one failure card and three dialogs make six.
  expectShots(paths, 6);
}

}  // namespace
