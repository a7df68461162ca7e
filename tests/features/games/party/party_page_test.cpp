#include "features/games/party/presentation/party_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/time/clock.h"
#include "core/session/session_env.h"
#include "core/app_kernel/app_settings.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/games/party/data/party_repository.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/view_shots.h"
#include "shared/widgets/full_screen_layer.h"
#include "support/user_click.h"

#include <QScrollBar>
#include <QScrollArea>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::await;
using tavrune::testing::spinUntil;

namespace {

QJsonObject pageParty(const QString& leader, const QStringList& others) {
  QJsonArray members{QJsonObject{{"name", leader}, {"leader", true}}};
  for (const QString& name : others) members.append(QJsonObject{{"name", name}, {"leader", false}});
  return QJsonObject{{"id", "p1"}, {"leaderName", leader}, {"members", members}};
}

QDialog* openPartyDialog(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->objectName() == name) return d;
  }
  return nullptr;
}

class PartyPageTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith(QJsonObject{{"curUser", "demo"}});
    // The notice was accepted before; the game dialog offers the games with pages.
    AppSettings::mmAdultConfirmed = true;
    registerBoardGameEntry(chessEntry());
    L10n::resetForTesting();
    service.on("GET", "/friends",
               FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "DEMO2"}},
                                                                  QJsonObject{{"username", "zed"}}}}}));
    friends = std::make_shared<FriendsController>(*container);
    await(friends->refresh());
    repository = std::make_shared<PartyRepository>(container->read(dioProvider));
    controller = std::make_shared<PartyController>(repository);
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
    window.reset();
    SessionEnv::TearDown();
  }
  PartyPage* open(const QJsonObject& party) {
    service.on("GET", "/party", FakeReply::json(QJsonObject{{"party", party.isEmpty() ? QJsonValue() : party}}));
    controller->set(party.isEmpty() ? std::nullopt : std::optional<PartyView>(PartyView::fromJson(party)));
    auto* page = new PartyPage(controller, repository, friends, container->read(matchmakingRemoteDataSourceProvider), window.get());
    page->setGeometry(window->rect());
    QSignalSpy reloaded(controller.get(), &PartyController::changed);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return reloaded.count() == 1; }));
    QApplication::processEvents();
    QApplication::processEvents();
    return page;
  }
  template <typename W = QWidget>
  QList<W*> visible(QWidget* root, const QString& name) const {
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name)) {
      if (w->isVisible()) out << w;
    }
    return out;
  }
  QString snack() const {
    for (auto* label : window->findChildren<QLabel*>(QStringLiteral("snackText"))) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }

  std::shared_ptr<FriendsController> friends;
  std::shared_ptr<PartyRepository> repository;
  std::shared_ptr<PartyController> controller;
  std::unique_ptr<QWidget> window;
  ScopedVirtualClock clock;
};

