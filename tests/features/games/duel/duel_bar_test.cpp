#include "features/games/duel/presentation/duel_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "features/games/duel/domain/duel_events.h"
#include "features/games/duel/presentation/controllers/duel_bar_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/view_shots.h"
#include "shared/widgets/bottom_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

QJsonObject barDuel(const QString& status, const QString& opponent = QStringLiteral("bob")) {
  return QJsonObject{{"proposer", "alice"}, {"opponent", opponent}, {"stake", 25}, {"status", status}};
}

class DuelBarTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    L10n::resetForTesting();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    window.reset();
    SessionEnv::TearDown();
  }
  DuelBar* bar(const QString& room, bool playing, const QString& me = QStringLiteral("Bob")) {
    auto* b = new DuelBar(QStringLiteral("chess"), room, me, playing, window.get());
    b->show();
    return b;
  }
  static void roomEvent(const QString& room, const QJsonValue& duel) {
    lastDuelEvent().publish(QJsonObject{{"room", room}, {"duel", duel}});
  }
  std::unique_ptr<QWidget> window;
};

TEST_F(DuelBarTest, OnlySeatedPlayersOfMatchRoomsSeeIt) {
  service.on("GET", "/rduel", FakeReply::json(QJsonObject{}));
  DuelBar* voiceRoom = bar(QStringLiteral("vc-1"), true);
  DuelBar* watcher = bar(QStringLiteral("mm:1"), false);
  EXPECT_EQ(voiceRoom->controller(), nullptr);
  EXPECT_EQ(watcher->controller(), nullptr);
  EXPECT_EQ(voiceRoom->size(), QSize(0, 0));
  DuelBar* seated = bar(QStringLiteral("mm:1"), true);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/rduel") == 1; }));
  EXPECT_NE(seated->findChild<QPushButton*>("duelOffer"), nullptr);
}

TEST_F(DuelBarTest, EachStateOfTheDuelHasItsOwnLine) {
  service.on("GET", "/rduel", FakeReply::json(QJsonObject{}));
  DuelBar* b = bar(QStringLiteral("mm:1"), true, QStringLiteral(" BOB "));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/rduel") == 1; }));
  roomEvent(QStringLiteral("mm:1"), barDuel("agreed"));
  EXPECT_EQ(b->findChild<QLabel*>("duelLocked")->text(),
            t("duel_locked") + QStringLiteral(" · ±25 ") + t("duel_rating"));
  roomEvent(QStringLiteral("mm:1"), barDuel("proposed"));
  auto* offer = b->findChild<QLabel*>("duelOfferToMe");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->text(), QStringLiteral("alice: ±25 ") + t("duel_rating") + QStringLiteral("  "));
  EXPECT_EQ(offer->textFormat(), Qt::PlainText);
  EXPECT_EQ(liveLineSaid(offer), offer->text()) << "an offer to the user is not heard";
  EXPECT_NE(b->findChild<QPushButton*>("duelAccept"), nullptr);
  EXPECT_NE(b->findChild<QPushButton*>("duelDecline"), nullptr);
  roomEvent(QStringLiteral("mm:1"), barDuel("proposed", QStringLiteral("alice")));
  EXPECT_EQ(b->findChild<QLabel*>("duelOffered")->text(), t("duel_offered") + QStringLiteral(" 25🪙  "));
  roomEvent(QStringLiteral("mm:1"), barDuel("settled"));
  EXPECT_EQ(b->findChild<QWidget*>("duelPill"), nullptr);
}

TEST_F(DuelBarTest, ADismissedStakeSheetSendsNothing) {
  service.on("GET", "/rduel", FakeReply::json(QJsonObject{}));
  DuelBar* b = bar(QStringLiteral("mm:1"), true);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/rduel") == 1; }));
  QTest::mouseClick(b->findChild<QPushButton*>("duelOffer"), Qt::LeftButton);
  QWidget* sheet = window->findChild<QWidget*>("duelStakeSheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->findChild<QWidget*>("duelStake_50"), nullptr);
  auto* panel = window->findChild<BottomSheet*>();
  ASSERT_NE(panel, nullptr);
  QTest::keyClick(panel, Qt::Key_Escape);
  clock->advance(1000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->findChild<BottomSheet*>(), nullptr);
  EXPECT_EQ(service.count("POST", "/rduel/propose"), 0);

  service.on("POST", "/rduel/propose", FakeReply::json(QJsonObject{{"duel", barDuel("proposed", "alice")}}));
  QTest::mouseClick(b->findChild<QPushButton*>("duelOffer"), Qt::LeftButton);
  QTest::mouseClick(window->findChild<QWidget*>("duelStake_10"), Qt::LeftButton);
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return b->findChild<QLabel*>("duelOffered") != nullptr; }));
  EXPECT_EQ(service.last("POST", "/rduel/propose")->jsonObject().value("stake").toInt(), 10);
}

TEST_F(DuelBarTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/rduel", FakeReply::json(QJsonObject{{"duel", barDuel("proposed")}}));
  expectShots(saveShots({"duel_bar",
                         [](QWidget* host) {
                           auto* row = new QWidget(host);
                           auto* box = new QVBoxLayout(row);
                           box->addWidget(new DuelBar("chess", "mm:1", "bob", true, row), 0, Qt::AlignLeft);
                           box->addWidget(new DuelBar("chess", "mm:2", "alice", true, row), 0, Qt::AlignLeft);
                           box->addStretch(1);
                           return row;
                         },
                         {QSize(820, 120)},
                         [] { spinUntil([] { return false; }, 300); }}));
}

}  // namespace
