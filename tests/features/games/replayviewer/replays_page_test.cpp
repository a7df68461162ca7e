// The replays page and viewer against the loopback service: the list shows
// the answer to the latest load only, the viewer steps by hand and plays on
// every 700 ms of the clock, and draws the board of the replay's game.
#include "features/games/replayviewer/presentation/replay_viewer.h"
#include "features/games/replayviewer/presentation/replays_page.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "features/games/checkers/presentation/checkers_board_view.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/replayviewer/domain/replay_record.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonArray>
#include <QScrollBar>
#include <QScrollArea>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::FakeReply;
using testing::RecordedRequest;
using testing::spinUntil;

QJsonObject replayItem(int id, const QString& a, const QString& b, bool isPublic, bool mineShared = false) {
  return QJsonObject{{"id", id},       {"playerA", a},           {"playerB", b},         {"winner", a},
                     {"moves", 12},    {"public", isPublic},     {"mineShared", mineShared}};
}

class ReplaysPageTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
  }
  QStringList rowTitles(QWidget& page) {
    QStringList out;
    for (QLabel* l : page.findChildren<QLabel*>("rp_row_title")) {
      if (l->isVisibleTo(&page)) out << l->text();
    }
    return out;
  }
};

TEST_F(ReplaysPageTest, ItStartsOnDiscoverAndOwnRowsShowTheirSharing) {
  service.on("GET", "/replays", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("scope") == QLatin1String("public")) {
      return FakeReply::json(QJsonObject{{"replays", QJsonArray{replayItem(1, "ada", "bo", true)}}});
    }
    return FakeReply::json(QJsonObject{{"replays", QJsonArray{replayItem(2, "me", "x", true), replayItem(3, "me", "y", false, true),
                                                              replayItem(4, "me", "z", false)}}});
  });
  ReplaysPage page([] {});
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  EXPECT_FALSE(page.mine());
  EXPECT_EQ(rowTitles(page), QStringList{"ada  vs  bo"});
  EXPECT_EQ(page.findChildren<QLabel*>(QRegularExpression("^rp_sharing_")).size(), 0);
  ASSERT_TRUE(testing::clickAsUser(page.findChild<QWidget*>("rp_mine")));
  ASSERT_TRUE(spinUntil([&] { return !page.loading() && page.mine(); }));
  QStringList icons;
  for (QLabel* l : page.findChildren<QLabel*>(QRegularExpression("^rp_sharing_"))) icons << l->objectName();
  EXPECT_EQ(icons, (QStringList{"rp_sharing_public", "rp_sharing_hourglass_empty", "rp_sharing_lock"}));
  EXPECT_EQ(page.findChild<QLabel*>("rp_row_detail")->text(),
            L10n::t("rp_won") + QStringLiteral(": me  ·  12 ") + L10n::t("rp_moves"));
}

// A reply of 10,000 replays opens with only the rows near the view made, and
// scrolling on makes more (the hub's long lists are measured in bench/).
TEST_F(ReplaysPageTest, TenThousandReplaysOpenWithRowsBuiltAsTheViewScrolls) {
  constexpr int kRows = 10000;
  QJsonArray many;
  for (int i = 0; i < kRows; ++i) many.append(replayItem(i + 1, "ada", "bo", true));
  service.on("GET", "/replays", FakeReply::json(QJsonObject{{"replays", many}}));
  ReplaysPage page([] {});
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  ASSERT_EQ(page.replays().size(), kRows);
  const auto built = [&] { return int(page.findChildren<QWidget*>(QRegularExpression("^rp_row_\\d+$")).size()); };
  const int first = built();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, kRows / 50) << "only a batch or a few of 10,000";
  QScrollBar* bar = page.findChild<QScrollArea*>("rp_list")->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    return built() > first;
  })) << "scrolling to the end builds the next batch";
  EXPECT_LT(built(), kRows / 25);
}

// The public load answers after the own one that replaced it: its list never
// shows under "rp_mine".
TEST_F(ReplaysPageTest, AnOlderLoadAnsweringLastChangesNothing) {
  service.on("GET", "/replays", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("scope") == QLatin1String("public")) return FakeReply::held();
    return FakeReply::json(QJsonObject{{"replays", QJsonArray{replayItem(2, "me", "x", false)}}});
  });
  ReplaysPage page([] {});
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  ASSERT_TRUE(testing::clickAsUser(page.findChild<QWidget*>("rp_mine")));
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  ASSERT_EQ(rowTitles(page), QStringList{"me  vs  x"});
  service.releaseHeld(FakeReply::json(QJsonObject{{"replays", QJsonArray{replayItem(1, "ada", "bo", true)}}}));
  ASSERT_TRUE(testing::spinUntilAppAnswered());
  EXPECT_TRUE(page.mine());
  EXPECT_EQ(page.replays().size(), 1);
  EXPECT_EQ(rowTitles(page), QStringList{"me  vs  x"});
  EXPECT_EQ(page.findChildren<QLabel*>("rp_sharing_lock").size(), 1);
}

class ReplayViewerTest : public ReplaysPageTest {
 protected:
  ReplayViewer& open(const QString& game, const QStringList& boards) {
    service.on("GET", "/replays/5",
               FakeReply::json(QJsonObject{{"replay", QJsonObject{{"game", game}, {"playerA", "ada"}, {"playerB", "bo"},
                                                                  {"boards", QJsonArray::fromStringList(boards)}}}}));
    viewer = std::make_unique<ReplayViewer>(5, [] {});
    viewer->resize(820, 560);
    viewer->show();
    EXPECT_TRUE(spinUntil([&] { return !viewer->loading(); }));
    return *viewer;
  }
  QToolButton* button(const char* name) const { return viewer->findChild<QToolButton*>(QString::fromLatin1(name)); }
  QString position() const { return viewer->findChild<QLabel*>("rp_position")->text(); }

