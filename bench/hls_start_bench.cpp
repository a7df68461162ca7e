#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "support/fake_service.h"
#include "support/hls_pattern_stream.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Opening the stand-in's live HLS stream (1 s segments, loopback) to the
// first picture painted, as the watch page does on a switch to the CDN.
// The media backend is Qt's default unless QT_MEDIA_BACKEND names one;
// run with --benchmark_repetitions=5 for the median.
void BM_HlsOpenToFirstFrame(benchmark::State& state) {
  tavrune::testing::FakeService service;
  auto stream = std::make_shared<tavrune::testing::HlsPatternStream>();
  if (!stream->running() || !stream->waitForPlaylist(10000)) {
    state.SkipWithError("the stand-in's HLS encoder is not installed");
    return;
  }
  tavrune::testing::serveLiveHls(service, QStringLiteral("/hls/bench"), stream);
  const QUrl url(service.baseUrl() + QStringLiteral("/hls/bench/index.m3u8"));
  const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
  state.SetLabel(backend.isEmpty() ? "default backend" : backend.toStdString());
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto player = std::make_unique<tavrune::BroadcastHlsPlayer>(url);
    while (player->framesShown() == 0 && clock.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    if (player->framesShown() == 0) state.SkipWithError("no picture within a minute");
    player.reset();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_HlsOpenToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