TEST_F(PartyPageTest, OnlyTheLeaderRemovesAndQueuesAndNeverThemself) {
  struct Case {
    const char* me;
    int removeButtons;
    bool finds;
  };
  for (const Case& c : {Case{"demo", 2, true}, Case{"Demo2", 0, false}}) {
    Prefs::setString(QStringLiteral("curUser"), QString::fromLatin1(c.me));
    PartyPage* page = open(pageParty("DEMO", {"demo2", "demo3"}));
  
    EXPECT_EQ(visible<QToolButton>(page, "pty_kick").size(), c.removeButtons) << c.me;
    EXPECT_EQ(visible(page, "pty_find_match").size(), c.finds ? 1 : 0) << c.me;
    EXPECT_EQ(visible(page, "pty_wait_leader").size(), c.finds ? 0 : 1) << c.me;
    const auto heading = page->findChild<QLabel*>("pty_heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->text().endsWith(QStringLiteral(" · 3/12")));
    delete page;
    service.clearLog();
  }
}

TEST_F(PartyPageTest, InvitesOnlyFriendsOutsideThePartyAndSaysHowItWent) {
  const PartyView party = PartyView::fromJson(pageParty("demo", {"demo2"}));
  EXPECT_EQ(partyInviteCandidates({"DEMO2", "zed", "Demo"}, &party), QStringList{"zed"});
  EXPECT_EQ(partyInviteCandidates({"DEMO2"}, nullptr), QStringList{"DEMO2"});

  PartyPage* page = open(pageParty("demo", {"demo2"}));
  service.on("POST", "/party/invite", FakeReply::json(QJsonObject{{"error", "party_full"}}, 409));
  QTest::mouseClick(visible<QPushButton>(page, "pty_invite").value(0), Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return !visible(window.get(), "pty_candidate").isEmpty(); }));
  const QList<QWidget*> rows = visible(window.get(), "pty_candidate");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->property("username").toString(), QStringLiteral("zed"));
  QTest::mouseClick(rows[0], Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return snack() == QStringLiteral("party_full"); }));
  EXPECT_EQ(service.last("POST", "/party/invite")->jsonObject().value("friend").toString(), QStringLiteral("zed"));
  EXPECT_FALSE(page->busy());

  service.on("POST", "/party/invite", FakeReply::json(QJsonObject{{"partyId", "p1"}}));
  service.on("GET", "/party", FakeReply::json(QJsonObject{{"party", pageParty("demo", {"demo2", "zed"})}}));
  QTest::mouseClick(visible<QPushButton>(page, "pty_invite").value(0), Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return !visible(window.get(), "pty_candidate").isEmpty(); }));
  QTest::mouseClick(visible(window.get(), "pty_candidate").value(0), Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return snack().startsWith(QStringLiteral("zed — ")); }));
  EXPECT_EQ(controller->party()->members.size(), 3);
  // Everyone is in: nothing to offer.
  QTest::mouseClick(visible<QPushButton>(page, "pty_invite").value(0), Qt::LeftButton);
  EXPECT_EQ(snack(), L10n::t(QStringLiteral("pty_no_friends")));
}

// A thousand friends: the sheet builds only the rows near its view, and the
// last friend is reached by scrolling within it and invited.
TEST_F(PartyPageTest, AnyNumberOfFriendsScrollsInTheSheetToTheLast) {
  QJsonArray many;
  for (int i = 0; i < 1000; ++i) many.append(QJsonObject{{"username", QStringLiteral("f%1").arg(i)}});
  service.on("GET", "/friends", FakeReply::json(QJsonObject{{"friends", many}}));
  await(friends->refresh());
  PartyPage* page = open(pageParty("demo", {"demo2"}));
  service.on("POST", "/party/invite", FakeReply::json(QJsonObject{{"partyId", "p1"}}));
  QTest::mouseClick(visible<QPushButton>(page, "pty_invite").value(0), Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return !visible(window.get(), "pty_candidate").isEmpty(); }));
  const auto built = [&] { return int(window->findChildren<QWidget*>("pty_candidate").size()); };
  EXPECT_LT(built(), 100) << "only a batch or a few of 1,000";
  auto* scroll = window->findChild<QScrollArea*>("pty_candidates");
  ASSERT_NE(scroll, nullptr) << "the friends do not scroll";
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_TRUE(spinUntil(
      [&] {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        return built() == 1000 && bar->value() == bar->maximum();
      },
      60000));
  QWidget* last = nullptr;
  for (QWidget* row : window->findChildren<QWidget*>("pty_candidate")) {
    if (row->property("username").toString() == QLatin1String("f999")) last = row;
  }
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(tavrune::testing::clickAsUser(last)) << "the last friend is out of reach";
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return snack().startsWith(QStringLiteral("f999 — ")); }));
  EXPECT_EQ(service.last("POST", "/party/invite")->jsonObject().value("friend").toString(), QStringLiteral("f999"));
}

