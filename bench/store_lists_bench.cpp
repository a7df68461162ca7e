// The store's ladder pages opening a reply of N rows at 1400x900, over the
// loopback stand-in: the quests board, the season pass and the referral
// ladder. A round is the page made, the reply read and drawn, and one frame
// painted. The pages build rows only as the view comes near them, so
// "rows_built" tells how many of the N were made, and the time should hardly
// grow with N (goal: under 100 ms at 10,000 rows, and no faster growth than
// the reply's own parsing).
#include "bench_stand_in_client.h"
#include "features/store/quests/presentation/pages/quests_page.h"
#include "features/store/quests/quests_providers.h"
#include "features/store/referrals/presentation/pages/referrals_page.h"
#include "features/store/referrals/referrals_providers.h"
#include "features/store/seasonpass/presentation/pages/season_pass_page.h"

#include <QImage>
#include <QJsonArray>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using tavrune::testing::FakeReply;

QJsonObject questRows(int n) {
  QJsonArray quests;
  for (int i = 0; i < n; ++i) {
    quests.append(QJsonObject{{"id", QStringLiteral("quest%1").arg(i)}, {"period", i % 3 ? "daily" : "weekly"},
                              {"goal", 5}, {"progress", i % 6}, {"reward", 20}, {"completed", i % 6 == 5},
                              {"claimed", false}});
  }
  return QJsonObject{{"premium", false}, {"quests", quests}};
}

QJsonObject seasonRows(int n) {
  QJsonArray tiers;
  for (int i = 0; i < n; ++i) {
    tiers.append(QJsonObject{{"tier", i + 1}, {"points", 50 * i}, {"rewardCoins", 10}, {"reached", i < 8},
                             {"claimed", i < 3}});
  }
  return QJsonObject{{"points", 400}, {"tiers", tiers}};
}

QJsonObject referralRows(int n) {
  QJsonArray tiers;
  for (int i = 0; i < n; ++i) {
    tiers.append(QJsonObject{{"threshold", i + 1}, {"reward", 100}, {"label", "referral_tier_3"}, {"earned", i < 2}});
  }
  return QJsonObject{{"code", "DEMO-INVITE"}, {"paidCount", 2}, {"earned", 200}, {"tiers", tiers}};
}

// `make` opens the page on the host; `ready` tells when its rows stand.
template <typename Make, typename Ready>
void openPage(benchmark::State& state, const char* path, const QJsonObject& reply, const char* rowName, Make make,
              Ready ready) {
  using namespace tavrune;
  testing::FakeService service;
  service.on("GET", path, FakeReply::json(reply));
  bench::StandInClient client(service);
  QWidget window;
  window.resize(1400, 900);
  window.show();
  QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
  int built = 0;
  for (auto _ : state) {
    QWidget* page = make(*client.container, &window);
    page->resize(window.size());
    page->show();
    if (!bench::StandInClient::settle([&] { return ready(page); })) {
      state.SkipWithError("the page never loaded");
      return;
    }
    QCoreApplication::processEvents();
    window.render(&frame);
    state.PauseTiming();
    built = int(page->findChildren<QWidget*>(QString::fromLatin1(rowName)).size());
    delete page;
    // Each round reads the reply anew, as a page opened again does.
    client.container->invalidate(questsControllerProvider);
    client.container->invalidate(referralsControllerProvider);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["rows"] = double(state.range(0));
  state.counters["rows_built"] = built;
}

bool hasRow(QWidget* page, const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr; }

void BM_QuestsOpen(benchmark::State& state) {
  openPage(
      state, "/quests", questRows(int(state.range(0))), "quest_card",
      [](tavrune::ProviderContainer& c, QWidget* host) -> QWidget* {
        return new tavrune::QuestsPage(c.read(tavrune::questsControllerProvider), nullptr, {}, {}, host);
      },
      [](QWidget* page) { return hasRow(page, "quest_card"); });
}
BENCHMARK(BM_QuestsOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeasonPassOpen(benchmark::State& state) {
  openPage(
      state, "/season", seasonRows(int(state.range(0))), "season_tier",
      [](tavrune::ProviderContainer& c, QWidget* host) -> QWidget* { return new tavrune::SeasonPassPage(c, {}, host); },
      [](QWidget* page) { return !static_cast<tavrune::SeasonPassPage*>(page)->loading(); });
}
BENCHMARK(BM_SeasonPassOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferralLadderOpen(benchmark::State& state) {
  openPage(
      state, "/referrals/me", referralRows(int(state.range(0))), "invite_tier",
      [](tavrune::ProviderContainer& c, QWidget* host) -> QWidget* {
        return new tavrune::ReferralsPage(c.read(tavrune::referralsControllerProvider), {}, host);
      },
      [](QWidget* page) { return hasRow(page, "invite_tier"); });
}
BENCHMARK(BM_ReferralLadderOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
