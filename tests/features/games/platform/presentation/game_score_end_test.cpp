// The end of a scored game kept on screen: a later end changes the rows in
// place and shows what a view built for it would show.
#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {
namespace {

// Feeds a run of different game ends to one kept view and checks, label by label, that it shows
// what a view newly built for the same end shows. The ends come from a player count, with names
// p0, p1 and so on and scores falling from 100. The user is given as "P2" while the row says "p2",
// so finding the user's row depends on ignoring case.
GameScoreEnd endOf(int players, const QString& headline, const QString& subline = {}) {
  GameScoreEnd end;
  end.icon = QStringLiteral("emoji_events");
  end.headline = headline;
  end.headlineAsPill = true;
  end.headlineColour = QColor(0xFF3BD17F);
  end.subline = subline;
  for (int i = 0; i < players; ++i) end.lines.append({QStringLiteral("p%1").arg(i), 100 - i});
  end.me = QStringLiteral("P2");
  end.room = QStringLiteral("vc1");
  return end;
}

// What a view shows, label by label.
QStringList shownTexts(QWidget* view) {
  QStringList out;
  // Labels are gathered by kind, not by their place on screen. Both views are read the same way,
  // so the lists can be compared directly.
  for (const char* name : {"gameEndHeadline", "gameEndSubline", "gameEndName", "gameEndScore", "gameEndMore",
                           "gameEndNoScores"}) {
    for (QLabel* label : view->findChildren<QLabel*>(QString::fromLatin1(name))) {
      // Labels a view keeps but hides are left out, since a fresh view may not have them at all.
      if (label->isVisibleTo(view)) out.append(QString::fromLatin1(name) + QLatin1Char('=') + label->text());
    }
  }
  return out;
}

class GameScoreEndTest : public testing::UiTest {};

TEST_F(GameScoreEndTest, ALaterEndShowsWhatAFreshViewShowsWithTheRowsKept) {
  L10n::setLang(QStringLiteral("en"));
  struct Step {
    const char* what;
    GameScoreEnd end;
    int rows;
    const char* more;
  };
  // The order matters: rows are dropped, then all go, then they return, so each step starts from
  // what the last one left. With 24 rows shown, thirty players leave "+6" and one more than the
  // limit leaves "+1".
  const Step steps[] = {
      {"a room of thirty shows the first rows and a count", endOf(30, QStringLiteral("🏆 p0")), kRoomNamesShown, "+6"},
      {"fewer players drop the rows past them", endOf(5, QStringLiteral("🏆 p0"), QStringLiteral("Well played")), 5,
       ""},
      {"nobody scored", endOf(0, QStringLiteral("No scores")), 0, ""},
      {"the rows come back", endOf(kRoomNamesShown + 1, QStringLiteral("🏆 p0")), kRoomNamesShown, "+1"},
  };
  QWidget page;
  page.resize(820, 900);
  auto* kept = new GameScoreEndView(steps[0].end, &page);
  kept->resize(page.size());
  page.show();
  // Held weakly, so a deleted label reads as null instead of dangling.
  QPointer<QLabel> firstName = kept->findChildren<QLabel*>(QStringLiteral("gameEndName")).value(0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    kept->setEnd(step.end);
    QCoreApplication::processEvents();  // rows made now are shown from the event loop
    const std::unique_ptr<QWidget> fresh(gameScoreEndView(step.end, &page));
    EXPECT_EQ(shownTexts(kept), shownTexts(fresh.get()));
    const QList<QLabel*> names = kept->findChildren<QLabel*>(QStringLiteral("gameEndName"));
    EXPECT_EQ(names.size(), step.rows);
    EXPECT_EQ(fresh->findChildren<QLabel*>(QStringLiteral("gameEndName")).size(), step.rows);
    auto* more = kept->findChild<QLabel*>(QStringLiteral("gameEndMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->isVisibleTo(kept) ? more->text() : QString(), QString::fromUtf8(step.more));
    EXPECT_EQ(kept->findChild<QLabel*>(QStringLiteral("gameEndNoScores")) != nullptr, step.end.lines.isEmpty());
    // The user's row stands out, in place as when built.
    for (QLabel* name : names) EXPECT_EQ(name->font().bold(), name->text() == QStringLiteral("p2"));
    if (firstName && step.rows > 0) EXPECT_EQ(names.first(), firstName) << "the first row was built again";
    // After the step with no players this is null, so the next step has no earlier row to compare
    // with and skips that check.
    firstName = names.value(0);
  }
}

TEST_F(GameScoreEndTest, Shots) {
  // Fails on purpose in a run that didn't ask for pictures, instead of passing without having made
  // one.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QStringList paths = testing::saveShots(
      {QStringLiteral("game_score_end_crowded"),
       [](QWidget* host) {
         // The games draw their end on their own dark surface, in either theme.
         auto* surface = new QWidget(host);
         surface->setObjectName(QStringLiteral("surface"));
         surface->setStyleSheet(QStringLiteral("#surface{background:#1E1F22;} QLabel{color:white;}"));
         auto* view = new GameScoreEndView(endOf(3, QStringLiteral("🏆 p0")), surface);
         // Starts from three players and grows to thirty, so the picture shows a view changed in
         // place, not one built for the crowd.
         view->setEnd(endOf(30, QStringLiteral("🏆 p0"), QStringLiteral("Well played")));
         auto* column = new QVBoxLayout(surface);
         column->addWidget(view);
         return surface;
       },
       {QSize(820, 560), QSize(1400, 900)}});
  EXPECT_FALSE(paths.isEmpty());
}

}  // namespace
}  // namespace tavrune
