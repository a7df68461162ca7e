#include "core/realtime/gateway_client.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

using tavrune::GatewayClient;
using tavrune::GwEvent;

// A typical chat event as the service sends it.
QString messageFrame(int i) {
  const QJsonObject d{{"id", QStringLiteral("m%1").arg(i)},
                      {"username", "alice"},
                      {"avatar", "/files/a.png"},
                      {"color", "#c0ffee"},
                      {"text", "hello there, this is a message of ordinary length"},
                      {"at", "2026-05-01T12:00:00Z"},
                      {"reactions", QJsonArray{}}};
  const QJsonObject frame{{"t", "MESSAGE_CREATE"}, {"g", "g-1"}, {"c", "c-42"}, {"d", d}};
  return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Decodes text frames through the client's frame handler and fans each event
// out to ten listeners; one iteration is one batch read in one loop pass.
void BM_GatewayDecodeAndFanOut(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  GatewayClient client;
  qint64 delivered = 0;
  for (int i = 0; i < 10; ++i) {
    QObject::connect(&client, &GatewayClient::event, &client, [&delivered](const GwEvent& e) {
      delivered += e.d.size() > 0 ? 1 : 0;
      benchmark::DoNotOptimize(e.c);
    });
  }
  QStringList frames;
  for (int i = 0; i < batch; ++i) frames.append(messageFrame(i));

  for (auto _ : state) {
    for (const QString& frame : frames) client.handleFrame(frame);
    // One loop pass: the queued delivery runs, as it would after a socket read.
    QCoreApplication::sendPostedEvents();
  }
  if (delivered != qint64(state.iterations()) * batch * 10) state.SkipWithError("events lost");
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["events_per_s"] = benchmark::Counter(double(state.iterations()) * batch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GatewayDecodeAndFanOut)->Arg(1)->Arg(64);

}  // namespace
