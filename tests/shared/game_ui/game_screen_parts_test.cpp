/*
 * Exercises the widgets that game screens share, on the fixture's window: lobby, watch chips,
 * error view, rematch button, reset question and full-screen layer. The tests find children by
 * object name, drive them with simulated clicks or a new frame of data, and read back text,
 * visibility or identity. Questions and layers are coroutines, so those tests start the task, act
 * on the widget and then wait for the task to end. The channel game slot is shared between tests,
 * and teardown closes whatever game is left in it.
 */
#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/game_ui/game_room_people.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_watch_chips.h"
#include "shared/game_ui/rematch_button.h"
#include "shared/view_shots.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/plain_text_audit.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/hostile_names.h"
#include "support/test_async.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::spinUntil;
using tavrune::testing::UiTest;
using tavrune::testing::expectPlainTexts;
using tavrune::testing::hostileName;

namespace {

// The lines of a pill's list as the user sees them: opened, read, closed.
QList<QAction*> openedLines(QMenu* menu) {
  // Lines are made on opening, so the menu has to be shown before its actions are read. The
  // returned pointers are good only until the menu makes its lines again.
  menu->popup(QPoint(0, 0));
  const QList<QAction*> lines = menu->actions();
  menu->hide();
  return lines;
}

class GameScreenPartsTest : public UiTest {
 protected:
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    // Destroys the views the slot has released before the base fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::TearDown();
  }
  // The user is "me" in each lobby built here. chFrom is the challenger and chTo the challenged;
  // left at their defaults, no challenge is pending. A test sets the callbacks it needs on the
  // returned arguments.
  static GameChallengeLobbyArgs lobbyArgs(QStringList joined, QString chFrom = {}, QString chTo = {}) {
    return GameChallengeLobbyArgs{"Headball", "Two goals, one ball", QColor(0xFF2E86FF), std::move(joined),
                                  "me", std::move(chFrom), std::move(chTo), {}, {}, {}};
  }
};

TEST_F(GameScreenPartsTest, TheChallengeLobbysNamesSitBesideTheirIconInRightToLeft) {
  // As the Arabic language sets it, for the whole application.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  GameChallengeLobby lobby(lobbyArgs({"ann", "me", "bob"}), window());
  const QList<QLabel*> names = lobby.findChildren<QLabel*>("gameRoomName");
  // The user gets no name row, so three people in the room leave two labels.
  ASSERT_EQ(names.size(), 2);
  for (QLabel* name : names) {
    // Qt mirrors a plain AlignRight in a right-to-left layout. The mask therefore keeps
    // AlignAbsolute too: only both bits together hold the text to the physical right, where the
    // icon sits.
    EXPECT_EQ(name->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute)
        << name->text().toStdString();
  }
  // The direction belongs to the application, not to the window, so it is put back for the tests
  // that follow.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(GameScreenPartsTest, TheErrorViewsCloseTakesASlotGameOffTheScreen) {
  int retries = 0;
  auto* page = new GameErrorView(QStringLiteral("Could not connect"), QStringLiteral("vc1"), [&retries] { ++retries; });
  QPointer<QWidget> holder = new QWidget(window());
  // The slot is given the parent, not the error view itself, so the close button has to empty the
  // slot from inside a nested page.
  page->setParent(holder);
  openChannelGame(QStringLiteral("vc1"), holder);
  holder->show();
  EXPECT_EQ(find<QLabel>("gameErrorMessage")->textFormat(), Qt::PlainText);
  QTest::mouseClick(find<QPushButton>("gameErrorRetry"), Qt::LeftButton);
  EXPECT_EQ(retries, 1);
  QTest::mouseClick(find<QPushButton>("gameErrorClose"), Qt::LeftButton);
  EXPECT_FALSE(channelGame().value().has_value());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(holder.isNull());
}

