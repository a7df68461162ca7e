#include "core/time/clock.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/sample_nim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using tavrune::testing::FakeService;
using tavrune::testing::GameServer;

bool benchSpinUntil(const std::function<bool()>& done, int limitMs = 10'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// One state push of the stand-in game service to a room of two players and
// `watchers` watchers, until every client has read its own view.
void BM_GameServerFanOut(benchmark::State& state) {
  const int watchers = static_cast<int>(state.range(0));
  FakeService service;
  GameServer server{service, QString::fromLatin1(tavrune::testing::kSampleGameKey),
                    [](const tavrune::testing::GameRoomEnv& env) {
                      return std::make_unique<tavrune::testing::SampleNimRules>(env);
                    }};
  const QString room = QStringLiteral("vc-bench");
  std::vector<std::unique_ptr<QWebSocket>> clients;
  qint64 received = 0;
  const int total = watchers + 2;
  for (int i = 0; i < total; ++i) {
    const QString token = QStringLiteral("tok-%1").arg(i);
    server.addUser(token, QStringLiteral("user%1").arg(i));
    auto client = std::make_unique<QWebSocket>();
    QWebSocket* socket = client.get();
    QObject::connect(socket, &QWebSocket::textMessageReceived, [&received](const QString&) { ++received; });
    QObject::connect(socket, &QWebSocket::connected, [socket, token, room] {
      socket->sendTextMessage(QString::fromUtf8(
          QJsonDocument(QJsonObject{{"op", "identify"}, {"token", token}, {"channel", room}}).toJson(QJsonDocument::Compact)));
      socket->sendTextMessage(QStringLiteral(R"({"op":"join"})"));
    });
    socket->open(QUrl(service.wsBaseUrl() + server.path()));
    clients.push_back(std::move(client));
  }
  // Every join is answered to everyone in the room so far.
  const qint64 joinStates = qint64(total) * (total + 1) / 2;
  if (!benchSpinUntil([&] { return received >= joinStates; })) {
    state.SkipWithError("clients did not join");
    return;
  }
  for (auto _ : state) {
    const qint64 before = received;
    server.broadcast(room);
    if (!benchSpinUntil([&] { return received >= before + total; })) {
      state.SkipWithError("states lost");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * total);
  state.counters["pushes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameServerFanOut)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
