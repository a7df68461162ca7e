// The caravan page against the stand-in caravan service: the lobby, the
// play HUD, the task dialog, the meeting and the result, clicked as a user
// does. With TAVRUNE_SHOTS_DIR set it saves pictures of each screen.
#include "features/games/caravan/presentation/caravan_page.h"

#include "core/app_kernel/l10n.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/caravan_game.h"
#include "features/games/caravan/presentation/caravan_hud.h"
#include "features/games/caravan/presentation/caravan_meeting_views.h"
#include "features/games/caravan/presentation/caravan_play_layout.h"
#include "features/games/caravan/presentation/caravan_task_dialog.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "shared/game_engine/game_engine_view.h"
#include "shared/theme/theme.h"
#include "support/caravan_room.h"
#include "support/colour_contrast.h"
#include "support/game_page_fixture.h"
#include "support/test_async.h"
#include "support/user_click.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

namespace tavrune {
namespace {

using testing::CaravanRoomRules;
using testing::GameServer;
using testing::spinUntil;

// Runs the whole page against an in-process room: clicks and keys go into the widgets, the
// controllers send frames to the server, and its snapshots come back to every client. The tests
// look at both ends, the visible widgets and the frames and rules the room holds. Ann is the
// viewer on the page, while bob, cem and dan are bare controllers, and bob is the traitor in every
// game. Room, clients and dialogs share one virtual clock, so waits poll while moving it. Token,
// language, theme and layout direction are global, so tests that change them usually set them
// back.
const QString kPageRoom = QStringLiteral("vc-caravan-page");

// The other players have to be in the room before the page opens, which makes the page's link the
// newest one, and each client needs its token when it connects. Most tests begin by waiting for
// all four to have joined.
class CaravanPageTest : public testing::GamePageTest<CaravanPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    server.setStateFrame(QStringLiteral("snap"), 66);
    myVoice = signUp(server, QStringLiteral("tok-ann"), QStringLiteral("ann"));
    // The page takes its token from this global store, while the bare controllers are given theirs
    // directly.
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-ann"));
    for (const char* n : {"bob", "cem", "dan"}) {
      const QString name = QString::fromLatin1(n);
      voices.push_back(signUp(server, QStringLiteral("tok-") + name, name));
      others.push_back(startedPlayer<CaravanController>(*voices.back(), kPageRoom, QStringLiteral("tok-") + name));
    }
    page = new CaravanPage(*myVoice, kPageRoom, window());
    page->resize(window()->size());
    page->show();
  }
  // The controllers were built on references to the voice sessions, so they are cleared before
  // them.
  void dropPlayers() override {
    others.clear();
    voices.clear();
  }
  // Each poll moves the clock by 10 ms, so timers on both sides keep running. A wait therefore
  // costs game time, and cooldowns and countdowns go on during it.
  bool until(const std::function<bool()>& done) {
    return spinUntil([&] {
      clock().advance(10);
      return done();
    });
  }
  CaravanController& me() { return page->controller(); }
  // The cast holds because the server's factory below makes this type for its rooms. The page's
  // room has to exist by the time this is called.
  CaravanRoomRules& rules() { return *static_cast<CaravanRoomRules*>(server.rules(kPageRoom)); }
  // Moves the player in the room and in the client together. With only one of them moved, the two
  // would disagree about where the player stands until the next exchange.
  void placeMe(CvVec at) {
    rules().placeForTest(QStringLiteral("ann"), at);
    me().myPos = at;
  }
  void shot(const char* name) {
    const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    settle();
    page->grab().save(dir + QStringLiteral("/caravan_") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }
  // Another viewer's page, a window of its own at `size`, signed in as them.
  std::unique_ptr<CaravanPage> pageOf(const QString& viewer, VoiceSession& voice, QSize size) {
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-") + viewer);
    auto shown = std::make_unique<CaravanPage>(voice, kPageRoom);
    shown->resize(size);
    shown->show();
    return shown;
  }
  // Stands the own player at its first task; the station's id.
  QString standAtOwnTask() {
    const QString station = me().myTasks().first();
    for (const CvStation& s : CaravanMap::stations()) {
      if (s.id == station) placeMe(s.pos);
    }
    EXPECT_TRUE(until([&] { return me().taskHere() == station; }));
    return station;
  }
  // Opens the first task with its key; null when no dialog opened.
  CaravanTaskDialog* openOwnTask() {
    standAtOwnTask();
    page->onActionKey(QStringLiteral("use"));
    // Looked up from the window, because the dialog covers the whole window and is not part of the
    // page.
    return page->window()->findChild<CaravanTaskDialog*>();
  }
  // Expects a lobby with four joined players. A failed ASSERT leaves only this helper and not the
  // calling test, which then goes on without a game, so the first failure reported is the one to
  // read.
  void startGame() {
    ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
    ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvStart")));
    // The room counts down its start on the virtual clock: run it out at
    // once rather than in small steps.
    ASSERT_TRUE(until([&] { return me().view().startInMs > 0 || me().inPlay(); }));
    clock().advance(CaravanRoomRules::kStartDelayMs);
    ASSERT_TRUE(until([&] { return me().inPlay(); }));
    settle();
  }

  // The name list given to the rules fixes the roles: bob becomes the traitor and everyone else is
  // crew, so tests can count on who may kill, vent and sabotage.
  GameServer server{service, QStringLiteral("caravan"), [](const testing::GameRoomEnv& env) {
                      return std::make_unique<CaravanRoomRules>(env, 0, QStringList{"bob"});
                    }};
  std::unique_ptr<VoiceSession> myVoice;
  std::vector<std::unique_ptr<VoiceSession>> voices;
  std::vector<std::unique_ptr<CaravanController>> others;
};

// Every pair of controls over the world that lie on each other, any control
// that leaves the page, and any action button on the middle of the page
// (where the own avatar stands), as readable lines.
QStringList caravanCollisions(CaravanPage& page) {
  QList<std::pair<QString, QRect>> parts;
  for (QWidget* w : page.findChildren<QWidget*>()) {
    const QString name = w->objectName();
    const bool control = name == QLatin1String("cvClose") || name == QLatin1String("cvNewGame") ||
                         name == QLatin1String("cvTaskPanel") || name == QLatin1String("cvRoleChip") ||
                         name == QLatin1String("cvSabotageChip") || name == QLatin1String("cvGhostNote") ||
                         name == QLatin1String("cvJoystick") || name == QLatin1String("cvMapButton") ||
                         name.startsWith(QLatin1String("cvAct_")) || name.startsWith(QLatin1String("gameChip"));
    // Asks whether the control would show if the page did, so hidden controls and ones in hidden
    // layers drop out.
    if (!control || !w->isVisibleTo(&page) || w->size().isEmpty()) continue;
    parts.append({name, QRect(w->mapTo(&page, QPoint(0, 0)), w->size())});
  }
  QStringList out;
  // The HUD shows, and takes the pointer, only within its mask.
  auto* hud = page.findChild<QWidget*>(QStringLiteral("cvHud"));
  for (const auto& [name, r] : parts) {
    // An empty mask means that the widget has none. Only the centre of a control is tested, so one
    // partly cut by the mask still passes.
    if (hud && hud->isVisible() && hud->isAncestorOf(page.findChild<QWidget*>(name)) && !hud->mask().isEmpty() &&
        !hud->mask().contains(hud->mapFrom(&page, r.center()))) {
      out.append(name + QStringLiteral(" is masked out"));
    }
  }
  // The texts and buttons of the lobby, the meeting and the result, outside
  // their scrolling parts, at their full height and inside their layer.
  for (const char* layerName : {"cvLobby", "cvMeeting", "cvResult"}) {
    auto* layer = page.findChild<QWidget*>(QString::fromLatin1(layerName));
    if (!layer || !layer->isVisibleTo(&page)) continue;
    for (QWidget* w : layer->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
      if (!w->isVisibleTo(&page) || w->size().isEmpty()) continue;
      bool scrolled = false;
      // Climbs from the widget to its layer. Anything inside a scroll area may rightly lie outside
      // the visible part, so its size and place are not judged.
      for (QWidget* up = w->parentWidget(); up && up != layer; up = up->parentWidget()) {
        scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up);
      }
      if (scrolled) continue;
      const QString name = QString::fromLatin1(layerName) + QLatin1Char('/') +
                           (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
      // A wrapped text needs a height that depends on its width, so its size hint alone would give
      // the wrong height to compare with.
      const int want = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
      if (w->height() < want) out.append(name + QStringLiteral(" squeezed"));
      if (!layer->rect().contains(QRect(w->mapTo(layer, QPoint(0, 0)), w->size()))) out.append(name + QStringLiteral(" cut by its layer"));
    }
  }
  // The camera keeps the own avatar in the middle, so this 40 x 40 square is kept free of action
  // buttons.
  const QRect middle(page.width() / 2 - 20, page.height() / 2 - 20, 40, 40);
  for (int i = 0; i < parts.size(); ++i) {
    const auto& [name, r] = parts.at(i);
    if (!page.rect().contains(r)) out.append(name + QStringLiteral(" leaves the page"));
    if (name.startsWith(QLatin1String("cvAct_")) && r.intersects(middle)) out.append(name + QStringLiteral(" on the avatar"));
    // Starting at i + 1 reports each pair once and never compares a control with itself.
    // Rectangles that only touch do not intersect.
    for (int j = i + 1; j < parts.size(); ++j) {
      if (r.intersects(parts.at(j).second)) out.append(name + QStringLiteral(" on ") + parts.at(j).first);
    }
  }
  return out;
}

TEST_F(CaravanPageTest, TheLobbyListsThePlayersAndStepsItsOwnSettings) {
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  settle();
  EXPECT_EQ(textOf("cvRosterHeading"), QStringLiteral("Players (4/10)"));
  EXPECT_EQ(in<QPushButton>("cvJoin")->text(), QStringLiteral("Leave"));
  EXPECT_TRUE(in<QPushButton>("cvStart")->isEnabled());
  EXPECT_FALSE(in<QLabel>("cvNeedPlayers")->isVisible());
  struct Step {
    const char* button;
    int presses;
    const char* value;
    const char* shows;
  };
  // The rows run in order, each starting from what the last one left. More presses than a setting
  // has steps show that it stops at its end: five presses up from Auto stop at 3, and five down
  // return to Auto.
  const Step steps[] = {
      {"cvMore_impostors", 5, "cvValue_impostors", "3"},  {"cvLess_impostors", 5, "cvValue_impostors", "Auto"},
      {"cvLess_cooldown", 5, "cvValue_cooldown", "10s"},  {"cvMore_cooldown", 20, "cvValue_cooldown", "60s"},
      {"cvMore_tasks", 9, "cvValue_tasks", "6"},          {"cvLess_meeting", 9, "cvValue_meeting", "30s"},
      {"cvMore_map", 1, "cvValue_map", "Pazar"},          {"cvLess_map", 1, "cvValue_map", "Kamp"},
  };
  for (const Step& s : steps) {
    // A user's click lands only on what can be seen, so the button is scrolled into view first.
    in<QScrollArea>("cvLobbyScroll")->ensureWidgetVisible(in<QWidget>(s.button));
    settle();
    for (int i = 0; i < s.presses; ++i) ASSERT_TRUE(testing::clickAsUser(in<QWidget>(s.button))) << s.button;
    settle();
    EXPECT_EQ(textOf(s.value), QString::fromLatin1(s.shows)) << s.button;
  }
  // The steppers change only the settings of this client's lobby. They reach the room when this
  // client starts the game.
  EXPECT_EQ(others.front()->lobbyConfig(), CaravanConfig{}) << "another client's lobby is its own";
  shot("lobby");
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvJoin")));
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 3; }));
  settle();
  EXPECT_EQ(in<QPushButton>("cvJoin")->text(), QStringLiteral("Join"));
  // Three joined start a game, also for a user who has not joined; two do not.
  EXPECT_TRUE(in<QPushButton>("cvStart")->isEnabled());
  // Ann has already left, so bob's leaving brings the count from three to two, one below what a
  // start needs.
  others.front()->leaveLobby();
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 2; }));
  settle();
  EXPECT_FALSE(in<QPushButton>("cvStart")->isEnabled());
  EXPECT_TRUE(in<QLabel>("cvNeedPlayers")->isVisible());
  EXPECT_EQ(textOf("cvRosterHeading"), QStringLiteral("Players (2/10)"));
  // The room's count to the start, in whole seconds rounded up (this room
  // takes the start from a joined player only).
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvJoin")));
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 3; }));
  settle();
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvStart")));
  ASSERT_TRUE(until([&] { return me().view().startInMs > 0; }));
  settle();
  EXPECT_TRUE(in<QLabel>("cvStartingIn")->isVisible());
  // Adding 999 before dividing rounds up, so 2001 ms shows as 3 s and the count does not reach
  // zero while time is left.
  EXPECT_EQ(textOf("cvStartingIn"), L10n::t(QStringLiteral("mm_starting_in")) +
                                        QStringLiteral(": %1s").arg((me().view().startInMs + 999) / 1000));
}