  std::unique_ptr<ReplayViewer> viewer;
};

TEST_F(ReplayViewerTest, AutoplayStepsEvery700MsAndStopsAtTheEnd) {
  ReplayViewer& v = open("chess", QStringList(5, QString(64, '.')));
  EXPECT_EQ(position(), QStringLiteral("0 / 4"));
  EXPECT_FALSE(v.timerRunning());
  ASSERT_TRUE(testing::clickAsUser(button("rp_play")));
  EXPECT_TRUE(v.timerRunning());
  EXPECT_EQ(button("rp_play")->toolTip(), L10n::t("pause"));
  clock->advance(699);
  EXPECT_EQ(v.playback().index(), 0);
  clock->advance(1);
  EXPECT_EQ(v.playback().index(), 1);
  // Next while playing moves one further; play goes on from there.
  ASSERT_TRUE(testing::clickAsUser(button("rp_next")));
  EXPECT_EQ(v.playback().index(), 2);
  clock->advance(700 * 2);
  EXPECT_EQ(v.playback().index(), 4);
  EXPECT_TRUE(v.playback().playing());
  clock->advance(700);
  EXPECT_FALSE(v.playback().playing());
  EXPECT_FALSE(v.timerRunning());
  EXPECT_EQ(position(), QStringLiteral("4 / 4"));
  EXPECT_EQ(button("rp_play")->toolTip(), L10n::t("play"));

  // The slider rounds and does not stop play; hiding the viewer does.
  v.findChild<QSlider*>("rp_slider")->setValue(1);
  ASSERT_TRUE(testing::clickAsUser(button("rp_play")));
  v.findChild<QSlider*>("rp_slider")->setValue(3);
  EXPECT_TRUE(v.playback().playing());
  EXPECT_EQ(v.playback().index(), 3);
  v.hide();
  EXPECT_FALSE(v.timerRunning());
  EXPECT_FALSE(v.playback().playing());
}

// The slider spans the board's width, so each of many positions has room
// under the pointer, in both directions of text.
TEST_F(ReplayViewerTest, TheSliderIsAsWideAsTheBoard) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QApplication::setLayoutDirection(direction);
    open("chess", QStringList(9, QString(64, '.')));
    testing::settlePosted();
    auto* slider = viewer->findChild<QSlider*>("rp_slider");
    EXPECT_EQ(slider->width(), 420 - 24) << direction;
    EXPECT_NEAR(slider->mapTo(viewer.get(), slider->rect().center()).x(), viewer->width() / 2, 2) << direction;
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ReplayViewerTest, OneBoardDisablesEveryButtonAndNoBoardsShowGone) {
  open("checkers", {QStringLiteral("w.b")});
  EXPECT_EQ(position(), QStringLiteral("0 / 0"));
  for (const char* name : {"rp_previous", "rp_play", "rp_next"}) EXPECT_FALSE(button(name)->isEnabled()) << name;
  EXPECT_FALSE(viewer->findChild<QSlider*>("rp_slider")->isEnabled());
  auto* board = viewer->findChild<CheckersBoardView*>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->picture().board.mid(0, 4), (QStringList{"w", "", "b", ""}));

  open("chess", {});
  EXPECT_TRUE(viewer->findChild<QLabel*>("rp_gone")->isVisible());
  service.on("GET", "/replays/5", FakeReply::json(QJsonObject{{"error", "gone"}}, 404));
  viewer = std::make_unique<ReplayViewer>(5, [] {});
  viewer->show();
  ASSERT_TRUE(spinUntil([&] { return !viewer->loading(); }));
  EXPECT_TRUE(viewer->findChild<QLabel*>("rp_gone")->isVisible());
}

TEST_F(ReplayViewerTest, EachGameDrawsItsBoardAndAnUnknownOneDrawsChess) {
  open("connect4", {QStringLiteral("RYR....Y")});
  auto* c4 = viewer->findChild<Connect4BoardView*>();
  ASSERT_NE(c4, nullptr);
  // Row 0 of the replay is the bottom row of the board.
  EXPECT_EQ(c4->picture().board.mid(35, 7), (QStringList{"R", "Y", "R", "", "", "", ""}));
  EXPECT_EQ(c4->picture().board.at(28), QStringLiteral("Y"));
  open("go", {QStringLiteral("rnbqkbnr")});
  auto* chess = viewer->findChild<ChessBoardView*>();
  ASSERT_NE(chess, nullptr);
  EXPECT_EQ(chess->picture().board.at(3), QStringLiteral("q"));
  EXPECT_EQ(chess->picture().board.size(), 64);
}

TEST(ReplayBoardFontTest, TheChessGlyphFontHoldsThePawn) {
  const QFont font(QStringLiteral("Noto Sans Symbols2"));
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans Symbols2"));
  const QFontMetrics metrics(font);
  for (char32_t glyph = 0x2654; glyph <= 0x265F; ++glyph) EXPECT_TRUE(metrics.inFontUcs4(glyph)) << int(glyph);
}

}  // namespace
}  // namespace tavrune
