#include "features/games/guestgame/presentation/guest_game_page.h"

#include "core/app_kernel/l10n.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/session/session_env.h"
#include "core/time/clock.h"
#include "features/games/guestgame/presentation/controllers/guest_join_controller.h"
#include "shared/view_shots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;
using Phase = GuestJoinController::Phase;

namespace {

class GuestGamePageTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    storeSession(QStringLiteral("demo"), QStringLiteral("demo-token"));
    L10n::resetForTesting();
    service.on("GET", "/guestgame/peek", FakeReply::json(QJsonObject{{"game", "chess"}}));
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    window.reset();
    SessionEnv::TearDown();
  }
  GuestGamePage* open() {
    auto* page = new GuestGamePage(QStringLiteral("G1"), window.get());
    page->setGeometry(window->rect());
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->controller().phase() == Phase::form; }));
    QApplication::processEvents();
    return page;
  }

  ScopedVirtualClock clock;
  std::unique_ptr<QWidget> window;
};

TEST_F(GuestGamePageTest, TheFormTakesFortyCharactersAndOneJoinAtATime) {
  GuestGamePage* page = open();
  auto* name = page->findChild<QLineEdit*>("gg_name");
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, QString(45, QLatin1Char('a')));
  EXPECT_EQ(name->text().size(), 40);
  // The peek sent no bearer token: the page has a client of its own.
  EXPECT_FALSE(service.last("GET", "/guestgame/peek")->hasHeader("Authorization"));

  service.on("POST", "/guestgame/join", FakeReply::held());
  page->findChild<QCheckBox*>("gg_consent")->setChecked(true);
  QTest::mouseClick(page->findChild<QPushButton*>("gg_join"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_FALSE(page->findChild<QPushButton*>("gg_join")->isEnabled());
  QTest::mouseClick(page->findChild<QPushButton*>("gg_join"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/guestgame/join"), 1);
  // Refused: the form stays with what was typed.
  service.releaseHeld(FakeReply::json(QJsonObject{{"error", "full"}}, 409));
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QPushButton*>("gg_join")->isEnabled(); }));
  EXPECT_EQ(page->findChild<QLineEdit*>("gg_name")->text().size(), 40);
}

TEST_F(GuestGamePageTest, AdmittedTheGuestPlaysWhileTheSessionStaysUntouched) {
  GuestGamePage* page = open();
  service.on("POST", "/guestgame/join", FakeReply::json(QJsonObject{{"game", "chess"}, {"guestId", "g1"}}));
  service.on("GET", "/guestgame/poll",
             FakeReply::json(QJsonObject{{"status", "admitted"}, {"token", "guest-tok"}, {"name", "Ali"},
                                         {"room", "mm:guest-G1"}, {"game", "chess"}}));
  page->findChild<QCheckBox*>("gg_consent")->setChecked(true);
  QTest::mouseClick(page->findChild<QPushButton*>("gg_join"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return page->controller().phase() == Phase::playing; }));
  EXPECT_EQ(SecureTokenStore::currentToken(), std::optional<QString>(QStringLiteral("demo-token")));
  EXPECT_EQ(Prefs::currentUser(), std::optional<QString>(QStringLiteral("demo")));
  delete page;
  EXPECT_EQ(SecureTokenStore::currentToken(), std::optional<QString>(QStringLiteral("demo-token")));
}

TEST_F(GuestGamePageTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  expectShots(saveShots({"guest_game_form",
                         [](QWidget* host) {
                           auto* page = new GuestGamePage(QStringLiteral("G1"), host);
                           spinUntil([&] { return page->controller().phase() == Phase::form; });
                           return page;
                         },
                         {QSize(820, 560), QSize(1400, 900)},
                         [] { spinUntil([] { return false; }, 100); }}),
              2);
  service.on("POST", "/guestgame/join", FakeReply::json(QJsonObject{{"game", "chess"}, {"guestId", "g1"}}));
  service.on("GET", "/guestgame/poll", FakeReply::json(QJsonObject{{"status", "waiting"}}));
  expectShots(saveShots({"guest_game_waiting",
                         [](QWidget* host) {
                           auto* page = new GuestGamePage(QStringLiteral("G1"), host);
                           spinUntil([&] { return page->controller().phase() == Phase::form; });
                           QCoro::Task<> joining = page->controller().join(QStringLiteral("Ali"), true);
                           Q_UNUSED(joining)
                           spinUntil([&] { return page->controller().phase() == Phase::waiting; });
                           return page;
                         },
                         {QSize(820, 560)},
                         [] { spinUntil([] { return false; }, 100); }}));
  service.on("GET", "/guestgame/peek", FakeReply::json(QJsonObject{{"error", "not_found"}}, 404));
  expectShots(saveShots({"guest_game_gone",
                         [](QWidget* host) {
                           auto* page = new GuestGamePage(QStringLiteral("G1"), host);
                           spinUntil([&] { return page->controller().phase() == Phase::gone; });
                           return page;
                         },
                         {QSize(820, 560)},
                         [] { spinUntil([] { return false; }, 100); }}));
}

}  // namespace