TEST(CaravanMeetingTexts, CountdownsRoundUpWithinTheirRangeAndAnEjectionNamesTheRoleOnlyWhenShown) {
  const struct {
    // The texts are worked out from an end time and a current time, here 1'000'000. 41'200 ms
    // rounds up to 42 s, a time already past shows 0 s, and 5'000'000 ms is capped at 999 s.
    qint64 left;
    const char* shows;
  } countdowns[] = {{41'200, "42 s"}, {1, "1 s"}, {1'000, "1 s"}, {0, "0 s"}, {-5'000, "0 s"}, {5'000'000, "999 s"}};
  for (const auto& c : countdowns) {
    EXPECT_EQ(caravanCountdownText(1'000'000 + c.left, 1'000'000), QString::fromLatin1(c.shows)) << c.left;
  }
  const struct {
    const char* who;
    const char* role;
    QString shows;
  } ejects[] = {
      {"", "traitor", L10n::t(QStringLiteral("cv_no_ejection"))},
      {"ada", "traitor", QStringLiteral("ada ") + L10n::t(QStringLiteral("cv_eject_was"))},
      {"ada", "crew", QStringLiteral("ada ") + L10n::t(QStringLiteral("cv_eject_not"))},
      {"ada", "", QStringLiteral("ada ") + L10n::t(QStringLiteral("cv_ejected_suffix"))},
  };
  for (const auto& e : ejects) {
    EXPECT_EQ(caravanEjectText(QString::fromLatin1(e.who), QString::fromLatin1(e.role)), e.shows) << e.who << "/" << e.role;
  }
}

TEST_F(CaravanPageTest, AClosedRoomShowsOnlyTheErrorViewAndRetryBringsTheLayersBack) {
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  settle();
  // The page's is the latest link.
  ASSERT_TRUE(server.closeWith(4003));
  ASSERT_TRUE(until([&] { return me().hasError(); }));
  settle();
  ASSERT_NE(in<QWidget>("cvError"), nullptr);
  EXPECT_TRUE(in<QWidget>("cvError")->isVisible());
  EXPECT_EQ(textOf("gameErrorMessage"), L10n::t(QStringLiteral("error_occurred")));
  for (const char* layer : {"cvClose", "cvLobby", "cvPresence", "cvNewGame"}) {
    EXPECT_FALSE(in<QWidget>(layer)->isVisible()) << layer << " shows beside the error";
  }
  ASSERT_TRUE(testing::clickAsUser(in<QWidget>("gameErrorRetry")));
  settle();
  EXPECT_FALSE(me().hasError());
  // Checked before any wait for the server: retry has to show the layers again by itself and not
  // with the next snapshot.
  EXPECT_TRUE(in<QWidget>("cvLobby")->isVisible()) << "retry did not bring the lobby back at once";
  EXPECT_TRUE(in<QWidget>("cvClose")->isVisible());
  // Four joins came from the three other players and the page, so the fifth is the one retry sent.
  ASSERT_TRUE(until([&] { return server.count(QStringLiteral("join")) >= 5; })) << "retry did not join again";
}

TEST_F(CaravanPageTest, TheLobbySwitchesHaveAKnobThatMovesWithTheirValue) {
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  settle();
  for (const char* name : {"cvToggle_confirm", "cvToggle_anonymous"}) {
    auto* toggle = in<QAbstractButton>(name);
    ASSERT_NE(toggle, nullptr) << name;
    in<QScrollArea>("cvLobbyScroll")->ensureWidgetVisible(toggle);
    settle();
    // Samples the middle row at a quarter and at three quarters of the width. Off gives a white
    // left point and on a white right point, so a knob that is not drawn, or stands still, fails
    // one of the comparisons.
    const auto knobAt = [&] {
      const QImage shown = toggle->grab().toImage();
      const int y = shown.height() / 2;
      const auto white = [&](int x) { return shown.pixelColor(x, y).lightness() > 230; };
      return std::pair{white(shown.width() / 4), white(shown.width() * 3 / 4)};
    };
    const bool was = toggle->isChecked();
    EXPECT_EQ(knobAt(), (std::pair{!was, was})) << name << ": no knob where the value puts it";
    ASSERT_TRUE(testing::clickAsUser(toggle)) << name;
    settle();
    EXPECT_EQ(toggle->isChecked(), !was) << name;
    EXPECT_EQ(knobAt(), (std::pair{was, !was})) << name << ": the knob did not move";
  }
  // Confirming ejections starts switched on and anonymous votes switched off, so one click on each
  // turns them round. This shows that the switches reach the settings and not only the picture.
  EXPECT_FALSE(me().lobbyConfig().confirmEjects);
  EXPECT_TRUE(me().lobbyConfig().anonymousVotes);
}

TEST_F(CaravanPageTest, TheWatchChipsCountReadsOnTheDarkRoomInBothThemes) {
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  for (const bool dark : {true, false}) {
    applyTheme(brandTheme(dark));
    settle();
    auto* chip = page->findChild<QToolButton*>("gameChipPlaying");
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isVisible());
    const QImage shown = page->grab().toImage();
    // The count stands right of the icon.
    const QRect pill(chip->mapTo(page.data(), QPoint(0, 0)), chip->size());
    // Takes the right half of the pill, drawn in by a few pixels, so that neither the icon nor the
    // rounded border counts as ink.
    const QRect count(pill.center().x(), pill.top() + 4, pill.width() / 2 - 6, pill.height() - 8);
    // 4.5 to 1 is the WCAG AA contrast for normal text.
    EXPECT_GE(testing::inkContrastIn(shown, count), 4.5) << (dark ? "dark" : "light");
  }
  applyTheme(brandTheme(true));
}

TEST_F(CaravanPageTest, ACrewMemberFinishesATaskButOneWonThenDismissedDoesNotCount) {
  startGame();
  // The start button was clicked a moment ago and is now hidden. If it still had the focus, the
  // walking keys would go nowhere.
  EXPECT_EQ(page->window()->focusWidget(), &page->world()) << "the start button kept the keys";
  EXPECT_TRUE(in<QWidget>("cvHud")->isVisible());
  EXPECT_EQ(textOf("cvRoleChip"), QStringLiteral("Crew"));
  EXPECT_FALSE(in<QPushButton>("cvAct_kill")->isVisible());
  shot("hud_crew");
  const QString station = standAtOwnTask();
  // The same key opens the map and closes it again, and the player's place at the station is not
  // lost by it.
  page->onActionKey(QStringLiteral("map"));
  settle();
  shot("map");
  page->onActionKey(QStringLiteral("map"));
  settle();
  ASSERT_TRUE(until([&] { return in<QPushButton>("cvAct_use")->isEnabled(); }));
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvAct_use")));
  QPointer<CaravanTaskDialog> dialog = page->window()->findChild<CaravanTaskDialog*>();
  ASSERT_TRUE(dialog);
  clock().advance(CaravanTaskDialog::kFadeDoneMs);
  EXPECT_FALSE(textOf("cvTaskTitle").isEmpty());
  shot("task_dialog");
  // Marks the game as won, but the task counts only if the dialog then closes by itself. The tap
  // during that wait turns the win into a dismissal, so no task frame may reach the server.
  dialog->complete();
  // A tap on the barrier while "completed" shows: the player left it.
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
  clock().advance(CaravanTaskDialog::kCloseAfterWinMs);
  settle();
  ASSERT_FALSE(dialog);
  EXPECT_FALSE(me().doneLocal().contains(station)) << "a dismissed task counted";
  EXPECT_EQ(server.count(QStringLiteral("task")), 0);
  // Played again and left to close by itself, it counts.
  page->onActionKey(QStringLiteral("use"));
  dialog = page->window()->findChild<CaravanTaskDialog*>();
  ASSERT_TRUE(dialog) << "the task is no longer offered";
  clock().advance(CaravanTaskDialog::kFadeDoneMs);
  dialog->complete();
  ASSERT_TRUE(until([&] { return server.count(QStringLiteral("task")) == 1; }));
  // The client marks the station as done on its own; the room's tasksDone below follows once it
  // has taken in the frame.
  EXPECT_TRUE(me().doneLocal().contains(station));
  ASSERT_TRUE(until([&] { return me().view().tasksDone == 1; }));
}

TEST_F(CaravanPageTest, TheLayersStackAsThePageDrawsThemAndTheTopControlsStayInReachInPlay) {
  startGame();
  // Opens the map and closes it, so its layer has been used before the order is read.
  page->onActionKey(QStringLiteral("map"));
  page->onActionKey(QStringLiteral("map"));
  settle();
  const QStringList order{"cvVignette", "cvClose", "cvNewGame", "cvPresence", "cvBanner", "cvHud", "cvMinimap",
                          "cvMeeting", "cvEject", "cvLobby", "cvResult"};
  QStringList stacked;
  // Qt keeps sibling widgets in stacking order, the last child on top, so the list of children
  // read from start to end is the drawing order from bottom to top.
  for (QObject* child : page->children()) {
    if (order.contains(child->objectName())) stacked.append(child->objectName());
  }
  EXPECT_EQ(stacked, order);
  // The HUD lies over the whole page, but a click on the new-game button
  // goes to the button.
  ASSERT_TRUE(in<QWidget>("cvHud")->isVisible());
  ASSERT_TRUE(testing::clickAsUser(in<QToolButton>("cvNewGame")));
  auto* ask = page->window()->findChild<QDialog*>(QStringLiteral("gameResetDialog"));
  ASSERT_NE(ask, nullptr) << "the new-game button did not ask";
  EXPECT_TRUE(ask->isVisible());
  // Cancelling must leave the running game alone; only a confirmed question may reset it.
  ASSERT_TRUE(testing::clickAsUser(ask->findChild<QPushButton*>(QStringLiteral("gameResetCancel"))));
  settle();
  EXPECT_TRUE(me().inPlay());
}

TEST_F(CaravanPageTest, TheTaskDialogClosesWithItsPageAndItsWinGoesNowhere) {
  startGame();
  QPointer<CaravanTaskDialog> dialog = openOwnTask();
  ASSERT_TRUE(dialog);
  dialog->complete();
  // Deletes the page while the won dialog waits to close by itself, the moment at which a late
  // callback would reach a page that no longer exists.
  delete page.data();
  settle();
  EXPECT_FALSE(dialog) << "the dialog went with its page";
  // Twice the closing delay, so a timer left running would have fired by now and sent its task
  // frame.
  clock().advance(CaravanTaskDialog::kCloseAfterWinMs * 2);
  settle();
  EXPECT_EQ(server.count(QStringLiteral("task")), 0);
}

// Whole rounds of play, a suite of their own so neither runs long.
class CaravanPagePlay : public CaravanPageTest {};

// Ann, cem and dan vote for bob and bob skips, so he goes by three votes to one. He was the only
// traitor, and so the crew wins at once and the game moves on to its result.
TEST_F(CaravanPagePlay, AMeetingVotesAndTheResultNamesEveryRole) {
  startGame();
  CaravanController& bob = *others.at(0);
  CaravanController& cem = *others.at(1);
  placeMe({1200, 1000});
  ASSERT_TRUE(until([&] { return me().canEmergency(); }));
  ASSERT_TRUE(until([&] { return in<QPushButton>("cvAct_emergency")->isEnabled(); }));
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvAct_emergency")));
  ASSERT_TRUE(until([&] { return in<QWidget>("cvMeeting") && in<QWidget>("cvMeeting")->isVisible(); }));
  settle();
  QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("cvVoteCard"));
  ASSERT_EQ(cards.size(), 4);
  shot("meeting");
  QPushButton* bobVote = nullptr;
  // The cards carry their player in a dynamic property, so the button is found by name and not by
  // the order of the cards.
  for (QWidget* card : cards) {
    if (card->property("name").toString() == QLatin1String("bob")) bobVote = card->findChild<QPushButton*>("cvVote");
  }
  ASSERT_TRUE(bobVote);
  ASSERT_TRUE(testing::clickAsUser(bobVote));
  cem.vote(QStringLiteral("bob"));
  // An empty name is a vote to skip.
  bob.vote(QString());
  ASSERT_TRUE(until([&] { return me().view().votes.size() == 3; }));
  settle();
  EXPECT_FALSE(in<QWidget>("cvSkip")->isVisible()) << "voted: no skip";
  // The fourth vote is the last one due, and the meeting ends without its clock running out.
  others.at(2)->vote(QStringLiteral("bob"));
  ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("end"); }));
  settle();
  EXPECT_EQ(textOf("cvWinner"), QStringLiteral("The crew won!"));
  const QList<QLabel*> lines = page->findChildren<QLabel*>(QStringLiteral("cvResultLine"));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines.last()->text().startsWith(QStringLiteral("bob"))) << "traitors after the crew";
  shot("result");
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvResultNewGame")));
  ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("lobby"); }));
}

