/*
 * Drives the page a host sees while guests join a game by link, and the sheet where the host
 * admits them. Lobby replies are canned and time is virtual, so a test moves the polling by
 * advancing the clock and then spins the event loop until the reply shows. Leaving goes through
 * the full-screen layer, whose guard asks the page first; the host flow resumes once the layer has
 * gone. The fixture keeps those flows and waits for them in TearDown, because they use its
 * members.
 */
#include "features/games/guestgame/presentation/guest_game_host_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/server/server_config.h"
#include "core/session/session_env.h"
#include "core/time/clock.h"
#include "features/games/platform/presentation/board_game_entries.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/games/guestgame/data/guest_game_repository.h"
#include "features/games/guestgame/presentation/controllers/guest_lobby_watcher.h"
#include "features/games/guestgame/presentation/guest_game_link.h"
#include "shared/view_shots.h"
#include "shared/widgets/full_screen_layer.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::launch;
using tavrune::testing::spinUntil;

namespace {

// Ids follow the order of the list from g1, so the first guest is always g1; the admission test
// relies on this.
QJsonObject lobbyOf(std::initializer_list<std::pair<const char*, bool>> guests) {
  QJsonArray list;
  int n = 0;
  for (const auto& [name, admitted] : guests) {
    list.append(QJsonObject{{"id", QStringLiteral("g%1").arg(++n)}, {"name", name}, {"admitted", admitted}});
  }
  return QJsonObject{{"guests", list}};
}

// Finds a dialog by name among the visible windows, or gives null, which also serves as the check
// that no question was asked.
QDialog* hostDialog(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->objectName() == name) return d;
  }
  return nullptr;
}

class GuestGameHostPageTest : public tavrune::testing::SessionEnv {
 protected:
  // The base comes first because the repository is built from its container. The reply for ending
  // a game is registered here so that a test which leaves the page need not do it.
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    L10n::resetForTesting();
    repository = std::make_shared<GuestGameRepository>(container->read(dioProvider));
    service.on("POST", "/guestgame/end", FakeReply::json(QJsonObject{{"ok", true}}));
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  // The order matters. Open dialogs are rejected first so that a leave question still waiting gets
  // its answer, then the window goes with the widgets it owns, then the deferred deletions run.
  // The base is torn down last, when no flow needs it any more.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A layer still shown ends with its window, a turn later: its flow ends
    // here, not in the next test over this one's fixture.
    EXPECT_TRUE(spinUntil([&] {
      return std::all_of(flows.begin(), flows.end(), [](const QCoro::Task<>& f) { return f.isReady(); });
    })) << "a host flow outlived its test";
    SessionEnv::TearDown();
  }
  // The host page full-screen, with its leave question as the guard;
  // `closed` once the layer has gone.
  GuestGameHostPage* openHost() {
    // The code has a space in it on purpose: the test for leaving checks that it reaches the
    // service unchanged.
    auto* host = new GuestGameHostPage("chess", "G 1", "mm:guest-G1", repository);
    // The guard may run after the page has been deleted. This pointer turns null then, and the
    // guard allows leaving without asking.
    QPointer<GuestGameHostPage> held(host);
    // The task is stored so that TearDown can see whether it has finished. It captures the
    // fixture, so it must not outlive the test.
    flows.push_back(launch([this, host, held]() -> QCoro::Task<> {
      QCoro::Task<> shown = showFullScreenLayer(window.get(), host, "mm:guest-G1", [held]() -> QCoro::Task<bool> {
        if (!held) co_return true;
        QCoro::Task<bool> asked = held->confirmLeave();
        co_return co_await std::move(asked);
      });
      co_await std::move(shown);
      closed = true;
    }));
    return host;
  }
  QLabel* badge(GuestGameHostPage* host) const { return host->findChild<QLabel*>("gg_waiting_badge"); }

  // Polling moves when a test advances this clock, which makes the edge of a period exact and
  // keeps the tests from waiting in real time.
  ScopedVirtualClock clock;
  std::shared_ptr<GuestGameRepository> repository;
  std::unique_ptr<QWidget> window;
  std::vector<QCoro::Task<>> flows;
  bool closed = false;
};

