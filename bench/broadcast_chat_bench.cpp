#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "core/realtime/gateway_client.h"
#include "core/voice_session/loopback_media_room.h"

#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using tavrune::testing::FakeReply;

// 500 "BROADCAST_CHAT" in one burst over the loopback gateway to a watcher's
// chat panel: the lines are appended in as few rebuilds as the socket's
// reads allow (the session coalesces its changes to one a loop turn).
// Counters: rebuilds per burst and the longest one (goal: under 16 ms).
void BM_BroadcastChatBurst500(benchmark::State& state) {
  tavrune::testing::FakeService service;
  tavrune::testing::FakeGateway fakeGateway{service};
  auto container = std::make_shared<tavrune::ProviderContainer>();
  tavrune::HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  tavrune::AppLogger log;
  tavrune::ServiceStatus status;
  container->overrideWith(tavrune::dioProvider,
                          std::make_shared<tavrune::HttpClient>(
                              options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                              tavrune::HttpClient::TokenCallback{}, &log, &status));
  auto gateway = std::make_shared<tavrune::GatewayClient>();
  container->overrideWith(tavrune::gatewayClientProvider, gateway);
  tavrune::setAppContainer(container);
  gateway->setApiBaseUrl(service.baseUrl());
  tavrune::testing::await(tavrune::Prefs::init(
      std::make_shared<tavrune::MemoryPreferencesStore>(QJsonObject{{"curUser", "Demo"}})));
  bool ready = false;
  QObject::connect(gateway.get(), &tavrune::GatewayClient::event, gateway.get(),
                   [&ready](const tavrune::GwEvent& e) { ready = ready || e.t == QLatin1String("__ready"); });
  gateway->start(QStringLiteral("tok"));
  tavrune::testing::spinUntil([&] { return ready; }, 10000);

  service.on("POST", "/broadcast/watch",
             FakeReply::json(QJsonObject{{"streamer", "Ali"}, {"url", "loopback://media/broadcast:ali"}, {"token", "t"}}));
  {
    tavrune::BroadcastSession session(
        gateway.get(),
        [](const QString&, const tavrune::RoomOptions& o) { return std::make_unique<tavrune::LoopbackMediaRoom>(o); },
        [container] { return container->read(tavrune::broadcastRemoteDataSourceProvider); });
    if (tavrune::testing::await(session.watch(QStringLiteral("Ali"))) != std::nullopt) {
      state.SkipWithError("the watch did not start");
      return;
    }
    // Timed around the panel's own rebuild: the first slot runs before it,
    // the last after.
    QElapsedTimer rebuild;
    int rebuilds = 0;
    double longestMs = 0;
    QObject::connect(&session, &tavrune::BroadcastSession::changed, &session, [&] { rebuild.start(); });
    tavrune::StreamChatPanel panel(session);
    panel.resize(340, 700);
    panel.show();
    QObject::connect(&session, &tavrune::BroadcastSession::changed, &session, [&] {
      ++rebuilds;
      longestMs = std::max(longestMs, static_cast<double>(rebuild.nsecsElapsed()) / 1e6);
    });
    int burst = 0;
    for (auto _ : state) {
      ++burst;
      const QString mark = QStringLiteral("burst %1 line 499").arg(burst);
      for (int i = 0; i < 500; ++i) {
        fakeGateway.sendEvent(QStringLiteral("BROADCAST_CHAT"), {}, {},
                              QJsonObject{{"streamer", "ali"}, {"username", "fan"},
                                          {"text", QStringLiteral("burst %1 line %2").arg(burst).arg(i)}});
      }
      tavrune::testing::spinUntil(
          [&] {
            QListWidget* lines = panel.lines();
            return lines->count() > 0 && lines->item(lines->count() - 1)->data(Qt::UserRole).toString().endsWith(mark);
          },
          30000);
    }
    state.counters["rebuilds_per_burst"] = static_cast<double>(rebuilds) / std::max(1, burst);
    state.counters["longest_rebuild_ms"] = longestMs;
    state.counters["lines_shown"] = panel.lines()->count();
  }
  gateway->stop();
  tavrune::resetAppContainerForTests();
  tavrune::Prefs::resetForTesting();
}
BENCHMARK(BM_BroadcastChatBurst500)->Unit(benchmark::kMillisecond)->Iterations(5);