// Its own suite: it opens a page for each viewer, direction and size.
class CaravanPageLayout : public CaravanPageTest {};

// Opens 24 pages: two languages, three viewers and four places. Each viewer has a different HUD,
// because ann is crew, bob is a traitor inside a vent and eve only watches.
TEST_F(CaravanPageLayout, NothingOverTheWorldLiesOnAnotherAtAnySizeInEitherDirection) {
  startGame();
  // Someone watches: the presence row shows two pills.
  voices.push_back(signUp(server, QStringLiteral("tok-eve"), QStringLiteral("eve")));
  others.push_back(startedPlayer<CaravanController>(*voices.back(), kPageRoom, QStringLiteral("tok-eve")));
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 5; }));
  CaravanController& bob = *others.at(0);
  const CvVec vent = CaravanMap::vents().first().pos;
  // Bob is moved in the room and in his own controller, and ventHere() is awaited because entering
  // works only from a vent in reach.
  rules().placeForTest(QStringLiteral("bob"), vent);
  bob.myPos = vent;
  ASSERT_TRUE(until([&] { return bob.ventHere().has_value(); }));
  bob.enterVent();
  struct Viewer {
    const char* name;
    VoiceSession* voice;
    int buttons;
  };
  // The last number is how many action buttons the viewer must see: three for the crew, seven for
  // the traitor in the vent, none for the watcher.
  const Viewer viewers[] = {{"ann", myVoice.get(), 3}, {"bob", voices.at(0).get(), 7}, {"eve", voices.back().get(), 0}};
  struct Place {
    QSize window;
    QRect page;
  };
  // A game in a voice room takes a part of its window.
  const Place places[] = {{{820, 560}, {350, 300, 470, 225}}, {{820, 560}, {0, 0, 820, 560}},
                          {{1400, 900}, {0, 0, 1400, 900}}, {{560, 440}, {0, 0, 560, 440}}};
  for (const char* lang : {"en", "ar"}) {
    L10n::setLang(QString::fromLatin1(lang));
    for (const Viewer& v : viewers) {
      for (const Place& at : places) {
        const std::string what = std::string(v.name) + " " + lang + " " + std::to_string(at.page.width()) + "x" +
                                 std::to_string(at.page.height());
        // The last page to close left the room: everyone is back in it.
        for (const auto& other : others) other->joinLobby();
        me().joinLobby();
        QWidget host;
        host.resize(at.window);
        SecureTokenStore::setCurrentToken(QStringLiteral("tok-") + QString::fromLatin1(v.name));
        // Belongs to the host, so it is deleted at the end of this turn, which also takes its
        // viewer out of the room.
        auto* shown = new CaravanPage(*v.voice, kPageRoom, &host);
        shown->setGeometry(at.page);
        host.show();
        // A fresh page starts without any state, so the check waits until the snapshot shows the
        // game and all five players. Bob's page must also know that he is in the vent, or it would
        // show a different set of buttons.
        ASSERT_TRUE(until([&] {
          return shown->controller().inPlay() && shown->controller().view().joined.size() == 5 &&
                 (v.buttons != 7 || shown->controller().vented());
        })) << what;
        // Has the controller notify its listeners right away, so the layout below shows the state
        // just awaited.
        shown->controller().notifyNow();
        settle();
        EXPECT_EQ(caravanCollisions(*shown).join(QStringLiteral("; ")).toStdString(), "") << what;
        if (const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR"); !dir.isEmpty()) {
          host.grab().save(QStringLiteral("%1/caravan_in_room_%2.png").arg(dir, QString::fromStdString(what).replace(' ', '_')));
        }
        int buttons = 0;
        for (QPushButton* b : shown->findChildren<QPushButton*>()) {
          if (b->objectName().startsWith(QLatin1String("cvAct_")) && b->isVisibleTo(shown)) ++buttons;
        }
        EXPECT_EQ(buttons, v.buttons) << what;
        // Pages less than 460 high use tighter margins. Of these places that holds for the heights
        // 225 and 440, where the role chip stands at 6 and not at 14.
        const bool shortPage = at.page.height() < 460;
        EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("cvRoleChip"))->y(), shortPage ? 6 : 14) << what;
        auto* watching = shown->findChild<QToolButton*>(QStringLiteral("gameChipWatching"));
        ASSERT_TRUE(watching && watching->isVisibleTo(shown)) << what;
      }
    }
  }
  L10n::setLang(QStringLiteral("en"));
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-ann"));
}

