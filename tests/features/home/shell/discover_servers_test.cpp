/*
 * Drives the server discovery page and its controller against canned service replies. The fixture
 * registers a directory of two guilds, and openPage builds the page, whose first load starts by
 * itself, and waits until that load is over. From there the tests search, retry and join, then
 * compare the requests the service recorded with the cards, buttons and signals the page shows.
 * Replies can be replaced in the middle of a test, and the next request gets the new one.
 */
#include "features/home/shell/presentation/controllers/discover_controller.h"
#include "features/home/shell/presentation/pages/discover_servers_page.h"

#include "features/home/shell/home_shell_env.h"
#include "shared/profile/circle_avatar.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Icon, banner and description default to JSON null, so a test entry names only what it needs. The
// member count is fixed at 42, which the card test looks for.
QJsonObject directoryEntry(const char* name, const char* code, QJsonValue icon = QJsonValue::Null,
                           QJsonValue banner = QJsonValue::Null, QJsonValue description = QJsonValue::Null) {
  return QJsonObject{{"name", name}, {"description", description}, {"iconUrl", icon}, {"bannerUrl", banner},
                     {"members", 42}, {"inviteCode", code}};
}

class DiscoverTest : public HomeShellEnv {
 protected:
  DiscoverTest() {
    // Registered before any page exists, because opening the page already sends this request. Only
    // the first entry has a description, which lets one reply cover cards with and without it.
    service.on("GET", "/guilds/discover",
               FakeReply::json(QJsonObject{
                   {"guilds", QJsonArray{directoryEntry("oyuncular", "OYUN1", QJsonValue::Null, QJsonValue::Null,
                                                        "Her akşam oyun gecesi"),
                                         directoryEntry("Kitap Kulübü", "KITAP")}}}));
  }
  // The page was built on the container that the base class holds, so it has to go before the base
  // is torn down.
  ~DiscoverTest() override { page.reset(); }

  DiscoverServersPage& openPage(int width = 820, int height = 560) {
    page = std::make_unique<DiscoverServersPage>(container.get());
    page->resize(width, height);
    page->show();
    spinUntil([&] { return !page->controller().loading(); });
    // Lets the events still queued after the load run, so that the cards can be looked up on
    // return.
    QApplication::processEvents();
    return *page;
  }

  std::unique_ptr<DiscoverServersPage> page;
};

}  // namespace

TEST_F(DiscoverTest, OpeningLoadsWithAnEmptyQueryAndBlanksStayEmpty) {
  openPage();
  ASSERT_EQ(service.count("GET", "/guilds/discover"), 1);
  auto sent = service.last("GET", "/guilds/discover");
  // queryItemValue gives an empty string for a missing item too, so the presence of q is checked
  // separately.
  EXPECT_TRUE(sent->query.hasQueryItem("q"));
  EXPECT_EQ(sent->query.queryItemValue("q"), "");
  EXPECT_EQ(page->findChildren<QWidget*>("discover_card").size(), 2);

  page->findChild<QLineEdit*>("discover_search")->setText("   ");
  page->reload();
  // Waits for the second request as well as for the end of loading. The loading flag alone could
  // still be false from the first load.
  spinUntil([&] { return service.count("GET", "/guilds/discover") == 2 && !page->controller().loading(); });
  sent = service.last("GET", "/guilds/discover");
  EXPECT_TRUE(sent->query.hasQueryItem("q"));
  EXPECT_EQ(sent->query.queryItemValue("q"), "");
}

TEST_F(DiscoverTest, AFailedLoadShowsRetryAndHidesTheOldEntries) {
  openPage();
  ASSERT_EQ(page->controller().results().size(), 2);
  service.on("GET", "/guilds/discover", FakeReply::error("down", 503));
  // A failing load after a good one: the controller keeps its two old results, while the page must
  // show the retry button in place of their cards.
  await(page->controller().load("x"));
  QApplication::processEvents();
  EXPECT_TRUE(page->controller().loadFailed());
  EXPECT_EQ(page->controller().results().size(), 2);  // kept, not shown
  EXPECT_TRUE(page->findChildren<QWidget*>("discover_card").isEmpty());
  auto* retry = page->findChild<QPushButton*>("discover_retry");
  ASSERT_NE(retry, nullptr);
  // The retry succeeds with an empty directory, which has its own label and must not be mistaken
  // for a failure.
  service.on("GET", "/guilds/discover", FakeReply::json(QJsonObject{{"guilds", QJsonArray{}}}));
  retry->click();
  spinUntil([&] { return !page->controller().loading(); });
  QApplication::processEvents();
  EXPECT_FALSE(page->controller().loadFailed());
  EXPECT_NE(page->findChild<QLabel*>("discover_empty"), nullptr);
}