TEST_F(GuestGameHostPageTest, TheBadgeCountsWaitingGuestsEveryFourSeconds) {
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({})));
  GuestGameHostPage* host = openHost();
  // The spy is attached after the page is opened, which works because the first lobby reply
  // arrives later, through the event loop.
  QSignalSpy loaded(&host->lobby(), &GuestLobbyWatcher::changed);
  ASSERT_TRUE(spinUntil([&] { return loaded.count() == 1; }));
  EXPECT_FALSE(badge(host)->isVisible());
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({{"Ali", false}, {"Veli", false}, {"Ayşe", true}})));
  // One step short of the period there must be just the opening request; the step after it brings
  // the second.
  clock->advance(GuestGameHostPage::kBadgeMs - 1);
  EXPECT_EQ(service.count("GET", "/guestgame/lobby"), 1);
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return badge(host)->isVisible(); }));
  // Of the three guests two are not admitted, so the badge shows 2 and the admitted one is counted
  // apart.
  EXPECT_EQ(badge(host)->text(), QStringLiteral("2"));
  EXPECT_EQ(host->lobby().admittedCount(), 1);
  // A hung reload is not joined by more.
  service.on("GET", "/guestgame/lobby", FakeReply::held());
  clock->advance(GuestGameHostPage::kBadgeMs);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Three more periods pass while a request hangs. The total stays at 3: the opening load, the
  // first tick and the one held.
  clock->advance(3 * GuestGameHostPage::kBadgeMs);
  QApplication::processEvents();
  EXPECT_EQ(service.count("GET", "/guestgame/lobby"), 3);
  // Answer the held request so that none is left open when the test ends.
  service.releaseHeld(FakeReply::json(lobbyOf({{"Ayşe", true}})));
}

TEST_F(GuestGameHostPageTest, LeavingAsksWhileAGuestPlaysAndEndsTheGameOnce) {
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({{"Ayşe", true}})));
  GuestGameHostPage* host = openHost();
  ASSERT_TRUE(spinUntil([&] { return host->lobby().admittedCount() == 1; }));
  FullScreenLayer* layer = FullScreenLayer::showing("mm:guest-G1");
  ASSERT_NE(layer, nullptr);
  // Escape runs the guard. An admitted guest makes it ask, and cancelling must leave the layer
  // open and send nothing.
  QTest::keyClick(layer, Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([] { return hostDialog("gg_end_dialog") != nullptr; }));
  QTest::mouseClick(hostDialog("gg_end_dialog")->findChild<QPushButton*>("gg_end_cancel"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(closed);
  EXPECT_EQ(service.count("POST", "/guestgame/end"), 0);

  QTest::keyClick(layer, Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([] { return hostDialog("gg_end_dialog") != nullptr; }));
  QTest::mouseClick(hostDialog("gg_end_dialog")->findChild<QPushButton*>("gg_end_confirm"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return closed; }));
  // Run the deletions that are due, so the page is really gone before the final count. A second
  // request sent on its way out would then show up there.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guestgame/end") == 1; }));
  EXPECT_EQ(service.last("POST", "/guestgame/end")->jsonObject().value("code").toString(), QStringLiteral("G 1"));
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/guestgame/end"), 1);
}

// A guest who is only waiting does not hold the host back: the layer closes on the first Escape
// without a question.
TEST_F(GuestGameHostPageTest, WithoutAPlayingGuestTheHostLeavesAtOnce) {
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({{"Ali", false}})));
  GuestGameHostPage* host = openHost();
  ASSERT_TRUE(spinUntil([&] { return host->lobby().waitingCount() == 1; }));
  QTest::keyClick(FullScreenLayer::showing("mm:guest-G1"), Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return closed; }));
  EXPECT_EQ(hostDialog("gg_end_dialog"), nullptr);
}

