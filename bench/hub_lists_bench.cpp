// The hub's ranking pages opening a reply of N rows at 1400x900, over the
// loopback stand-in: the leaderboard, a league division and a tournament
// bracket whose first round holds N matches. A round is the page made, the
// reply read and drawn, and one frame painted. The pages build rows only as
// the view comes near them, so "rows_built" tells how many of the N were
// made, and the time should hardly grow with N (goal: under 100 ms at
// 10,000 rows, and no faster growth than the reply's own parsing).
#include "bench_stand_in_client.h"
#include "features/games/gamestats/presentation/leaderboard_page.h"
#include "features/games/league/presentation/league_page.h"
#include "features/games/tournaments/presentation/bracket_sheet.h"

#include <QImage>
#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

using tavrune::testing::FakeReply;

QJsonObject leaderboardRows(int n) {
  QJsonArray rows;
  for (int i = 0; i < n; ++i) {
    rows.append(QJsonObject{{"username", QStringLiteral("player%1").arg(i)}, {"wins", i}, {"played", 2 * i},
                            {"rating", 3000 - i % 2000}});
  }
  return QJsonObject{{"rows", rows}};
}

QJsonObject leagueRows(int n) {
  QJsonArray standings;
  for (int i = 0; i < n; ++i) {
    standings.append(QJsonObject{{"rank", i + 1}, {"name", QStringLiteral("player%1").arg(i)}, {"points", n - i},
                                 {"me", i == n / 2}});
  }
  return QJsonObject{{"league", QJsonObject{{"tier", 2}, {"tierName", "gold"}, {"promote", 10}, {"relegate", 10},
                                            {"standings", standings}}}};
}

QJsonObject bracketRows(int n) {
  QJsonArray matches;
  for (int i = 0; i < n; ++i) {
    matches.append(QJsonObject{{"id", i + 1}, {"round", 1}, {"a", QStringLiteral("p%1").arg(2 * i)},
                               {"b", QStringLiteral("p%1").arg(2 * i + 1)}, {"status", "pending"}});
  }
  return QJsonObject{{"id", 1}, {"name", "Cup"}, {"game", "chess"}, {"status", "live"}, {"rounds", 1},
                     {"matches", matches}};
}

QJsonObject openTournament(int n) {
  QJsonArray players;
  for (int i = 0; i < n; ++i) players.append(QStringLiteral("player%1").arg(i));
  return QJsonObject{{"id", 1}, {"name", "Cup"}, {"game", "chess"}, {"status", "open"}, {"players", players}};
}

template <typename Page, typename Make>
void openPage(benchmark::State& state, const char* path, const QJsonObject& reply, const char* rowName, Make make) {
  using namespace tavrune;
  testing::FakeService service;
  service.on("GET", path, FakeReply::json(reply));
  bench::StandInClient client(service);
  const std::shared_ptr<HttpClient> http = client.container->read(dioProvider);
  QWidget window;
  window.resize(1400, 900);
  window.show();
  QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
  int built = 0;
  for (auto _ : state) {
    Page* page = make(http, &window);
    page->resize(window.size());
    page->show();
    if (!bench::StandInClient::settle([&] { return !page->loading(); })) {
      state.SkipWithError("the page never loaded");
      return;
    }
    QCoreApplication::processEvents();
    window.render(&frame);
    state.PauseTiming();
    built = int(page->template findChildren<QWidget*>(QString::fromLatin1(rowName)).size());
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["rows"] = double(state.range(0));
  state.counters["rows_built"] = built;
}

void BM_LeaderboardOpen(benchmark::State& state) {
  openPage<tavrune::LeaderboardPage>(state, "/games/leaderboard", leaderboardRows(int(state.range(0))), "lb_row",
                                     [](std::shared_ptr<tavrune::HttpClient> http, QWidget* host) {
                                       return new tavrune::LeaderboardPage(std::move(http), {}, host);
                                     });
}
BENCHMARK(BM_LeaderboardOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LeagueOpen(benchmark::State& state) {
  openPage<tavrune::LeaguePage>(state, "/leagues", leagueRows(int(state.range(0))), "lg_row",
                                [](std::shared_ptr<tavrune::HttpClient> http, QWidget* host) {
                                  return new tavrune::LeaguePage(std::move(http), {}, host);
                                });
}
BENCHMARK(BM_LeagueOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BracketOpen(benchmark::State& state) {
  openPage<tavrune::BracketSheet>(state, "/tournaments/get", bracketRows(int(state.range(0))), "tr_match",
                                  [](std::shared_ptr<tavrune::HttpClient> http, QWidget* host) {
                                    return new tavrune::BracketSheet(std::move(http), 1, false, host);
                                  });
}
BENCHMARK(BM_BracketOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// An open tournament's sheet with N entrants, each a chip while it is open.
// The chips come in groups made as the view nears them, so rows_built stays
// at the first screen's: 31 ms at 10,000 and at 1,000 under a load of about 25
// (615 ms at 10,000 when every chip was made at once).
void BM_BracketEntrantsOpen(benchmark::State& state) {
  openPage<tavrune::BracketSheet>(state, "/tournaments/get", openTournament(int(state.range(0))), "tr_entrant",
                                  [](std::shared_ptr<tavrune::HttpClient> http, QWidget* host) {
                                    return new tavrune::BracketSheet(std::move(http), 1, false, host);
                                  });
}
BENCHMARK(BM_BracketEntrantsOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
