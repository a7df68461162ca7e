// The store opening a category of 1,000 items at 1400x900: the grid built,
// laid out and painted as the page shows it, over the loopback stand-in's
// catalogue. The grid builds rows of tiles only as the view comes near them,
// so the counter "tiles" tells how many of the 1,000 were made.
#include "features/store/cosmetics/presentation/pages/store_page.h"

#include "bench_stand_in_client.h"

#include <QImage>
#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

QJsonArray thousandBanners() {
  QJsonArray items{QJsonObject{{"id", "nc-1"}, {"category", "namecolor"}, {"name", "Teal"}, {"price", 100},
                               {"data", QJsonObject{{"color", "#12B6A6"}}}}};
  for (int i = 0; i < 1000; ++i) {
    items.append(QJsonObject{{"id", QStringLiteral("bn-%1").arg(i)},
                             {"category", "banner"},
                             {"name", QStringLiteral("Banner %1").arg(i)},
                             {"price", 100 + i},
                             {"sort", i},
                             {"owned", i % 7 == 0},
                             {"data", QJsonObject{{"gradient", QJsonArray{"#0F4C81", "#12B6A6"}}}}});
  }
  return items;
}

void BM_StoreOpenThousandItemCategory(benchmark::State& state) {
  using namespace tavrune;
  testing::FakeService service;
  service.on("GET", "/cosmetics/wallet", testing::FakeReply::json(QJsonObject{{"balance", 500}}));
  service.on("GET", "/cosmetics/catalog", testing::FakeReply::json(QJsonObject{{"items", thousandBanners()}}));
  bench::StandInClient client(service);
  const std::shared_ptr<ProviderContainer>& container = client.container;
  {
    QWidget window;
    window.resize(1400, 900);
    auto* page = new StorePage(*container, QStringLiteral("demo"), {}, {}, &window);
    page->resize(window.size());
    window.show();
    if (!bench::StandInClient::settle([&] { return page->findChild<QWidget*>(QStringLiteral("store_grid")) != nullptr; })) {
      state.SkipWithError("the store never loaded");
      return;
    }
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    int tiles = 0;
    for (auto _ : state) {
      page->selectCategory(QStringLiteral("banner"));
      QCoreApplication::processEvents();
      window.render(&frame);
      state.PauseTiming();
      tiles = int(page->findChildren<QWidget*>(QStringLiteral("store_tile")).size());
      page->selectCategory(QStringLiteral("namecolor"));
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      state.ResumeTiming();
    }
    state.counters["tiles"] = tiles;
  }
}
BENCHMARK(BM_StoreOpenThousandItemCategory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