TEST_F(GuestGameHostPageTest, TheSheetAdmitsAndReloadsAtOnceAndCopiesTheLink) {
  // Start from the current addresses and change the web base alone, so the others keep their
  // values.
  ServiceAddresses addresses = ServerConfig::addresses();
  addresses.webBase = QStringLiteral("https://web.example");
  ServerConfig::setAddresses(addresses);
  // The code is percent-encoded in the link, so the space becomes %20.
  EXPECT_EQ(guestGameLink("G 1"), QStringLiteral("https://web.example/#/g/G%201"));

  // A lobby reply without a guests key counts as an empty lobby and brings up the notice.
  service.on("GET", "/guestgame/lobby", FakeReply::json(QJsonObject{}));
  service.on("POST", "/guestgame/admit", FakeReply::json(QJsonObject{}));
  bool copied = false;
  // The window is the parent and owns the sheet, so TearDown deletes it along with the window.
  auto* sheet = new GuestSheet(repository, "G1", guestGameLink("G1"), [&copied] { copied = true; }, window.get());
  sheet->resize(600, 400);
  sheet->show();
  ASSERT_TRUE(spinUntil([&] { return sheet->findChild<QLabel*>("gg_no_guests") != nullptr; }));
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({{"Ali", false}})));
  clock->advance(GuestSheet::kReloadMs);
  ASSERT_TRUE(spinUntil([&] { return sheet->findChild<QWidget*>("gg_waiting_row") != nullptr; }));
  const int before = service.count("GET", "/guestgame/lobby");
  // Swapped before the click, so the reload that follows the admission already finds Ali admitted.
  service.on("GET", "/guestgame/lobby", FakeReply::json(lobbyOf({{"Ali", true}})));
  QTest::mouseClick(sheet->findChild<QPushButton*>("gg_admit"), Qt::LeftButton);
  // The reload follows the admission, not the next tick.
  ASSERT_TRUE(spinUntil([&] { return sheet->findChild<QWidget*>("gg_playing_row") != nullptr; }));
  // The clock has not moved since the count was taken, so the one extra request can come only from
  // the admission.
  EXPECT_EQ(service.count("GET", "/guestgame/lobby"), before + 1);
  EXPECT_EQ(service.last("POST", "/guestgame/admit")->jsonObject().value("guestId").toString(), QStringLiteral("g1"));
  QTest::mouseClick(sheet->findChild<QToolButton*>("gg_copy"), Qt::LeftButton);
  EXPECT_TRUE(copied);
}

// Anyone with the link can join: a thousand waiting guests build only the
// rows near the sheet's view, the last is reached by scrolling, and a reload
// keeps the rows the host had reached.
TEST_F(GuestGameHostPageTest, AThousandWaitingGuestsScrollInTheSheet) {
  QJsonArray many;
  for (int i = 0; i < 1000; ++i) {
    // No admitted key is sent, and such a guest counts as waiting.
    many.append(QJsonObject{{"id", QStringLiteral("g%1").arg(i)}, {"name", QStringLiteral("guest %1").arg(i)}});
  }
  service.on("GET", "/guestgame/lobby", FakeReply::json(QJsonObject{{"guests", many}}));
  auto* sheet = new GuestSheet(repository, "G1", guestGameLink("G1"), [] {}, window.get());
  sheet->resize(600, 400);
  sheet->show();
  // Visibility is asked relative to the sheet, so rows that are hidden inside it are left out of
  // the count.
  const auto built = [&] {
    int n = 0;
    for (QWidget* row : sheet->findChildren<QWidget*>("gg_waiting_row")) n += row->isVisibleTo(sheet) ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(spinUntil([&] { return built() > 0; }));
  EXPECT_LT(built(), 100) << "only a batch or a few of 1,000";
  auto* scroll = sheet->findChild<QScrollArea*>("gg_guests");
  ASSERT_NE(scroll, nullptr) << "the guests do not scroll";
  QScrollBar* bar = scroll->verticalScrollBar();
  // Rows added at the bottom push the maximum further down, so one jump is not enough. Keep
  // jumping until all 1,000 rows are built and the bar rests at the true end.
  ASSERT_TRUE(spinUntil(
      [&] {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        return built() == 1000 && bar->value() == bar->maximum();
      },
      60000));
  const int reload = service.count("GET", "/guestgame/lobby");
  clock->advance(GuestSheet::kReloadMs);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guestgame/lobby") > reload; }));
  ASSERT_TRUE(spinUntil([&] { return built() == 1000; })) << "a reload fell back to the first rows";
}

TEST_F(GuestGameHostPageTest, Shots) {
  using namespace tavrune::testing;
  // Fails at once when no pictures were asked for, instead of passing without having made one.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/guestgame/lobby",
             FakeReply::json(lobbyOf({{"Ali", false}, {"Veli with a rather long guest name", false}, {"Ayşe", true}})));
  // The chess entry must be registered before the host page for that game is built.
  registerBoardGameEntry(chessEntry());
  // Two sizes give the two pictures expected. The wait on a condition that is always false just
  // runs the event loop for its full limit, which lets the lobby reply arrive and be drawn first.
  expectShots(saveShots({"guest_host_page",
                         [this](QWidget* host) { return new GuestGameHostPage("chess", "G1", "mm:guest-G1", repository, host); },
                         {QSize(820, 560), QSize(1400, 900)},
                         [] { spinUntil([] { return false; }, 200); }}),
              2);
  expectShots(saveShots({"guest_sheet",
                         [this](QWidget* host) {
                           return new GuestSheet(repository, "G1", guestGameLink("G1"), [] {}, host);
                         },
                         {QSize(640, 420)},
                         [] { spinUntil([] { return false; }, 200); }}));
}

}  // namespace