// 2,000 lines of 500 characters (the longest the service takes) into a
// watcher's chat panel, then frames: each a scroll step and a repaint of the
// panel, which sizes and paints the lines in view. The lines are laid out
// once per width and kept. Counter: the longest frame (goal: under 50 ms).
void BM_BroadcastChatLongLinesFrame(benchmark::State& state) {
  tavrune::testing::FakeService service;
  tavrune::testing::FakeGateway fakeGateway{service};
  auto container = std::make_shared<tavrune::ProviderContainer>();
  tavrune::HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  tavrune::AppLogger log;
  tavrune::ServiceStatus status;
  container->overrideWith(tavrune::dioProvider,
                          std::make_shared<tavrune::HttpClient>(
                              options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                              tavrune::HttpClient::TokenCallback{}, &log, &status));
  auto gateway = std::make_shared<tavrune::GatewayClient>();
  container->overrideWith(tavrune::gatewayClientProvider, gateway);
  tavrune::setAppContainer(container);
  gateway->setApiBaseUrl(service.baseUrl());
  tavrune::testing::await(tavrune::Prefs::init(
      std::make_shared<tavrune::MemoryPreferencesStore>(QJsonObject{{"curUser", "Demo"}})));
  bool ready = false;
  QObject::connect(gateway.get(), &tavrune::GatewayClient::event, gateway.get(),
                   [&ready](const tavrune::GwEvent& e) { ready = ready || e.t == QLatin1String("__ready"); });
  gateway->start(QStringLiteral("tok"));
  tavrune::testing::spinUntil([&] { return ready; }, 10000);
  service.on("POST", "/broadcast/watch",
             FakeReply::json(QJsonObject{{"streamer", "Ali"}, {"url", "loopback://media/broadcast:ali"}, {"token", "t"}}));
  {
    tavrune::BroadcastSession session(
        gateway.get(),
        [](const QString&, const tavrune::RoomOptions& o) { return std::make_unique<tavrune::LoopbackMediaRoom>(o); },
        [container] { return container->read(tavrune::broadcastRemoteDataSourceProvider); });
    if (tavrune::testing::await(session.watch(QStringLiteral("Ali"))) != std::nullopt) {
      state.SkipWithError("the watch did not start");
      return;
    }
    tavrune::StreamChatPanel panel(session);
    panel.resize(340, 700);
    panel.show();
    const QString words = QStringLiteral("long line of chat text ").repeated(30);
    for (int i = 0; i < 2000; ++i) {
      fakeGateway.sendEvent(QStringLiteral("BROADCAST_CHAT"), {}, {},
                            QJsonObject{{"streamer", "ali"}, {"username", "fan"},
                                        {"text", QString::number(i) + QLatin1Char(' ') + words.left(490)}});
    }
    tavrune::testing::spinUntil(
        [&] {
          QListWidget* lines = panel.lines();
          return lines->count() > 0 && lines->item(lines->count() - 1)->data(Qt::UserRole).toString().contains(QStringLiteral("\n1999 "));
        },
        60000);
    QImage frame(panel.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = panel.lines()->verticalScrollBar();
    double longestMs = 0;
    int step = 0;
    for (auto _ : state) {
      QElapsedTimer one;
      one.start();
      bar->setValue(bar->maximum() - (step++ % 40) * 50);
      panel.render(&frame);
      QCoreApplication::processEvents();
      longestMs = std::max(longestMs, static_cast<double>(one.nsecsElapsed()) / 1e6);
    }
    state.counters["longest_frame_ms"] = longestMs;
    state.counters["lines_shown"] = panel.lines()->count();
  }
  gateway->stop();
  tavrune::resetAppContainerForTests();
  tavrune::Prefs::resetForTesting();
}
BENCHMARK(BM_BroadcastChatLongLinesFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
