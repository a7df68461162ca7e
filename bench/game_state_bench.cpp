#include "core/game_ui/game_controller.h"
#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

using tavrune::SnapshotGameController;

// The shape of a board game's state: the lobby lists and a board of texts.
struct BenchBoardState {
  QString phase;
  QStringList joined;
  QStringList players;
  QString turn;
  qint64 deadlineMs = 0;
  QStringList board;
};

QStringList benchTexts(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& item : tavrune::json::array(v)) out.append(tavrune::json::text(item));
  return out;
}

class BenchBoardController final : public SnapshotGameController<BenchBoardState> {
 public:
  BenchBoardController() : SnapshotGameController(QStringLiteral("chess"), QStringLiteral("vc-bench")) {}

 protected:
  std::optional<BenchBoardState> readState(const QJsonObject& frame) const override {
    BenchBoardState s;
    s.phase = tavrune::json::text(frame.value(QLatin1String("phase")));
    s.joined = benchTexts(frame.value(QLatin1String("joined")));
    s.players = benchTexts(frame.value(QLatin1String("players")));
    s.turn = tavrune::json::text(frame.value(QLatin1String("turn")));
    const QJsonValue deadline = frame.value(QLatin1String("deadlineMs"));
    if (!deadline.isUndefined() && !deadline.isDouble()) return std::nullopt;
    s.deadlineMs = static_cast<qint64>(deadline.toDouble());
    s.board = benchTexts(frame.value(QLatin1String("board")));
    return s;
  }
};

// A state frame of about `bytes` bytes: a room of watchers and a board.
QString benchStateFrame(int bytes, int serial) {
  QJsonArray joined;
  for (int i = 0; i < 20; ++i) joined.append(QStringLiteral("watcher%1").arg(i));
  QJsonObject frame{{"t", "state"},       {"phase", "play"},      {"joined", joined},
                    {"players", QJsonArray{"alice", "bob"}}, {"turn", serial % 2 ? "alice" : "bob"},
                    {"deadlineMs", 1'780'000'000'000.0 + serial}};
  QJsonArray board;
  QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
  while (text.size() < bytes) {
    board.append(QStringLiteral("wp%1").arg(board.size() % 64));
    frame.insert(QStringLiteral("board"), board);
    if (board.size() % 32 == 0) text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
  }
  return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Decodes whole state frames and replaces the controller's snapshot, as the
// socket does for each frame read; one notification per frame.
void BM_GameStateDecodeAndApply(benchmark::State& state) {
  const int bytes = static_cast<int>(state.range(0));
  BenchBoardController controller;
  qint64 notified = 0;
  QObject::connect(&controller, &tavrune::GameController::changed, [&notified] { ++notified; });
  QStringList frames;
  for (int i = 0; i < 8; ++i) frames.append(benchStateFrame(bytes, i));
  for (auto _ : state) {
    for (const QString& frame : frames) controller.socket().handleFrame(frame);
    benchmark::DoNotOptimize(controller.state().board.size());
  }
  if (notified != qint64(state.iterations()) * frames.size()) state.SkipWithError("frames dropped");
  state.SetItemsProcessed(state.iterations() * frames.size());
  state.SetBytesProcessed(state.iterations() * frames.size() * frames.first().toUtf8().size());
  state.counters["states_per_s"] =
      benchmark::Counter(double(state.iterations()) * frames.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameStateDecodeAndApply)->Arg(2 * 1024)->Arg(16 * 1024);

}  // namespace
