#include "core/app_kernel/ordered_map.h"
#include "core/di/provider_container.h"
#include "core/time/clock.h"
#include "features/home/shell/domain/channel_grouping.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using tavrune::GwEvent;

// A burst of the app-wide events the frame handles itself: notices checked,
// counters patched, reloads debounced (on virtual time, so none fires).
void BM_ShellDispatchMixedBurst(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  tavrune::ProviderContainer container;
  tavrune::HomeShellController::Deps deps;
  deps.container = &container;
  int notices = 0;
  deps.ports.showDesktopNotice = [&notices](const QString&, const QString&) { ++notices; };
  tavrune::HomeShellController shell(QStringLiteral("ann"), QStringLiteral("tok"), std::move(deps));
  QList<GwEvent> burst;
  const int n = 10'000;
  for (int i = 0; i < n; ++i) {
    switch (i % 6) {
      case 0:
        burst.append({"MESSAGE_CREATE", "g1", QStringLiteral("c%1").arg(i % 50),
                      QJsonObject{{"username", "bob"}, {"text", i % 12 == 0 ? "hi @ann" : "hello there"}}});
        break;
      case 1:
        burst.append({"DM_CREATE", "", "", QJsonObject{{"from", "cem"}, {"text", "selam"}}});
        break;
      case 2:
        burst.append({"NOTIFICATION", "", "", QJsonObject{{"id", i}, {"body", "news"}}});
        break;
      case 3:
        burst.append({"CHANNEL_READ", "g1", "c1", QJsonObject{}});
        break;
      case 4:
        burst.append({"NOTIF_PREF", "", "", QJsonObject{{"scopeType", "channel"}, {"scopeId", "c2"}, {"level", "all"}}});
        break;
      default:
        burst.append({"TYPING", "g1", "c1", QJsonObject{{"username", "bob"}}});
        break;
    }
  }
  for (auto _ : state) {
    for (const GwEvent& e : burst) shell.handleEvent(e);
  }
  benchmark::DoNotOptimize(notices);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShellDispatchMixedBurst)->Unit(benchmark::kMillisecond);

// Grouping the channel list of a guild with 500 channels in 25 categories,
// five of them collapsed.
void BM_ShellChannelGrouping500(benchmark::State& state) {
  QList<tavrune::GuildChannel> channels;
  tavrune::OrderedSet collapsed;
  for (int c = 0; c < 25; ++c) {
    tavrune::GuildChannelFields cat;
    cat.id = QStringLiteral("cat%1").arg(c);
    cat.name = cat.id;
    cat.kind = QStringLiteral("category");
    channels.append(tavrune::GuildChannel(cat));
    if (c % 5 == 0) collapsed.insert(cat.id);
  }
  for (int i = 0; i < 475; ++i) {
    tavrune::GuildChannelFields f;
    f.id = QStringLiteral("ch%1").arg(i);
    f.name = f.id;
    f.kind = i % 3 == 0 ? QStringLiteral("voice") : QStringLiteral("text");
    f.parentId = i % 19 == 0 ? QString() : QStringLiteral("cat%1").arg(i % 25);
    f.unread = i % 4 == 0;
    channels.append(tavrune::GuildChannel(f));
  }
  const tavrune::KeepWhenCollapsed keep{QStringLiteral("ch7"), QStringLiteral("ch9"), QStringLiteral("g1")};
  for (auto _ : state) {
    auto rows = tavrune::groupChannels(channels, collapsed, keep);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * channels.size());
}
BENCHMARK(BM_ShellChannelGrouping500)->Unit(benchmark::kMicrosecond);

}  // namespace
