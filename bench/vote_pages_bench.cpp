// A vote frame of a crowded room reaching the spy game's and the vampire
// village's pages: the page takes the frame and lays out its chips. The room
// is a stand-in room the page joined; the crowded frames then come in as the
// socket hands them on. Goal: at most 50 ms a frame at 8,000 players, the
// view built by the first vote frame (its time is the first_frame_ms counter,
// its first paint first_paint_ms).
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/spyfall/presentation/controllers/spyfall_controller.h"
#include "features/games/spyfall/presentation/spyfall_page.h"
#include "features/games/vampirkoylu/presentation/controllers/vampirkoylu_controller.h"
#include "features/games/vampirkoylu/presentation/vampirkoylu_page.h"
#include "shared/game_ui/game_vote_chips.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/spyfall_room.h"
#include "support/vampirkoylu_room.h"
#include "support/voice_session_as.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using namespace tavrune;

bool voteBenchSpinUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Every player seated and alive; every one has voted, spread over a tenth of
// the room, and `round` moves the votes so each frame differs.
QJsonObject crowdedVoteFrame(int players, int round, const char* phase) {
  QJsonArray names;
  QJsonObject votes;
  for (int i = 0; i < players; ++i) names.append(QStringLiteral("player%1").arg(i));
  for (int i = 0; i < players; ++i) {
    votes.insert(QStringLiteral("player%1").arg(i), QStringLiteral("player%1").arg((i * 7 + round) % (players / 10 + 1)));
  }
  return QJsonObject{{"t", "state"}, {"phase", phase},  {"joined", names},   {"players", names},
                     {"alive", names}, {"votes", votes}, {"deadlineMs", 0.0}, {"role", "k"}};
}

template <typename Page, typename Rules, typename ControllerOf>
void runVotePageFrames(benchmark::State& state, const char* gameKey, const char* phase, ControllerOf controllerOf) {
  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(gameKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<Rules>(env); }};
  server.addUser(QStringLiteral("tok-a"), QStringLiteral("player0"));
  ServiceAddresses addresses = ServiceAddresses::defaults();
  addresses.apiBase = service.baseUrl();
  ServerConfig::setAddresses(addresses);
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  auto voice = testing::voiceSessionAs(service, QStringLiteral("player0"));
  {
    Page page(*voice, QStringLiteral("vc-bench"));
    page.resize(1400, 900);
    page.show();
    GameController* controller = &controllerOf(page);
    if (!voteBenchSpinUntil([&] { return controller->stateRevision() > 0; })) {
      state.SkipWithError("no room");
    } else {
      const int players = int(state.range(0));
      const QJsonObject frames[] = {crowdedVoteFrame(players, 0, phase), crowdedVoteFrame(players, 1, phase)};
      // The first vote frame builds the view and its chips; the frames timed
      // are those that follow.
      QElapsedTimer first;
      first.start();
      Q_EMIT controller->socket().frameReceived(frames[1]);
      // A view placed in a shown page is shown from the event loop (the
      // layout queues it): shown, then laid out, as the next paint finds it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      state.counters["first_frame_ms"] = double(first.elapsed());
      // What the user sees of it, painted once.
      QElapsedTimer painting;
      painting.start();
      const QPixmap shown = page.grab();
      state.counters["first_paint_ms"] = double(painting.elapsed());
      int i = 0;
      for (auto _ : state) {
        Q_EMIT controller->socket().frameReceived(frames[i++ % 2]);
        // The page's chips laid out as the next paint would find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
      }
      const auto* row = page.template findChild<GameVoteChipRow*>();
      state.counters["chips"] = row ? double(row->names().size()) : 0.0;
    }
  }
  SecureTokenStore::clearCurrent();
  ServerConfig::setAddresses(ServiceAddresses::defaults());
}

void BM_SpyfallVotePageFrame(benchmark::State& state) {
  runVotePageFrames<SpyfallPage, testing::SpyfallRoomRules>(
      state, testing::kSpyfallGameKey, "vote", [](SpyfallPage& page) -> GameController& { return page.spyfall(); });
}
BENCHMARK(BM_SpyfallVotePageFrame)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VampirkoyluVotePageFrame(benchmark::State& state) {
  runVotePageFrames<VampirkoyluPage, testing::VampirkoyluRoomRules>(
      state, testing::kVampirkoyluGameKey, "day",
      [](VampirkoyluPage& page) -> GameController& { return page.vampirkoylu(); });
}
BENCHMARK(BM_VampirkoyluVotePageFrame)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