// Plays two rounds on one page, the second with both switches the other way round. Dan, a crew
// member, is voted out each time, so one traitor is left against two crew and play goes on with
// the ejection text showing.
TEST_F(CaravanPagePlay, VotesShowTheirCountsUnlessAnonymousAndAnEjectHidesTheRoleUnlessConfirmed) {
  struct Case {
    bool anonymous;
    bool confirm;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    const std::string what = c.anonymous ? "anonymous, unconfirmed" : "open, confirmed";
    // The second round gets here through the reset at the end of the first, so the lobby has to
    // come back before the switches can be clicked.
    ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("lobby") && me().view().joined.size() == 4; }));
    settle();
    for (const auto& [name, want] : {std::pair{"cvToggle_anonymous", c.anonymous}, std::pair{"cvToggle_confirm", c.confirm}}) {
      auto* toggle = in<QAbstractButton>(name);
      in<QScrollArea>("cvLobbyScroll")->ensureWidgetVisible(toggle);
      settle();
      // The switches keep their values from the last round, so they are clicked only when they
      // differ from what this case wants.
      if (toggle->isChecked() != want) ASSERT_TRUE(testing::clickAsUser(toggle)) << name;
    }
    startGame();
    // Read from the room's snapshot, which shows that the lobby's own setting went along with the
    // start.
    ASSERT_EQ(me().view().config.anonymousVotes, c.anonymous) << what;
    placeMe({1200, 1000});
    ASSERT_TRUE(until([&] { return me().canEmergency(); })) << what;
    me().emergency();
    ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("meeting"); })) << what;
    others.at(1)->vote(QStringLiteral("dan"));
    others.at(0)->vote(QStringLiteral("dan"));
    // Two of four votes are in, so the meeting is still open and the counts can be read before the
    // last votes close it.
    ASSERT_TRUE(until([&] { return me().view().votes.size() == 2; })) << what;
    settle();
    QStringList counts;
    for (QLabel* count : page->findChildren<QLabel*>(QStringLiteral("cvVoteCount"))) {
      // A count label may exist but be hidden, so only the visible ones are collected. In the open
      // case that is a single 2, on dan's card.
      if (count->isVisibleTo(page)) counts.append(count->text());
    }
    EXPECT_EQ(counts, c.anonymous ? QStringList{} : QStringList{QStringLiteral("2")}) << what;
    others.at(2)->vote(QString());
    me().vote(QStringLiteral("dan"));
    ASSERT_TRUE(until([&] { return me().ejectVisible() && me().inPlay(); })) << what;
    settle();
    const QString shown = textOf("cvEjectText");
    EXPECT_TRUE(shown.startsWith(QStringLiteral("dan "))) << what << ": " << shown.toStdString();
    EXPECT_EQ(shown, QStringLiteral("dan ") + L10n::t(c.confirm ? QStringLiteral("cv_eject_not")
                                                               : QStringLiteral("cv_ejected_suffix")))
        << what;
    // Without confirmation the client must not even hold the role, so it cannot show up elsewhere
    // on the page.
    EXPECT_EQ(me().ejectRole().isEmpty(), !c.confirm) << what;
    me().requestReset();
  }
}

