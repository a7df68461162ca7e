#include "core/app_kernel/l10n.h"

#include <benchmark/benchmark.h>

namespace {

// Lookups through the real compiled table, in the current language and with
// the English fallback, as every label of a rebuilt view does.
void BM_L10nLookup(benchmark::State& state) {
  tavrune::L10n::restoreLang(QStringLiteral("de"));
  const QStringList keys{QStringLiteral("error_short"), QStringLiteral("tray_show"), QStringLiteral("svc_busy"),
                         QStringLiteral("crash_screen_msg"), QStringLiteral("no_such_key_here")};
  qsizetype i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavrune::L10n::t(keys[i++ % keys.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_L10nLookup);

}  // namespace
