// "/puzzle/today" and "/puzzle/solve": one chess position a day (days on the
// service's clock). A right move pays coins once a day and counts the streak
// of days in a row the account solved the puzzle; a wrong one says only so.
#include "demo_world.h"
#include "support/daily_puzzles.h"

#include "core/time/clock.h"

#include <QHash>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

constexpr qint64 kPuzzleDayMs = 86'400'000;
constexpr int kPuzzleReward = 10;

struct PuzzleProgress {
  qint64 lastSolvedDay = -2;
  int streak = 0;
};

qint64 puzzleToday() { return Clock::instance().nowMs() / kPuzzleDayMs; }

void installPuzzleDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  auto progress = std::make_shared<QHash<QString, PuzzleProgress>>();
  world.onSignedIn("GET", "/puzzle/today", [](const RecordedRequest&, const QString&) {
    const testing::DailyPuzzleSpec& puzzle = testing::dailyPuzzleOn(puzzleToday());
    return FakeReply::json(QJsonObject{{"board", puzzle.board}, {"caption", puzzle.caption}});
  });
  world.onSignedIn("POST", "/puzzle/solve", [progress](const RecordedRequest& r, const QString& me) {
    const qint64 today = puzzleToday();
    const testing::DailyPuzzleSpec& puzzle = testing::dailyPuzzleOn(today);
    const QJsonObject body = r.jsonObject();
    if (body.value(QLatin1String("from")).toString() != puzzle.from ||
        body.value(QLatin1String("to")).toString() != puzzle.to) {
      return FakeReply::json(QJsonObject{{"correct", false}});
    }
    PuzzleProgress& mine = (*progress)[me.toLower()];
    int reward = 0;
    if (mine.lastSolvedDay != today) {
      mine.streak = mine.lastSolvedDay == today - 1 ? mine.streak + 1 : 1;
      mine.lastSolvedDay = today;
      reward = kPuzzleReward;
    }
    return FakeReply::json(QJsonObject{{"correct", true}, {"reward", reward}, {"streak", mine.streak}});
  });
}

const DemoRegistration kPuzzleDemoRegistration("daily puzzle", &installPuzzleDemo);

}  // namespace

}  // namespace tavrune::devservice