// A match page shown over the whole window: its error view's close takes
// the layer away (and leaves the slot alone); the waiting flow resumes.
TEST_F(GameScreenPartsTest, TheErrorViewsCloseTakesAMatchLayerAway) {
  // This game is here for contrast: the page below carries the id mm:1, so closing it must leave
  // vc1 in the slot.
  openChannelGame(QStringLiteral("vc1"), new QWidget(window()));
  auto* page = new GameErrorView(QStringLiteral("Could not connect"), QStringLiteral("mm:1"), [] {});
  bool closed = false;
  // A coroutine copies its parameters into its own frame, while captures would stay in the lambda
  // object, so everything it needs after the suspension is passed as a parameter. The done pointer
  // refers to a local of the test, which must outlive the wait.
  auto wait = [](QPointer<QWidget> context, QWidget* content, bool* done) -> QCoro::Task<> {
    QCoro::Task<> shown = showFullScreenLayer(context, content);
    co_await std::move(shown);
    *done = true;
  };
  // The task runs up to its co_await and stays suspended there while the test goes on, which is
  // why the layer can be looked up right away.
  ignoreErrors(wait(QPointer<QWidget>(window()), page, &closed));
  auto* layer = window()->findChild<FullScreenLayer*>();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->geometry(), window()->rect());
  EXPECT_EQ(FullScreenLayer::holding(page), layer);
  QTest::mouseClick(find<QPushButton>("gameErrorClose"), Qt::LeftButton);
  // The awaiting coroutine need not resume inside the click, so events are spun until it has set
  // the flag.
  EXPECT_TRUE(spinUntil([&] { return closed; }));
  EXPECT_TRUE(channelGame().value().has_value()) << "the slot's game is another surface";
  closeChannelGame(QStringLiteral("vc1"));
}

// A layer whose page goes away by itself closes too.
TEST_F(GameScreenPartsTest, AMatchLayerClosesWithItsPage) {
  QPointer<QWidget> page = new QWidget;
  bool closed = false;
  auto wait = [](QPointer<QWidget> context, QWidget* content, bool* done) -> QCoro::Task<> {
    QCoro::Task<> shown = showFullScreenLayer(context, content);
    co_await std::move(shown);
    *done = true;
  };
  ignoreErrors(wait(QPointer<QWidget>(window()), page, &closed));
  // Deleting the page directly stands for a page that ends on its own, with no close button
  // pressed; the layer must notice and let the waiting coroutine go on.
  delete page.data();
  EXPECT_TRUE(spinUntil([&] { return closed; }));
}

TEST_F(GameScreenPartsTest, WatchChipsShowOnePillPerNonEmptyListAndMarkTheUser) {
  GameWatchChips none({}, {}, "me", false, window());
  EXPECT_TRUE(none.isHidden());

  auto* chips = new GameWatchChips({}, {"ann", "Me"}, "me", false, window());
  // A list that is empty at construction gets no pill, so the lookup gives null rather than a
  // hidden button.
  EXPECT_EQ(chips->findChild<QToolButton*>("gameChipPlaying"), nullptr);
  auto* watching = chips->findChild<QToolButton*>("gameChipWatching");
  ASSERT_NE(watching, nullptr);
  EXPECT_EQ(watching->text(), QStringLiteral("2 ") + t("g_watching"));
  EXPECT_EQ(watching->toolTip(), t("g_watching") + QStringLiteral(" (2)"));
  const QList<QAction*> lines = openedLines(chips->findChild<QMenu*>("gameChipWatchingMenu"));
  ASSERT_EQ(lines.size(), 4);  // header, divider, two names
  EXPECT_FALSE(lines.at(0)->isEnabled());
  // Names are compared without regard to case: the user is "me", the entry is "Me", and it still
  // gets the mark, spelled as it came in the list.
  EXPECT_EQ(lines.at(3)->text(), QStringLiteral("Me (") + t("g_you") + QStringLiteral(")"));
  EXPECT_EQ(lines.at(2)->text(), QStringLiteral("ann"));

  GameWatchChips compact({"a", "b"}, {}, "", true, window());
  // The compact form shows the bare count, without the word after it.
  EXPECT_EQ(compact.findChild<QToolButton*>("gameChipPlaying")->text(), QStringLiteral("2"));
}

// A frame sets the pills; the lines of a list are made when it opens, from
// the latest frame, and an open list follows the frames that come.
TEST_F(GameScreenPartsTest, WatchChipListsAreMadeWhenOpened) {
  const auto room = [](int size, const QString& tag) {
    QStringList names;
    for (int i = 1; i <= size; ++i) names.append(tag + QString::number(i));
    return names;
  };
  GameWatchChips chips({"me"}, room(20000, "w"), "me", false, window());
  QMenu* menu = chips.findChild<QMenu*>("gameChipWatchingMenu");
  ASSERT_NE(menu, nullptr);
  // Each frame brings 20000 names to a closed menu, which must stay without a single action.
  // Making lines here would repeat that work for every frame, seen or not.
  for (const char* tag : {"x", "y", "z"}) {
    chips.setPeople({"me"}, room(20000, QString::fromLatin1(tag)), false);
    EXPECT_TRUE(menu->actions().isEmpty()) << "lines made for a list nobody opened, frame " << tag;
  }
  const QList<QAction*> lines = openedLines(menu);
  // Header and divider make 2, then come the names shown, then one line for the rest. The first
  // name being z1 shows that the lines come from the last frame and not from the one the widget
  // was built with.
  ASSERT_EQ(lines.size(), 2 + kRoomNamesShown + 1);
  EXPECT_EQ(lines.at(2)->text(), QStringLiteral("z1"));
  EXPECT_EQ(lines.at(0)->text(), t("g_watching") + QStringLiteral(" · 20000"));

  menu->popup(QPoint(0, 0));
  // The menu is open now, so this frame has to replace its lines at once: the long list shrinks to
  // header, divider, late and later, which makes 4.
  chips.setPeople({"me"}, {"late", "later"}, false);
  const QList<QAction*> open = menu->actions();
  ASSERT_EQ(open.size(), 4);
  EXPECT_EQ(open.at(2)->text(), QStringLiteral("late"));
  menu->hide();
}