TEST_F(DiscoverTest, CardsShowInitialWithoutIconAndNoStripWithoutBanner) {
  openPage();
  const auto cards = page->findChildren<QWidget*>("discover_card");
  ASSERT_EQ(cards.size(), 2);
  auto* icon = cards[0]->findChild<CircleAvatar*>("discover_icon");
  ASSERT_NE(icon, nullptr);
  // The name is "oyuncular", so the initial is expected in upper case.
  EXPECT_EQ(icon->initial(), "O");
  EXPECT_EQ(cards[0]->findChild<QWidget*>("discover_banner"), nullptr);
  EXPECT_NE(cards[0]->findChild<QLabel*>("discover_description"), nullptr);
  EXPECT_EQ(cards[1]->findChild<QLabel*>("discover_description"), nullptr);
  // Only the number and the space are compared; the word after them is left open.
  EXPECT_TRUE(cards[1]->findChild<QLabel*>("discover_members")->text().startsWith("42 "));
}

TEST_F(DiscoverTest, OneJoinAtATimeAndEveryButtonWaits) {
  openPage();
  // The held reply keeps the first join unfinished until releaseHeld, which gives the test time to
  // look at the waiting state.
  service.on("POST", "/guilds/join", FakeReply::held());
  QSignalSpy joined(page.get(), &DiscoverServersPage::joined);
  const auto buttons = page->findChildren<QPushButton*>("discover_join");
  ASSERT_EQ(buttons.size(), 2);
  // A QPointer turns null when its button is deleted, so it reveals whether the page rebuilt its
  // cards when the join began.
  QPointer<QPushButton> second(buttons[1]);
  buttons[0]->click();
  spinUntil([&] { return service.heldCount() == 1; });
  QApplication::processEvents();
  for (QPushButton* b : page->findChildren<QPushButton*>("discover_join")) EXPECT_FALSE(b->isEnabled());
  // The cards stay (and the list keeps its scroll position).
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isEnabled());
  // A second join while the first runs sends nothing.
  page->controller().join("KITAP");
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/guilds/join"), 1);
  // The recorded code is the one from the first card, so the request that went out is the clicked
  // one and not the later "KITAP".
  EXPECT_EQ(service.last("POST", "/guilds/join")->jsonObject().value("inviteCode").toString(), "OYUN1");
  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "g7"}}));
  spinUntil([&] { return joined.count() == 1; });
  EXPECT_EQ(joined.count(), 1);
  EXPECT_FALSE(page->controller().joining());
}

TEST_F(DiscoverTest, AFailedJoinSaysBadInviteAndEnablesTheButtonsAgain) {
  openPage();
  service.on("POST", "/guilds/join", FakeReply::error("you are banned", 403));
  QStringList shown;
  QObject::connect(&page->controller(), &DiscoverController::snackRequested, [&](const QString& t) { shown << t; });
  QSignalSpy joined(page.get(), &DiscoverServersPage::joined);
  // The server's own text "you are banned" is not shown; the snack carries the general bad_invite
  // text, and joined is not emitted.
  await(page->controller().join("OYUN1"));
  QApplication::processEvents();
  EXPECT_EQ(shown, QStringList({L10n::t("bad_invite")}));
  EXPECT_EQ(joined.count(), 0);
  for (QPushButton* b : page->findChildren<QPushButton*>("discover_join")) EXPECT_TRUE(b->isEnabled());
}

TEST_F(DiscoverTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"discover_page",
                [this](QWidget* host) {
                  // The host becomes the parent and so owns this page; the fixture's own page
                  // pointer stays empty here.
                  auto* p = new DiscoverServersPage(container.get(), host);
                  spinUntil([p] { return !p->controller().loading(); });
                  return p;
                },
                {QSize(820, 560), QSize(1400, 800)},
                {}};
  // Two sizes are listed in the spec, so two pictures are expected.
  expectShots(saveShots(spec), 2);
}
