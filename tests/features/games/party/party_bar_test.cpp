#include "features/games/party/presentation/party_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/session/session_env.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/games/matchmaking/presentation/mm_game_picker.h"
#include "features/games/party/data/party_repository.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::launch;
using tavrune::testing::spinUntil;

namespace {

PartyView barParty(const QJsonValue& members) {
  return PartyView::fromJson(QJsonObject{{"leaderName", "demo"}, {"members", members}});
}

class PartyBarTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    L10n::resetForTesting();
    controller = std::make_shared<PartyController>(std::make_shared<PartyRepository>(container->read(dioProvider)));
    window = std::make_unique<QWidget>();
    window->resize(300, 120);
    window->show();
  }
  void TearDown() override {
    window.reset();
    SessionEnv::TearDown();
  }
  std::shared_ptr<PartyController> controller;
  std::unique_ptr<QWidget> window;
};

TEST_F(PartyBarTest, ShowsOnlyAPartyWithMembersAndOpensThePage) {
  auto* column = new QVBoxLayout(window.get());
  auto* bar = new PartyBar(controller, window.get());
  column->addWidget(bar);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  controller->set(barParty(QJsonArray{}));
  EXPECT_FALSE(bar->isVisible());
  controller->set(barParty(QJsonArray{QJsonObject{{"name", "demo"}, {"leader", true}}, QJsonObject{{"name", "demo2"}}}));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->findChild<QLabel*>("party_bar_title")->text().endsWith(QStringLiteral(" · 2")));
  EXPECT_EQ(bar->accessibleName(), L10n::t(QStringLiteral("party_open")));
  QSignalSpy opened(bar, &PartyBar::openRequested);
  QTest::mouseClick(bar, Qt::LeftButton);
  EXPECT_EQ(opened.count(), 1);
  controller->clear();
  EXPECT_FALSE(bar->isVisible());
}

// The party's and the guest game's dialog is the matchmaking one under its
// own title: the games with a page here, in catalogue order; cancel, none.
TEST_F(PartyBarTest, TheGameDialogOffersTheGamesWithPagesAndCancelChoosesNone) {
  registerBoardGameEntry(chessEntry());
  std::optional<std::optional<MmGame>> chosen;
  auto flow = launch([&]() -> QCoro::Task<> {
    QCoro::Task<std::optional<MmGame>> picking = pickMmGame(window.get(), QStringLiteral("pty_pick_game"));
    chosen = co_await std::move(picking);
  });
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
    }
    return dialog != nullptr;
  }));
  QStringList titles;
  for (QLabel* label : dialog->findChildren<QLabel*>()) titles << label->text();
  EXPECT_TRUE(titles.contains(L10n::t(QStringLiteral("pty_pick_game"))));
  QStringList rows;
  for (QWidget* w : dialog->findChildren<QWidget*>(QRegularExpression("^gamePick_"))) rows << w->objectName().mid(9);
  QStringList expected;
  for (const MmGame& game : mmGamesWithPages()) expected << game.key;
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(rows.contains(QStringLiteral("chess")));
  dialog->reject();
  ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }));
  EXPECT_FALSE(chosen->has_value());
}

TEST_F(PartyBarTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  controller->set(barParty(QJsonArray{QJsonObject{{"name", "demo"}, {"leader", true}}, QJsonObject{{"name", "demo2"}},
                                      QJsonObject{{"name", "Ayşe"}}}));
  expectShots(saveShots({"party_bar",
                         [this](QWidget* host) {
                           auto* pane = new QWidget(host);
                           auto* column = new QVBoxLayout(pane);
                           column->setContentsMargins(0, 0, 0, 0);
                           column->addStretch(1);
                           column->addWidget(new PartyBar(controller, pane));
                           return pane;
                         },
                         {QSize(240, 90)},
                         {}}));
  std::vector<QCoro::Task<>> flows;
  expectShots(saveShots({"match_game_dialog",
                         [&flows](QWidget* host) -> QWidget* {
                           for (QWidget* w : QApplication::topLevelWidgets()) {
                             if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
                           }
                           flows.push_back(launch([host]() -> QCoro::Task<> {
                             QCoro::Task<std::optional<MmGame>> p = pickMmGame(host, QStringLiteral("gg_pick_game"));
                             co_await std::move(p);
                           }));
                           QDialog* shown = nullptr;
                           spinUntil([&] {
                             for (QWidget* w : QApplication::topLevelWidgets()) {
                               if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) shown = d;
                             }
                             return shown != nullptr;
                           });
                           return shown;
                         },
                         {},
                         [] { spinUntil([] { return false; }, 100); }}));
}

}  // namespace