TEST_F(GameScreenPartsTest, RematchRunsOnlyWhileItCanBeAsked) {
  int asked = 0;
  // The third argument lists who has asked for a rematch. Here it is op and not the user, so the
  // button reads as an acceptance and a click runs the callback.
  RematchButton open({"me", "op"}, "me", {"op"}, {"me", "op"}, [&asked] { ++asked; }, window());
  EXPECT_EQ(open.text(), t("g_rematch_accept"));
  open.show();
  QTest::mouseClick(&open, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  // Here the user has already asked, so a click must leave the count at 1.
  RematchButton waiting({"me", "op"}, "me", {"me"}, {"me", "op"}, [&asked] { ++asked; }, window());
  waiting.show();
  QTest::mouseClick(&waiting, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  // The user is not among the two players, so there is no button to see and it takes up no size.
  RematchButton watcher({"a", "b"}, "me", {}, {}, [&asked] { ++asked; }, window());
  EXPECT_TRUE(watcher.isHidden());
  EXPECT_EQ(watcher.size(), QSize(0, 0));
}

TEST_F(GameScreenPartsTest, TheLobbyOffersChallengesOnlyWhileNoneIsPending) {
  QString challenged;
  GameChallengeLobbyArgs args = lobbyArgs({"ann", "me", "bob"});
  args.onChallenge = [&challenged](const QString& who) { challenged = who; };
  auto* lobby = new GameChallengeLobby(args, window());
  lobby->resize(460, 400);
  lobby->show();
  // The header counts the user as well, giving 3, although only two rows are drawn.
  EXPECT_EQ(lobby->findChild<QLabel*>("gameRoomHeader")->text(), t("bs_in_room") + QStringLiteral(" (3)"));
  EXPECT_EQ(lobby->findChild<QWidget*>("gameChallengeCard"), nullptr);
  QTest::mouseClick(lobby->findChild<QPushButton*>("gameChallenge_bob"), Qt::LeftButton);
  EXPECT_EQ(challenged, QStringLiteral("bob"));

  int accepted = 0;
  // The challenge goes to "ME" while the user is "me", so the accept button appears only if the
  // two match without regard to case.
  GameChallengeLobbyArgs incoming = lobbyArgs({"ann", "me"}, "ann", "ME");
  incoming.onAccept = [&accepted] { ++accepted; };
  GameChallengeLobby pending(incoming, window());
  pending.show();
  // A pending challenge leaves the button in its row but disables it, so a second challenge can't
  // be started.
  EXPECT_FALSE(pending.findChild<QPushButton*>("gameChallenge_ann")->isEnabled());
  QTest::mouseClick(pending.findChild<QPushButton*>("gameChallengeAccept"), Qt::LeftButton);
  EXPECT_EQ(accepted, 1);

  GameChallengeLobby alone(lobbyArgs({"me"}), window());
  EXPECT_EQ(alone.findChild<QLabel*>("gameRoomHeader")->text(), t("bs_in_room") + QStringLiteral(" (1)"));
  // With nobody else in the room there is no row to draw, and a waiting label is there instead.
  EXPECT_NE(alone.findChild<QLabel*>("gameRoomWaiting"), nullptr);
}

// Player names with markup in them, in every part a game screen shares.
TEST_F(GameScreenPartsTest, PlayersNamesShowAsTheyAreInEverySharedPart) {
  const QString ann = hostileName(QStringLiteral("ann"));
  const QString bob = hostileName(QStringLiteral("bob"));
  auto* lobby = new GameChallengeLobby(lobbyArgs({ann, "me", bob}, ann, "me"), window());
  lobby->resize(460, 400);
  lobby->show();
  // Covers the other direction: the lobby above has a challenge from the hostile name to the user,
  // this one from the user to that name.
  auto* outgoing = new GameChallengeLobby(lobbyArgs({ann, "me"}, "me", ann), window());
  outgoing->show();
  auto* chips = new GameWatchChips({ann, bob}, {hostileName(QStringLiteral("eve"))}, "me", false, window());
  chips->show();
  auto* errors = new GameErrorView(hostileName(QStringLiteral("No room ")), QStringLiteral("vc1"), [] {}, window());
  errors->show();
  // Pending show and layout events run first, so the audit walks the widgets in their settled
  // state.
  QApplication::processEvents();
  expectPlainTexts(window());
  // The label must hold the raw name. Escaping the markup would keep it from being rendered but
  // would still fail here.
  EXPECT_EQ(lobby->findChildren<QLabel*>("gameRoomName").first()->text(), ann);
}

// A room of thousands draws the first names and a "+N"; the next frame
// changes the rows it has instead of building them again.
TEST_F(GameScreenPartsTest, AHugeRoomDrawsTheFirstNamesAndUpdatesInPlace) {
  // The size includes the user, so a room of 20000 holds "me" and a1 to a19999.
  const auto room = [](int size, const QString& tag) {
    QStringList joined{QStringLiteral("me")};
    for (int i = 1; i < size; ++i) joined.append(tag + QString::number(i));
    return joined;
  };
  QString challenged;
  GameChallengeLobbyArgs args = lobbyArgs(room(20000, "a"));
  args.onChallenge = [&challenged](const QString& who) { challenged = who; };
  auto* lobby = new GameChallengeLobby(args, window());
  lobby->resize(460, 600);
  lobby->show();
  QList<QLabel*> rows = lobby->findChildren<QLabel*>("gameRoomName");
  ASSERT_EQ(rows.size(), kRoomNamesShown);
  EXPECT_EQ(rows.last()->text(), QStringLiteral("a24"));
  // Of the 19999 others the first 24 get rows, which leaves 19975 for the label.
  EXPECT_EQ(find<QLabel>("gameRoomMore", lobby)->text(), QStringLiteral("+19975"));
  EXPECT_TRUE(find<QLabel>("gameRoomMore", lobby)->isVisibleTo(lobby));

  struct Frame {
    int size;
    const char* tag;
    int rows;
    const char* more;  // "" when hidden
  };
  // The rest is the size less the user and the 24 rows: 3000 gives 2975 and 30 gives 5. A room of
  // 4 has three others, all drawn, so its label is hidden. The order makes the rows shrink and
  // then grow again.
  const Frame frames[] = {{3000, "b", kRoomNamesShown, "+2975"}, {4, "c", 3, ""}, {30, "d", kRoomNamesShown, "+5"}};
  for (const Frame& f : frames) {
    args.joined = room(f.size, QString::fromLatin1(f.tag));
    lobby->update(args);
    // Rows dropped by a smaller frame may still be waiting for deletion, and findChildren would
    // count them until this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QLabel*> now = lobby->findChildren<QLabel*>("gameRoomName");
    ASSERT_EQ(now.size(), f.rows) << f.tag;
    // Only rows present in both frames can be compared. Going from 24 rows to 3 checks three of
    // them, and going back to 24 checks the same three again.
    for (qsizetype i = 0; i < std::min(now.size(), rows.size()); ++i) {
      EXPECT_EQ(now.at(i), rows.at(i)) << "row " << i << " built again";
    }
    // The next frame is compared with this one, so pointers to rows that have gone are dropped
    // here.
    rows = now;
    EXPECT_EQ(now.first()->text(), QString::fromLatin1(f.tag) + QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>("gameRoomHeader", lobby)->text(),
              t("bs_in_room") + QStringLiteral(" (") + QString::number(f.size) + QLatin1Char(')'));
    auto* more = find<QLabel>("gameRoomMore", lobby);
    EXPECT_EQ(more->isVisibleTo(lobby), QString::fromLatin1(f.more) != QString()) << f.tag;
    if (more->isVisibleTo(lobby)) EXPECT_EQ(more->text(), QString::fromLatin1(f.more));
  }
  // A reused row challenges the name it shows now.
  QTest::mouseClick(lobby->findChild<QPushButton*>("gameChallenge_d2"), Qt::LeftButton);
  EXPECT_EQ(challenged, QStringLiteral("d2"));

  // The chips count everyone and list the first names.
  QStringList watchers = room(20000, "w");
  auto* chips = new GameWatchChips({"me", "a1"}, watchers, "me", false, window());
  QMenu* menu = chips->findChild<QMenu*>("gameChipWatchingMenu");
  ASSERT_EQ(openedLines(menu).size(), 2 + kRoomNamesShown + 1);
  // The chips count the user too, unlike the lobby's rows: 20000 less 24 leaves 19976, one more
  // than the lobby's 19975.
  EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("+19976"));
  EXPECT_EQ(chips->findChild<QToolButton*>("gameChipWatching")->text(), QStringLiteral("20000 ") + t("g_watching"));
  QToolButton* pill = chips->findChild<QToolButton*>("gameChipWatching");
  chips->setPeople({"me", "a1"}, watchers.mid(0, 3), false);
  EXPECT_EQ(chips->findChild<QToolButton*>("gameChipWatching"), pill) << "the pill was built again";
  EXPECT_EQ(pill->text(), QStringLiteral("3 ") + t("g_watching"));
  // Three watchers all fit, so there is no line for the rest: header, divider and three names.
  EXPECT_EQ(openedLines(menu).size(), 2 + 3);
  // An emptied list hides the pill it already has and keeps the object, so the pointer taken above
  // can still be asked.
  chips->setPeople({"me", "a1"}, {}, false);
  EXPECT_TRUE(pill->isHidden());
  EXPECT_FALSE(chips->findChild<QToolButton*>("gameChipPlaying")->isHidden());
}

TEST_F(GameScreenPartsTest, TheResetRunsOnlyAfterNewGame) {
  for (const bool confirm : {false, true}) {
    int resets = 0;
    // The dialog is already open when the call returns, so it can be looked up by name at once. In
    // the second pass that lookup has to find the new dialog, not the one just cancelled.
    QCoro::Task<> task = gameConfirmReset(window(), [&resets] { ++resets; });
    auto* dialog = window()->findChild<QDialog*>("gameResetDialog");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(confirm ? "gameResetConfirm" : "gameResetCancel"), Qt::LeftButton);
    // The count is read only after the task has ended, when the answer has taken its full effect.
    tavrune::testing::await(std::move(task));
    EXPECT_EQ(resets, confirm ? 1 : 0);
  }
}