TEST_F(CaravanPageTest, AMatchRoomPageHasNoNewGameButtonAndKeepsItsRoomsLobby) {
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  EXPECT_NE(in<QToolButton>("cvNewGame"), nullptr) << "a voice room's game offers a new game";
  QWidget host;
  host.resize(820, 560);
  // The page is told its kind of room by the room id alone; everything else is as for a voice
  // room.
  auto* match = new CaravanPage(*myVoice, QStringLiteral("mm:caravan-7"), &host);
  match->resize(host.size());
  host.show();
  ASSERT_TRUE(until([&] { return match->controller().view().joined.contains(QStringLiteral("ann")); }));
  settle();
  EXPECT_EQ(match->findChild<QToolButton*>(QStringLiteral("cvNewGame")), nullptr);
  // Ann is the only one here although four are in the other room, so the two rooms do not mix
  // their players.
  EXPECT_EQ(match->controller().view().joined.size(), 1) << "the match room is a room of its own";
  EXPECT_EQ(caravanCollisions(*match).join(QStringLiteral("; ")).toStdString(), "");
}

TEST_F(CaravanPagePlay, AKillBesideMeFlashesRedAndTheReactorCountsDownUntilFixedWithF) {
  // The shortest cooldown the lobby offers, so less of the clock runs.
  CaravanConfig quick = me().lobbyConfig();
  quick.killCooldownMs = 10'000;
  // Must come before the start, because the lobby settings are sent along with it.
  me().setLobbyConfig(quick);
  startGame();
  CaravanController& bob = *others.at(0);
  CaravanController& cem = *others.at(1);
  // Nobody can be killed until the cooldown has run out, so the clock is moved past it before the
  // three take their places.
  clock().advance(rules().config().killCooldownMs);
  placeMe({1000, 1300});
  // Cem stands 60 from bob and 50 from ann, while ann is 110 from bob. With a kill reach of 90,
  // bob can only target cem, and ann is close enough to see it happen.
  for (auto [who, c, at] : {std::tuple{"cem", &cem, CvVec{1050, 1300}}, std::tuple{"bob", &bob, CvVec{1110, 1300}}}) {
    rules().placeForTest(QString::fromLatin1(who), at);
    c->myPos = at;
  }
  // Sends the new places out at once, since bob's target is worked out from where his client
  // believes cem to be.
  server.broadcast(kPageRoom);
  ASSERT_TRUE(until([&] { return bob.killTarget() == QStringLiteral("cem"); }));
  bob.attemptKill(QStringLiteral("cem"));
  ASSERT_TRUE(until([&] { return in<QWidget>("cvVignette")->isVisible(); })) << "no red flash beside the kill";
  ASSERT_TRUE(until([&] { return in<QPushButton>("cvAct_report")->isEnabled(); })) << "the body cannot be reported";
  // The flash runs on a timer of its own and has to go out although the body is still lying there.
  clock().advance(CaravanController::kKillFlashMs);
  ASSERT_TRUE(until([&] { return !in<QWidget>("cvVignette")->isVisible(); }));

  bob.sabotage(QStringLiteral("reactor"));
  ASSERT_TRUE(until([&] { return in<QWidget>("cvSabotageChip")->isVisible() && in<QWidget>("cvAct_fix")->isVisible(); }));
  settle();
  EXPECT_EQ(textOf("cvBanner"), L10n::t(QStringLiteral("cv_banner_sabotage")));
  EXPECT_EQ(textOf("cvSabotageChip"), QStringLiteral("%1 s").arg(rules().config().sabotageFuseSec));
  // Two seconds on, the chip must show two less than the full fuse, so the time comes from the
  // clock and not from a counter of snapshots.
  clock().advance(2'000);
  ASSERT_TRUE(until([&] { return textOf("cvSabotageChip") == QStringLiteral("%1 s").arg(rules().config().sabotageFuseSec - 2); }));
  EXPECT_FALSE(in<QPushButton>("cvAct_fix")->isEnabled()) << "no panel within reach";
  // A point within reach of a reactor panel. The button was shown but disabled before, because the
  // sabotage is on but no panel was near.
  placeMe({120, 860});
  ASSERT_TRUE(until([&] { return in<QPushButton>("cvAct_fix")->isEnabled(); }));
  page->onActionKey(QStringLiteral("fix"));
  ASSERT_TRUE(until([&] { return !me().view().sabotageActive() && me().bannerKey() == QLatin1String("cv_banner_fixed"); }));
  settle();
  EXPECT_FALSE(in<QWidget>("cvSabotageChip")->isVisible());
  EXPECT_FALSE(in<QWidget>("cvAct_fix")->isVisible());
  EXPECT_EQ(me().view().phase, QStringLiteral("play")) << "the reactor burned down";
}

TEST_F(CaravanPageTest, TheTraitorSabotagesFromItsMenuAndHopsBetweenVentsWithItsButtons) {
  startGame();
  auto traitor = pageOf(QStringLiteral("bob"), *voices.at(0), QSize(1400, 900));
  CaravanController& t = traitor->controller();
  ASSERT_TRUE(until([&] { return t.inPlay() && t.amTraitor(); }));
  settle();
  // The menu is looked up from the window and counts only while visible, since a closed menu may
  // still exist as a widget.
  const auto menuOf = [](QWidget* w) -> QWidget* {
    auto* menu = w->window()->findChild<QWidget*>(QStringLiteral("cvSabotageMenu"));
    return menu && menu->isVisible() ? menu : nullptr;
  };
  // Goes through all frames the server has received and keeps the last with this op; when there is
  // none the object is empty and its values compare as empty strings.
  const auto lastOf = [&](const char* op) {
    QJsonObject last;
    for (const auto& f : server.frames()) {
      if (f.op() == QLatin1String(op)) last = f.json;
    }
    return last;
  };
  // The key is known to the crew's page too, so the page has to look at the role before it opens
  // anything.
  page->onActionKey(QStringLiteral("sabotage"));
  settle();
  EXPECT_EQ(menuOf(page), nullptr) << "X opened the sabotage menu for the crew";
  traitor->onActionKey(QStringLiteral("sabotage"));
  ASSERT_NE(menuOf(traitor.get()), nullptr) << "X opened no sabotage menu";
  clock().advance(1000);
  settle();
  ASSERT_TRUE(testing::clickAsUser(traitor->findChild<QWidget*>(QStringLiteral("cvSabotage_lights"))));
  ASSERT_TRUE(until([&] { return t.view().sabotageKind == QLatin1String("lights"); }));
  EXPECT_EQ(lastOf("sabotage").value(QStringLiteral("kind")).toString(), QStringLiteral("lights"));
  ASSERT_TRUE(until([&] { return menuOf(traitor.get()) == nullptr; })) << "the chosen entry left the menu open";
  // Only one sabotage can run at a time, so the key must do nothing while the lights are out.
  traitor->onActionKey(QStringLiteral("sabotage"));
  settle();
  EXPECT_EQ(menuOf(traitor.get()), nullptr) << "X opened the menu during a sabotage";

  // Into the vent with V, across with the hop button, out with V again.
  const CvVent from = CaravanMap::vents().first();
  CvVec to;
  // The first link of the first vent is where the first hop leads, so its position is what the hop
  // is measured against.
  for (const CvVent& v : CaravanMap::vents()) {
    if (v.id == from.links.first()) to = v.pos;
  }
  rules().placeForTest(QStringLiteral("bob"), from.pos);
  t.myPos = from.pos;
  ASSERT_TRUE(until([&] { return t.ventHere().has_value(); }));
  traitor->onActionKey(QStringLiteral("vent"));
  // Waits for both sides: the client must know it is inside, and the room must have bob at the
  // vent, before the hop is sent.
  ASSERT_TRUE(until([&] { return t.vented() && rules().positionOf(QStringLiteral("bob")).dist(from.pos) < 1; }));
  settle();
  auto* hop = traitor->findChild<QPushButton*>(QStringLiteral("cvAct_hop"));
  ASSERT_TRUE(hop && hop->isVisible());
  EXPECT_FALSE(traitor->findChild<QPushButton*>(QStringLiteral("cvAct_vent"))->isVisible());
  ASSERT_TRUE(testing::clickAsUser(hop));
  ASSERT_TRUE(until([&] { return t.myPos.dist(to) < 1; })) << "the hop did not bring the traitor to the linked vent";
  EXPECT_EQ(lastOf("vent").value(QStringLiteral("action")).toString(), QStringLiteral("hop"));
  // The same key now sends an exit, because the traitor is inside; from outside it sent the entry.
  traitor->onActionKey(QStringLiteral("vent"));
  ASSERT_TRUE(until([&] { return !t.vented(); }));
  EXPECT_EQ(lastOf("vent").value(QStringLiteral("action")).toString(), QStringLiteral("exit"));
}

TEST_F(CaravanPageTest, TheTraitorsButtonsShowBoxedKeyCapsButTheKillShowsNone) {
  startGame();
  auto traitor = pageOf(QStringLiteral("bob"), *voices.at(0), QSize(1400, 900));
  ASSERT_TRUE(until([&] { return traitor->controller().inPlay() && traitor->controller().amTraitor(); }));
  settle();
  // Gives the text of the key cap, or an empty string when the cap exists but is hidden. The two
  // bracketed answers tell a hidden button and a button without a cap apart in the failure
  // message.
  const auto cap = [&](const char* name) {
    auto* b = traitor->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b || !b->isVisible()) return QStringLiteral("<hidden>");
    EXPECT_FALSE(b->text().contains(QLatin1Char('['))) << name;
    auto* box = b->findChild<QLabel*>(QStringLiteral("cvKeyCap"));
    if (!box) return QStringLiteral("<no cap box>");
    if (!box->isVisible()) return QString();
    EXPECT_TRUE(b->rect().contains(box->geometry())) << name;
    // The cap's box is drawn: its edge is not the button's colour.
    const QImage shown = b->grab().toImage();
    // Compares the middle of the box's top edge with the button four pixels above it. If the two
    // had the same colour, no box would be drawn.
    const QPoint edge = box->geometry().topLeft() + QPoint(box->width() / 2, 0);
    EXPECT_NE(shown.pixelColor(edge), shown.pixelColor(edge - QPoint(0, 4))) << name;
    return box->text();
  };
  // Killing has no cap to show, so its box is there but hidden.
  EXPECT_EQ(cap("cvAct_kill"), QString());
  EXPECT_EQ(cap("cvAct_sabotage"), QStringLiteral("X"));
  EXPECT_EQ(cap("cvAct_use"), QStringLiteral("E"));
  EXPECT_EQ(cap("cvAct_report"), QStringLiteral("R"));
  // In a narrow window the buttons are round icons: each is still read by its label.
  traitor->resize(560, 440);
  traitor->controller().notifyNow();
  settle();
  auto* sabotage = traitor->findChild<QPushButton*>(QStringLiteral("cvAct_sabotage"));
  ASSERT_NE(sabotage, nullptr);
  EXPECT_TRUE(sabotage->text().isEmpty());
  EXPECT_FALSE(sabotage->findChild<QLabel*>(QStringLiteral("cvKeyCap"))->isVisible());
  // With the text gone, the accessible name is all that tells a screen reader which button this
  // is.
  EXPECT_EQ(sabotage->accessibleName(), QStringLiteral("Sabotage"));
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-ann"));
}

