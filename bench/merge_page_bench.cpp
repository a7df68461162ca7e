#include "core/format_helpers/merge_page.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using tavrune::mergePage;

QJsonObject message(qint64 id, const char* from) {
  return {{"id", id},
          {"username", "alice"},
          {"avatar", "/files/a.png"},
          {"color", "#c0ffee"},
          {"text", from},
          {"at", "2026-05-01T12:00:00Z"},
          {"edited", false},
          {"pinned", false}};
}

// Reloading the newest page of 50 into a long conversation: the last 45 are
// refreshed, 5 are new, and two pending echoes wait at the end.
void BM_MergeNewestPage(benchmark::State& state) {
  const qint64 loadedCount = state.range(0);
  QList<QJsonObject> loaded;
  for (qint64 id = 1; id <= loadedCount; ++id) loaded.append(message(id, "loaded"));
  loaded.append(QJsonObject{{"pending", true}, {"text", "sending"}});
  loaded.append(QJsonObject{{"pending", true}, {"text", "sending too"}});
  QList<QJsonObject> page;
  for (qint64 id = loadedCount - 44; id <= loadedCount + 5; ++id) page.append(message(id, "page"));

  for (auto _ : state) {
    QList<QJsonObject> merged = mergePage(loaded, page);
    benchmark::DoNotOptimize(merged.data());
    if (merged.size() != loadedCount + 5) state.SkipWithError("wrong merge size");
  }
  state.SetItemsProcessed(state.iterations() * (loaded.size() + page.size()));
}
BENCHMARK(BM_MergeNewestPage)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