// The dialog hangs on the window, but the question is the page's: a page
// closed while it is open takes the dialog along, and nothing runs.
TEST_F(GameScreenPartsTest, TheResetQuestionClosesWithItsPage) {
  int resets = 0;
  auto* page = new QWidget(window());
  page->show();
  QCoro::Task<> task = gameConfirmReset(page, [&resets] { ++resets; });
  // Guarded pointers, because the dialog and its button may be destroyed along with the page; a
  // plain pointer could not be tested afterwards.
  QPointer<QDialog> dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_FALSE(dialog.isNull());
  QPointer<QPushButton> confirm = dialog->findChild<QPushButton*>("gameResetConfirm");
  delete page;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Destroyed or merely closed are both accepted.
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  // If the button is still on screen it is pressed, so a dialog that outlived its page would run
  // the reset and fail the count below.
  if (confirm && confirm->isVisible()) QTest::mouseClick(confirm, Qt::LeftButton);
  // The task has to end even though nobody answered the question.
  tavrune::testing::await(std::move(task), 1000);
  EXPECT_EQ(resets, 0);
}

TEST_F(GameScreenPartsTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  // One picture for each of the two sizes, hence the 2.
  expectShots(saveShots({"game_error_view",
                         [](QWidget* host) { return new GameErrorView(t("error_occurred"), "vc1", [] {}, host); },
                         sizes, {}}),
              2);
  expectShots(saveShots({"game_challenge_lobby",
                         [](QWidget* host) {
                           return new GameChallengeLobby(lobbyArgs({"ann", "me", "Bob"}, "ann", "me"), host);
                         },
                         sizes, {}}),
              2);
  // Puts normal and compact chips next to a rematch button that can be accepted and one that is
  // waiting. The closing stretch takes the spare width, so the parts aren't pulled apart.
  expectShots(saveShots({"game_parts_row",
                         [](QWidget* host) {
                           auto* row = new QWidget(host);
                           auto* box = new QHBoxLayout(row);
                           box->addWidget(new GameWatchChips({"ann", "me"}, {"cid", "dan", "eve"}, "me", false, row));
                           box->addWidget(new GameWatchChips({"ann", "me"}, {"cid"}, "me", true, row));
                           box->addWidget(new RematchButton({"me", "ann"}, "me", {"ann"}, {}, [] {}, row));
                           box->addWidget(new RematchButton({"me", "ann"}, "me", {"me"}, {}, [] {}, row));
                           box->addStretch(1);
                           return row;
                         },
                         {QSize(820, 80)}, {}}));
}

}  // namespace