TEST_F(CaravanPageTest, AnOpenTaskHoldsTheKeysAndEscapeLeavesItForTheWorld) {
  startGame();
  const QString station = standAtOwnTask();
  ASSERT_EQ(page->window()->focusWidget(), &page->world());
  QTest::keyClick(&page->world(), Qt::Key_E);
  QPointer<CaravanTaskDialog> dialog = page->window()->findChild<CaravanTaskDialog*>();
  ASSERT_TRUE(dialog) << "E opened no task";
  clock().advance(CaravanTaskDialog::kFadeDoneMs);
  settle();
  QWidget* keys = page->window()->focusWidget();
  ASSERT_NE(keys, nullptr);
  // The focus may be on the dialog or on any widget inside it; either way the keys no longer reach
  // the world.
  EXPECT_TRUE(keys == dialog || dialog->isAncestorOf(keys)) << "the world kept the keys under the task";
  // Holds S for ten frames and gives the distance walked down. The same measure is used with the
  // task open and after it closed, so the zero in the first case is known to come from the dialog.
  const auto holdDown = [&](QWidget* to) {
    const CvVec before = me().myPos;
    QTest::keyPress(to, Qt::Key_S);
    clock().advance(10 * GameEngineView::kFrameMs);
    settle();
    QTest::keyRelease(to, Qt::Key_S);
    return me().myPos.y - before.y;
  };
  EXPECT_EQ(holdDown(keys), 0) << "the player walked under the task";
  // The focus is read again here, since the key presses above may have moved it inside the dialog.
  QTest::keyClick(page->window()->focusWidget(), Qt::Key_Escape);
  clock().advance(CaravanTaskDialog::kFadeDoneMs);
  settle();
  EXPECT_FALSE(dialog) << "Escape left the task open";
  EXPECT_FALSE(me().doneLocal().contains(station)) << "a task left with Escape counted";
  ASSERT_EQ(page->window()->focusWidget(), &page->world()) << "the keys did not come back to the world";
  EXPECT_GT(holdDown(&page->world()), 20) << "S does not walk the world";
}