TEST_F(PartyPageTest, LeavingClearsThePartyWhateverTheServiceSaid) {
  PartyPage* page = open(pageParty("demo", {"demo2"}));
  service.on("POST", "/party/leave", FakeReply::raw("<html>bad gateway</html>", 502, "text/html"));
  QTest::mouseClick(visible<QPushButton>(page, "pty_leave").value(0), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !controller->party(); }));
  ASSERT_TRUE(spinUntil([&] { return !visible(page, "pty_empty_view").isEmpty(); }));
  EXPECT_EQ(service.count("POST", "/party/leave"), 1);
}

TEST_F(PartyPageTest, TheLeaderQueuesEveryoneAndLeavesTheMatchOnceWhenItsPageCloses) {
  PartyPage* page = open(pageParty("demo", {"demo2"}));
  service.on("POST", "/party/queue", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("GET", "/matchmaking/status",
             FakeReply::json(QJsonObject{{"state", "matched"}, {"game", "chess"}, {"room", "mm:pm-1"},
                                         {"token", "media"}, {"url", "loopback://media/mm:pm-1"}}));
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
  QTest::mouseClick(visible<QPushButton>(page, "pty_find_match").value(0), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([] { return openPartyDialog("gamePickDialog") != nullptr; }));
  QWidget* chess = openPartyDialog("gamePickDialog")->findChild<QWidget*>("gamePick_chess");
  ASSERT_NE(chess, nullptr);
  QTest::mouseClick(chess, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([] { return FullScreenLayer::showing(QStringLiteral("mm:pm-1")) != nullptr; }));
  EXPECT_EQ(service.last("POST", "/party/queue")->jsonObject().value("game").toString(), QStringLiteral("chess"));
  EXPECT_TRUE(page->busy());  // until the match page has closed
  FullScreenLayer::showing(QStringLiteral("mm:pm-1"))->close();
  ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/matchmaking/leave") == 1; }));
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/matchmaking/leave"), 1);

  // A refusal the service words in no known way says "pty_queue_failed";
  // queued without credentials, "mm_error".
  struct Case {
    FakeReply queue;
    FakeReply status;
    QString expected;
  };
  const Case cases[] = {
      {FakeReply::json(QJsonObject{{"error", "not_leader"}}, 403), FakeReply::json(QJsonObject{}),
       L10n::t(QStringLiteral("pty_queue_failed"))},
      {FakeReply::json(QJsonObject{{"ok", true}}), FakeReply::json(QJsonObject{{"room", "mm:x"}, {"url", "u"}}),
       L10n::t(QStringLiteral("mm_error"))},
  };
  for (const Case& c : cases) {
    service.on("POST", "/party/queue", c.queue);
    service.on("GET", "/matchmaking/status", c.status);
    QTest::mouseClick(visible<QPushButton>(page, "pty_find_match").value(0), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([] { return openPartyDialog("gamePickDialog") != nullptr; }));
    QTest::mouseClick(openPartyDialog("gamePickDialog")->findChild<QWidget*>("gamePick_chess"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return snack() == c.expected; })) << c.expected.toStdString();
    EXPECT_EQ(FullScreenLayer::showing(QStringLiteral("mm:x")), nullptr);
  }
}

TEST_F(PartyPageTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  for (const auto& [name, party] : {std::pair<const char*, QJsonObject>{"party_page_leader", pageParty("demo", {"demo2", "Ayşe Yılmaz with a long name"})},
                                    std::pair<const char*, QJsonObject>{"party_page_member", pageParty("demo2", {"demo"})},
                                    std::pair<const char*, QJsonObject>{"party_page_empty", QJsonObject{}}}) {
    service.on("GET", "/party", FakeReply::json(QJsonObject{{"party", party.isEmpty() ? QJsonValue() : party}}));
    controller->set(party.isEmpty() ? std::nullopt : std::optional<PartyView>(PartyView::fromJson(party)));
    expectShots(saveShots({name,
                           [this](QWidget* host) {
                             return new PartyPage(controller, repository, friends, container->read(matchmakingRemoteDataSourceProvider), host);
                           },
                           {QSize(820, 560), QSize(1400, 900)},
                           [] { spinUntil([] { return false; }, 150); }}),
                2);
  }
}

}  // namespace
