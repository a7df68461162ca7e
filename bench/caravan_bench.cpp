#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/time/clock.h"
#include "features/games/caravan/domain/caravan_snap.h"
#include "support/caravan_room.h"

namespace {

// A ten-player room in play, as the stand-in service runs it.
std::unique_ptr<tavrune::testing::CaravanRoomRules> cvBenchRoom() {
  auto room = std::make_unique<tavrune::testing::CaravanRoomRules>(
      tavrune::testing::GameRoomEnv{"vc", std::make_shared<QRandomGenerator>(7)}, 0);
  for (int i = 0; i < 10; ++i) {
    room->apply(QStringLiteral("player_with_a_long_name_%1").arg(i), QJsonObject{{"op", "join"}});
  }
  room->apply(QStringLiteral("player_with_a_long_name_0"), QJsonObject{{"op", "start"}});
  return room;
}

// One snapshot of ten players as a client gets it, read whole. Goal: under 0.5 ms.
void BM_CaravanTenPlayerSnapshotDecode(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  auto room = cvBenchRoom();
  clock->advance(tavrune::testing::CaravanRoomRules::kStartDelayMs);
  room->deadlinePassed();
  QJsonObject view = room->view(QStringLiteral("player_with_a_long_name_1"));
  view.insert(QStringLiteral("t"), QStringLiteral("snap"));
  const QByteArray text = QJsonDocument(view).toJson(QJsonDocument::Compact);
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::readCaravanFrame(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CaravanTenPlayerSnapshotDecode)->Unit(benchmark::kMicrosecond);

// The service's fan-out: each of ten players' own snapshot. Goal: under 2 ms.
void BM_CaravanServerTenWayFanOut(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  auto room = cvBenchRoom();
  clock->advance(tavrune::testing::CaravanRoomRules::kStartDelayMs);
  room->deadlinePassed();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      const QJsonObject v = room->view(QStringLiteral("player_with_a_long_name_%1").arg(i));
      benchmark::DoNotOptimize(QJsonDocument(v).toJson(QJsonDocument::Compact));
    }
  }
}
BENCHMARK(BM_CaravanServerTenWayFanOut)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The world view ---

#include <QPainter>

#include "features/games/caravan/presentation/caravan_game.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"
#include "support/fake_service.h"
#include "support/voice_session_as.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#include "shared/game_engine/game_engine_view.h"

namespace {

// A frame in play at 1400x900 on the given map: ten walkers in sight, six
// kill effects under way, the fog and the vignette. Goal: under 4 ms.
void cvBenchWorldFrame(benchmark::State& state, const tavrune::CaravanMapData& map, bool steady = false) {
  tavrune::ScopedVirtualClock clock;
  tavrune::testing::FakeService service;
  auto voice = tavrune::testing::voiceSessionAs(service, QStringLiteral("p0"));
  tavrune::CaravanController c(*voice, "vc", [] { return std::optional<QString>("t"); });
  tavrune::CaravanMap::setActive(map);
  QString players;
  QString alive;
  for (int i = 0; i < 10; ++i) {
    players += QStringLiteral(R"(%1{"id":"p%2","x":%3,"y":%4,"dir":%5})")
                   .arg(i ? "," : "")
                   .arg(i)
                   .arg(1000 + 40 * i)
                   .arg(700 + 30 * (i % 4))
                   .arg(i % 4);
    alive += QStringLiteral(R"(%1"p%2")").arg(i ? "," : "").arg(i);
  }
  c.socket().handleFrame(QStringLiteral(R"({"t":"snap","phase":"lobby","alive":[%1],"players":[%2]})").arg(alive, players));
  c.socket().handleFrame(QStringLiteral(R"({"t":"snap","phase":"play","alive":[%1],"you":"crew","players":[%2],)"
                                        R"("bodies":[{"x":1100,"y":760}]})")
                             .arg(alive, players));
  for (int k = 0; k < 6; ++k) {
    c.socket().handleFrame(QStringLiteral(R"({"t":"fx","kind":"kill","data":{"at":{"x":%1,"y":740},"victim":"v%2"}})")
                               .arg(1050 + 30 * k)
                               .arg(k));
    clock->advance(150);
  }
  tavrune::CaravanGame game(c);
  c.myPos = {1200, 760};
  game.update(1.0 / 60);
  QImage target(1400, 900, QImage::Format_RGB32);
  {
    QPainter p(&target);
    game.render(p, QSizeF(1400, 900), 0);  // records the world once
  }
  if (steady) {
    // Walking right the whole time, the camera with it.
    game.onKeyEvent({tavrune::GameKeyEvent::Kind::Down, Qt::Key_D}, {Qt::Key_D});
  }
  std::vector<qint64> framesNs;
  for (auto _ : state) {
    QElapsedTimer frame;
    frame.start();
    if (steady) clock->advance(tavrune::GameEngineView::kFrameMs);
    game.update(1.0 / 60);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(target.rect(), game.backgroundColor());
    game.render(p, QSizeF(1400, 900), 0);
    p.end();
    framesNs.push_back(frame.nsecsElapsed());
  }
  state.counters["recordings"] = game.world().recordings();
  if (steady && !framesNs.empty()) {
    std::sort(framesNs.begin(), framesNs.end());
    state.counters["worst_ms"] = static_cast<double>(framesNs.back()) / 1e6;
    state.counters["p99_ms"] = static_cast<double>(framesNs[framesNs.size() * 99 / 100]) / 1e6;
  }
  tavrune::CaravanMap::setActive(tavrune::CaravanMapData::camp());
}

void BM_CaravanWorldFrameCamp(benchmark::State& state) { cvBenchWorldFrame(state, tavrune::CaravanMapData::camp()); }
BENCHMARK(BM_CaravanWorldFrameCamp)->Unit(benchmark::kMillisecond);

// 600 frames in a row, walking, the kill effects playing out on the clock:
// the worst frame's update and paint (wall time). Goal: well inside 16.7 ms.
void BM_CaravanWorldSteadyFrames(benchmark::State& state) { cvBenchWorldFrame(state, tavrune::CaravanMapData::camp(), true); }
BENCHMARK(BM_CaravanWorldSteadyFrames)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_CaravanWorldFrameBazaar(benchmark::State& state) {
  cvBenchWorldFrame(state, tavrune::testing::caravanBazaarMap());
}
BENCHMARK(BM_CaravanWorldFrameBazaar)->Unit(benchmark::kMillisecond);

// Painting a map's world once, at 1x and 2x (done once per map, not per frame).
void BM_CaravanWorldRecord(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0));
  const tavrune::CaravanMapData& map =
      state.range(1) ? tavrune::testing::caravanBazaarMap() : tavrune::CaravanMapData::camp();
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::cvRecordWorld(map, ratio));
}
BENCHMARK(BM_CaravanWorldRecord)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// --- The page ---