// Ann skips by clicking, so the skip button has the focus when it disappears with the meeting. The
// other three skip as well, nobody is ejected, and play goes on.
TEST_F(CaravanPageTest, TheKeysGoBackToTheWorldWhenAMeetingEnds) {
  startGame();
  placeMe({1200, 1000});
  ASSERT_TRUE(until([&] { return in<QPushButton>("cvAct_emergency")->isEnabled(); }));
  ASSERT_TRUE(testing::clickAsUser(in<QPushButton>("cvAct_emergency")));
  ASSERT_TRUE(until([&] { return in<QWidget>("cvSkip") && in<QWidget>("cvSkip")->isVisible(); }));
  settle();
  ASSERT_TRUE(testing::clickAsUser(in<QWidget>("cvSkip")));
  for (const auto& other : others) other->vote(QString());
  ASSERT_TRUE(until([&] { return me().inPlay(); }));
  settle();
  EXPECT_EQ(page->window()->focusWidget(), &page->world()) << "the skip button kept the keys";
}

TEST_F(CaravanPagePlay, DisposeStopsTheControllersTimersAndThePageLeavesNoneBehind) {
  startGame();
  CaravanTaskDialog* dialog = openOwnTask();
  ASSERT_NE(dialog, nullptr);
  clock().advance(CaravanTaskDialog::kFadeDoneMs);
  // Won: its close waits on a timer of its own.
  dialog->complete();
  // Counts running timers among all the descendants of an object. It sees only what hangs under
  // that owner, so timers that belong to the service or to the window are left out.
  const auto activeUnder = [](const QObject* owner) {
    const QList<Timer*> timers = owner->findChildren<Timer*>();
    return static_cast<int>(std::count_if(timers.begin(), timers.end(), [](const Timer* t) { return t->isActive(); }));
  };
  ASSERT_GT(activeUnder(&me()), 0) << "the pump and the tick run in play";
  // Disposing comes before the page is deleted, so the controller's timers are already stopped
  // when the page's own are counted below.
  me().dispose();
  EXPECT_EQ(activeUnder(&me()), 0) << "a disposed controller keeps a timer running";
  // No events run between the two counts, so the service's own timers stay
  // as they are: every timer that goes is the page's.
  const int before = clock().activeTimers();
  const int owned = activeUnder(page.data());
  delete page.data();
  // The one more is the won dialog's closing timer. The dialog lies under the window and not under
  // the page, so it is not in the owned count, yet it must go with the page.
  EXPECT_EQ(clock().activeTimers(), before - owned - 1) << "the won dialog's close outlived its page";
}

