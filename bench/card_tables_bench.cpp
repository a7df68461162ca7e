// One frame of the card tables at 1400x900: the hold'em table with six seats,
// a full board and chips, and the shedding games' play view with a 20-card
// hand. The goal is under 4 ms a frame.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/son_card_logic.h"
#include "features/games/shedding/presentation/shed_room.h"
#include "features/games/shedding/presentation/shed_views.h"
#include "features/games/poker/presentation/controllers/poker_controller.h"
#include "features/games/poker/presentation/poker_page.h"
#include "poker_stand_in_room.h"
#include "shared/theme/theme.h"
#include "support/voice_session_as.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Long enough for the hand to reach the river under callgrind.
bool cardBenchSpinUntil(const std::function<bool()>& done, int limitMs = 120'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// A frame of the page under the app's style, style sheet, palette and fonts.
// The first frame (pictures kept, fonts loaded) is left out.
void BM_PokerTableSixSeatsFullBoard(benchmark::State& state) {
  tavrune::applyTheme(tavrune::brandTheme(true));
  tavrune::bench::PokerStandInRoom stand;
  tavrune::testing::FakeService& service = stand.service();
  tavrune::testing::GameServer& server = stand.server();
  const QString room = QStringLiteral("vc-bench-poker");
  const QStringList names = {"alice", "bob", "cid", "dora", "emre", "fay"};
  for (const QString& n : names) server.addUser(QStringLiteral("tok-") + n, n);
  tavrune::SecureTokenStore::setCurrentToken(QStringLiteral("tok-alice"));
  std::vector<std::unique_ptr<tavrune::VoiceSession>> voices;
  std::vector<std::unique_ptr<tavrune::PokerController>> players;
  for (const QString& n : names.mid(1)) {
    voices.push_back(tavrune::testing::voiceSessionAs(service, n));
    const QString token = QStringLiteral("tok-") + n;
    players.push_back(std::make_unique<tavrune::PokerController>(*voices.back(), room,
                                                                 [token]() -> std::optional<QString> { return token; }));
    players.back()->start();
  }
  voices.push_back(tavrune::testing::voiceSessionAs(service, QStringLiteral("alice")));
  auto page = std::make_unique<tavrune::PokerPage>(*voices.back(), room);
  page->resize(1400, 900);
  page->show();
  if (!cardBenchSpinUntil([&] { return page->controller().state().joined.size() == 6; })) {
    state.SkipWithError("players did not join");
    return;
  }
  page->controller().requestStart();
  // Everyone calls or checks until the river is out.
  std::vector<tavrune::PokerController*> all{&page->controller()};
  for (auto& p : players) all.push_back(p.get());
  const bool river = cardBenchSpinUntil([&] {
    const tavrune::PkState& s = page->controller().state();
    if (s.street == QLatin1String("river")) return true;
    for (tavrune::PokerController* c : all) {
      if (c->isMyTurn() && c->state().street == s.street) {
        c->state().callAmt > 0 ? c->call() : c->check();
        break;
      }
    }
    return false;
  });
  if (!river) {
    state.SkipWithError("the hand did not reach the river");
    return;
  }
  QApplication::processEvents();
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  page->render(&screen);
  for (auto _ : state) page->render(&screen);
  page.reset();
  players.clear();
}
// CPU of every thread: the raster engine hands large fills to its pool.
BENCHMARK(BM_PokerTableSixSeatsFullBoard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A room whose snapshot is set once; nothing is sent.
class BenchShedRoom final : public tavrune::ShedRoom {
 public:
  explicit BenchShedRoom(const tavrune::ShedNetState& s) : state_(s) {}
  const tavrune::ShedNetState& shedState() const override { return state_; }
  QString me() const override { return QStringLiteral("ann"); }
  void play(const tavrune::ShedPlayFlow::Play&) override {}
  void drawCard() override {}
  void callLastCard() override {}
  void catchOffender() override {}
  void restart() override {}

 private:
  tavrune::ShedNetState state_;
};

void BM_ShedPlayViewTwentyCards(benchmark::State& state) {
  const bool soncard = state.range(0) == 1;
  const tavrune::ShedRules& rules = soncard ? tavrune::soncardRules() : tavrune::eightsRules();
  QJsonArray hand;
  for (int i = 0; i < 20; ++i) hand.append((i * 5) % rules.deckSize);
  const QJsonObject frame{{"phase", "play"},   {"players", QJsonArray{"ann", "bob", "cid", "dora"}},
                          {"turn", "ann"},     {"top", 14},
                          {"counts", QJsonObject{{"bob", 7}, {"cid", 12}, {"dora", 3}}},
                          {"pile", 40},        {"pending", "cid"},
                          {"hand", hand}};
  tavrune::applyTheme(tavrune::brandTheme(true));
  BenchShedRoom room(tavrune::ShedNetState::fromJson(frame, rules));
  tavrune::ShedPlayFlow flow;
  QWidget host;
  host.resize(1400, 900);
  QWidget* body = tavrune::buildShedPlayBody(room, soncard ? tavrune::soncardLook() : tavrune::eightsLook(), flow, [] {}, &host);
  body->setGeometry(host.rect());
  host.show();
  QApplication::processEvents();
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) host.render(&screen);
}
BENCHMARK(BM_ShedPlayViewTwentyCards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
