// Ninety days of one insights series painted as bars on full-width tracks
// (600x10 each), antialiased as the page paints them.
#include "features/admin/insights/presentation/pages/insights_page.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_InsightsNinetyBars(benchmark::State& state) {
  QImage canvas(QSize(600, 12 * 90), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 90; ++i) {
      tavrune::paintInsightsBar(painter, QRect(0, i * 12, 600, 10), i * 13 % 200, 199, Qt::green, false);
    }
  }
}
BENCHMARK(BM_InsightsNinetyBars)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