// Every screen of the game: for each a fresh page of the viewer is opened
// as its own window, waits for the room's snapshot, and nothing over its
// world may lie on another part, at 820x560 in English and in Arabic. With
// $TAVRUNE_SHOTS_DIR set each is also pictured dark, light and in Arabic at
// 820x560, 1400x900 and 560x440 and saved there to be looked at.
class CaravanPagePictures : public CaravanPageTest {
 protected:
  // Opens a fresh page for every size and look, so the prepare step runs once for each and has to
  // work from a newly opened page. That is 4 pages normally and 12 when pictures are kept.
  void picture(const char* screen, const QString& viewer, VoiceSession& voice,
               const std::function<void(CaravanPage&)>& prepare = {}) {
    const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    // Taken from ann's page, which follows the room, so the new page counts as ready once its own
    // snapshot brought it to the same phase.
    const QString phase = me().view().phase;
    struct Look {
      const char* name;
      bool dark;
      const char* lang;
    };
    // Every size and look when the pictures are kept; in the suite the
    // smallest desktop window, left to right and right to left (the layout
    // suite covers the sizes).
    // And the page in a voice room of that window, the chat gone to its
    // sheet and a line of the room's text above the game.
    QList<QSize> sizes{QSize(820, 560), QSize(820, 192)};
    QList<Look> looks{Look{"dark", true, "en"}, Look{"ar", true, "ar"}};
    if (!dir.isEmpty()) {
      sizes << QSize(1400, 900) << QSize(560, 440);
      // Goes between dark and Arabic, so the Arabic look stays last.
      looks.insert(1, Look{"light", false, "en"});
    }
    for (const QSize size : sizes) {
      for (const Look& look : looks) {
        applyTheme(brandTheme(look.dark));
        L10n::setLang(QString::fromLatin1(look.lang));
        // The direction belongs to the whole application. Making one side a std::string compares
        // the names by their characters and not by their addresses.
        QApplication::setLayoutDirection(look.name == std::string("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        auto shown = pageOf(viewer, voice, size);
        EXPECT_TRUE(until([&] { return shown->controller().view().phase == phase; })) << screen;
        settle();
        if (prepare) prepare(*shown);
        // A few frames, so the world is drawn where the snapshot put the player.
        clock().advance(3 * GameEngineView::kFrameMs);
        settle();
        // Checked for every size and look, whether or not a picture is kept.
        EXPECT_EQ(caravanCollisions(*shown).join(QStringLiteral("; ")).toStdString(), "")
            << screen << " " << size.width() << "x" << size.height() << " " << look.name;
        if (!dir.isEmpty()) shown->grab().save(QStringLiteral("%1/caravan_page_%2_%3x%4_%5.png")
                               .arg(dir, QString::fromLatin1(screen))
                               .arg(size.width())
                               .arg(size.height())
                               .arg(QString::fromLatin1(look.name)));
      }
    }
    // Puts the global look back, and ann's token too, because opening the viewer's pages replaced
    // it.
    applyTheme(brandTheme(true));
    L10n::setLang(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-ann"));
  }
  CaravanController& bob() { return *others.at(0); }
};

// One long game, photographed at each stage. The order matters: each screen starts from the room
// the last one left, so the vent comes before the kill, and the kill before the meeting. Eve never
// joins, and so she sees the game as a watcher.
TEST_F(CaravanPagePictures, EveryScreenInEveryLook) {
  auto eve = signUp(server, QStringLiteral("tok-eve"), QStringLiteral("eve"));
  ASSERT_TRUE(until([&] { return me().view().joined.size() == 4; }));
  picture("lobby", QStringLiteral("eve"), *eve);
  startGame();
  standAtOwnTask();
  picture("hud_crew", QStringLiteral("ann"), *myVoice);
  picture("map", QStringLiteral("ann"), *myVoice, [](CaravanPage& p) { p.onActionKey(QStringLiteral("map")); });
  picture("task_dialog", QStringLiteral("ann"), *myVoice, [this](CaravanPage& p) {
    // The first snapshot is a start, on the spawn; the next puts the player
    // back at the station.
    EXPECT_TRUE(until([&] { return p.controller().taskHere().has_value(); }));
    p.onActionKey(QStringLiteral("use"));
    clock().advance(CaravanTaskDialog::kFadeDoneMs);
  });
  picture("hud_traitor", QStringLiteral("bob"), *voices.at(0));
  picture("hud_watcher", QStringLiteral("eve"), *eve);
  // The traitor beside a vent, in it.
  const CvVec vent = CaravanMap::vents().first().pos;
  rules().placeForTest(QStringLiteral("bob"), vent);
  bob().myPos = vent;
  ASSERT_TRUE(until([&] { return bob().ventHere().has_value(); }));
  bob().enterVent();
  // Waits for the room as well as the client, because the new pages of bob learn from the room
  // that he is in the vent.
  ASSERT_TRUE(until([&] { return rules().positionOf(QStringLiteral("bob")).dist(vent) < 1 && bob().vented(); }));
  picture("hud_vented", QStringLiteral("bob"), *voices.at(0));
  bob().exitVent();
  // Cem killed beside the fire once the cooldown ran out: cem's ghost.
  clock().advance(rules().config().killCooldownMs);
  rules().placeForTest(QStringLiteral("cem"), {1300, 1000});
  // Its next step goes out from there, so the others hear where it is.
  others.at(1)->startPlay();
  others.at(1)->myPos = {1301, 1000};
  // Bob stands 39 from cem, well within the kill reach of 90.
  rules().placeForTest(QStringLiteral("bob"), {1340, 1000});
  bob().myPos = {1340, 1000};
  ASSERT_TRUE(until([&] { return bob().killTarget() == QStringLiteral("cem"); }));
  bob().attemptKill(QStringLiteral("cem"));
  // Asks the rules and not a client, since cem's new page will be built from the room's state.
  ASSERT_TRUE(until([&] { return !rules().isAlive(QStringLiteral("cem")); }));
  picture("hud_ghost", QStringLiteral("cem"), *voices.at(1));
  // A meeting at the button, then its ejection.
  placeMe({1200, 1000});
  ASSERT_TRUE(until([&] { return me().canEmergency(); }));
  me().emergency();
  ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("meeting"); }));
  picture("meeting", QStringLiteral("ann"), *myVoice);
  const auto ejected = [](CaravanPage& p) {
    // Hands the ejection to this page alone, as if the room had sent it. The room knows nothing of
    // it, so the meeting is still open, and dan is alive to vote below.
    p.controller().socket().handleFrame(
        QStringLiteral(R"({"t":"fx","kind":"eject","data":{"who":"dan","tie":false,"role":"crew"}})"));
  };
  picture("eject", QStringLiteral("ann"), *myVoice, ejected);
  // With cem dead three votes are due. Ann and dan name bob and bob skips, so he goes by two to
  // one, and with the only traitor out the game ends.
  me().vote(QStringLiteral("bob"));
  others.at(2)->vote(QStringLiteral("bob"));
  bob().vote(QString());
  ASSERT_TRUE(until([&] { return me().view().phase == QLatin1String("end"); }));
  picture("result", QStringLiteral("ann"), *myVoice);
}

// The gap is 8. The last button sits at the bottom of the column at the end edge and earlier ones
// stack above it. When the next no longer fits, a new column opens further in, also filled from
// its bottom.
TEST(CaravanActionFlow, ColumnsFillFromTheBottomAtTheEndEdgeThenOpenInside) {
  const QSize round(52, 52);
  const QList<QSize> seven(7, round);
  struct Case {
    const char* what;
    QList<QSize> sizes;
    int most;
    bool rtl;
    QList<QRect> want;
  };
  // Six round buttons need 6 x 52 + 5 x 8 = 352, which fits 376, while a seventh would need 412.
  // Three need exactly 172, so 171 pushes the first one out. The next column stands 52 + 8 = 60
  // along. In a column as wide as its widest button, 170, one of 150 starts at 20, or at 0 right
  // to left.
  const Case cases[] = {
      {"one column, each against the end edge",
       {{150, 44}, {170, 44}, {150, 44}},
       std::numeric_limits<int>::max(),
       false,
       {{20, 0, 150, 44}, {0, 52, 170, 44}, {20, 104, 150, 44}}},
      {"the same, right to left", {{150, 44}, {170, 44}}, std::numeric_limits<int>::max(), true,
       {{0, 0, 150, 44}, {0, 52, 170, 44}}},
      {"six fit 376, the first opens a second column inside", seven, 376, false,
       {{0, 300, 52, 52}, {60, 0, 52, 52}, {60, 60, 52, 52}, {60, 120, 52, 52}, {60, 180, 52, 52},
        {60, 240, 52, 52}, {60, 300, 52, 52}}},
      {"in Arabic the second column opens to the right", seven, 376, true,
       {{60, 300, 52, 52}, {0, 0, 52, 52}, {0, 60, 52, 52}, {0, 120, 52, 52}, {0, 180, 52, 52},
        {0, 240, 52, 52}, {0, 300, 52, 52}}},
      {"exactly full stays one column", QList<QSize>(3, round), 172, false,
       {{0, 0, 52, 52}, {0, 60, 52, 52}, {0, 120, 52, 52}}},
      {"one short of full opens another", QList<QSize>(3, round), 171, false,
       {{0, 60, 52, 52}, {60, 0, 52, 52}, {60, 60, 52, 52}}},
      {"a button taller than the height takes a column alone", QList<QSize>(2, round), 40, false,
       {{0, 0, 52, 52}, {60, 0, 52, 52}}},
      {"nothing to place", {}, 376, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(caravanActionFlow(c.sizes, c.most, 8, c.rtl), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tavrune