#include <QApplication>
#include <QElapsedTimer>

#include <ctime>

#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/caravan/presentation/caravan_page.h"
#include "shared/game_engine/game_engine_view.h"
#include "support/game_server.h"

namespace {

double cvBenchCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Four players in play on the stand-in over loopback, on a virtual clock:
// "ann" on a page at 1400x900, the others as bare controllers.
struct CvBenchRoom {
  tavrune::ScopedVirtualClock clock;
  tavrune::testing::FakeService service;
  tavrune::testing::GameServer server{service, QString::fromLatin1(tavrune::testing::kCaravanGameKey),
                                      [](const tavrune::testing::GameRoomEnv& env) {
                                        return std::make_unique<tavrune::testing::CaravanRoomRules>(
                                            env, 0, QStringList{QStringLiteral("bob")});
                                      }};
  std::unique_ptr<tavrune::VoiceSession> annVoice;
  std::vector<std::unique_ptr<tavrune::VoiceSession>> voices;
  std::vector<std::unique_ptr<tavrune::CaravanController>> others;
  std::unique_ptr<tavrune::CaravanPage> page;

  CvBenchRoom() {
    using namespace tavrune;
    server.setStateFrame(QStringLiteral("snap"), 66);
    tavrune::ServiceAddresses addresses = tavrune::ServiceAddresses::defaults();
    addresses.apiBase = service.baseUrl();
    tavrune::ServerConfig::setAddresses(addresses);
    server.addUser(QStringLiteral("tok-ann"), QStringLiteral("ann"));
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-ann"));
    annVoice = testing::voiceSessionAs(service, QStringLiteral("ann"));
    for (const char* n : {"bob", "cem", "dan"}) {
      const QString name = QString::fromLatin1(n);
      const QString token = QStringLiteral("tok-") + name;
      server.addUser(token, name);
      voices.push_back(testing::voiceSessionAs(service, name));
      others.push_back(std::make_unique<CaravanController>(*voices.back(), QStringLiteral("vc-bench"),
                                                           [token] { return std::optional<QString>(token); }));
      others.back()->startPlay();
    }
    page = std::make_unique<CaravanPage>(*annVoice, QStringLiteral("vc-bench"));
    page->resize(1400, 900);
    page->show();
  }
  ~CvBenchRoom() {
    page.reset();
    others.clear();
    tavrune::SecureTokenStore::clearCurrent();
    tavrune::ServerConfig::setAddresses(tavrune::ServiceAddresses::defaults());
  }
  // Runs the clock on in frames of 16 ms, letting every event through.
  void run(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 16) clock->advance(16);
  }
  bool until(const std::function<bool()>& done) {
    QElapsedTimer wall;
    wall.start();
    while (!done()) {
      if (wall.elapsed() > 10'000) return false;
      clock->advance(10);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  bool inPlay() {
    if (!until([&] { return page->controller().view().joined.size() == 4; })) return false;
    others.front()->requestStart();
    return until([&] { return page->controller().inPlay(); });
  }
};

// One notification of the controller in play at 1400x900: every layer of
// the page updated in place, then the HUD painted. Goal: under 2 ms.
void BM_CaravanOverlayUpdate(benchmark::State& state) {
  CvBenchRoom room;
  if (!room.inPlay()) {
    state.SkipWithError("no game");
    return;
  }
  QWidget* hud = room.page->findChild<QWidget*>(QStringLiteral("cvHud"));
  QImage frame(hud->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    room.page->controller().notifyNow();
    QPainter painter(&frame);
    hud->render(&painter);
  }
}
BENCHMARK(BM_CaravanOverlayUpdate)->Unit(benchmark::kMicrosecond);

// A page in play that is not shown, over 30 s of the clock with the game
// going on around it: the CPU it costs beyond the room and the other players
// without it, as a share of one core. Goal: under 1 %.
void BM_CaravanHiddenPageOverThirtySeconds(benchmark::State& state) {
  constexpr qint64 kSpanMs = 30'000;
  for (auto _ : state) {
    CvBenchRoom room;
    if (!room.inPlay()) {
      state.SkipWithError("no game");
      return;
    }
    room.page->hide();
    room.run(1'000);
    const double hiddenStart = cvBenchCpuMs();
    room.run(kSpanMs);
    const double hidden = cvBenchCpuMs() - hiddenStart;
    state.counters["frame_timer"] = room.page->world().frameTimerRunning() ? 1 : 0;
    room.page.reset();
    room.run(1'000);
    const double aloneStart = cvBenchCpuMs();
    room.run(kSpanMs);
    const double alone = cvBenchCpuMs() - aloneStart;
    state.counters["page_cpu_ms"] = hidden - alone;
    state.counters["core_percent"] = 100.0 * (hidden - alone) / kSpanMs;
  }
}
BENCHMARK(BM_CaravanHiddenPageOverThirtySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// --- Hostile snapshots ---

#include <nlohmann/json.hpp>

namespace {

// A snapshot inflated past what a room holds: `n` players, bodies, tasks and
// walls, with the map the room is on, as a hostile service could send it.
QString cvHostileSnapshot(int n) {
  nlohmann::ordered_json map = tavrune::CaravanMapData::camp().toJson();
  nlohmann::ordered_json& walls = map["walls"];
  const nlohmann::ordered_json firstWall = walls.empty() ? nlohmann::ordered_json::array({0, 0, 10, 10}) : walls.front();
  while (int(walls.size()) < n) walls.push_back(firstWall);
  nlohmann::ordered_json frame = {{"t", "snap"}, {"phase", "play"}, {"you", "crew"}, {"map", map}};
  nlohmann::ordered_json& players = frame["players"] = nlohmann::ordered_json::array();
  nlohmann::ordered_json& alive = frame["alive"] = nlohmann::ordered_json::array();
  nlohmann::ordered_json& bodies = frame["bodies"] = nlohmann::ordered_json::array();
  nlohmann::ordered_json& tasks = frame["tasks"] = nlohmann::ordered_json::array();
  for (int i = 0; i < n; ++i) {
    const std::string id = "p" + std::to_string(i);
    players.push_back({{"id", id}, {"x", 1000 + i % 400}, {"y", 700 + i % 300}, {"dir", i % 4}});
    alive.push_back(id);
    bodies.push_back({{"x", 900 + i % 300}, {"y", 650}});
    tasks.push_back("t" + std::to_string(i));
  }
  return QString::fromStdString(frame.dump());
}

// Each round hands the text to the room's socket as it arrives: read once,
// cut to the caps, applied, the map compared with the one in force. Past the
// caps the cost is the text's own parse (BM_CaravanHostileSnapshotParseOnly
// beside it), so it grows with the bytes and no faster; the socket takes at
// most 4 MB a message. Goal: at 20,000 of each (2.3 MB) under 100 ms a frame,
// and no more than twice the bare parse at any size.
void BM_CaravanHostileSnapshotsThroughTheSocket(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  tavrune::testing::FakeService service;
  auto voice = tavrune::testing::voiceSessionAs(service, QStringLiteral("p0"));
  tavrune::CaravanController c(*voice, "vc", [] { return std::optional<QString>("t"); });
  const QString text = cvHostileSnapshot(int(state.range(0)));
  c.socket().handleFrame(text);
  const quint64 generation = tavrune::CaravanMap::generation();
  for (auto _ : state) c.socket().handleFrame(text);
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(text.size());
  // The same map again and again is the same map: no new world per frame.
  state.counters["map_changes"] = double(tavrune::CaravanMap::generation() - generation);
  tavrune::CaravanMap::setActive(tavrune::CaravanMapData::camp());
}
BENCHMARK(BM_CaravanHostileSnapshotsThroughTheSocket)
    ->Arg(10)
    ->Arg(3000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same texts parsed into a JSON tree and nothing more: the floor.
void BM_CaravanHostileSnapshotParseOnly(benchmark::State& state) {
  const QByteArray text = cvHostileSnapshot(int(state.range(0))).toUtf8();
  for (auto _ : state) {
    benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false));
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CaravanHostileSnapshotParseOnly)->Arg(10)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
