// One frame of the prize wheel in a spin at its largest, 560x560: the kept
// slice picture turned, the kept frame and pointer over it, and a burst of
// 90 confetti pieces, painted as the page paints it.
#include "features/store/wheel/presentation/views/wheel_area.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QList<tavrune::WheelSegment> benchSlices() {
  const char* colours[8] = {"#4B8DEF", "#37C871", "#5A6270", "#B05CE6", "#E05C9A", "#F2A93B", "#E23B3B", "#12B6A6"};
  const char* kinds[8] = {"coins", "coins", "nothing", "coins", "cosmetic", "coins", "cosmetic", "coins"};
  QList<tavrune::WheelSegment> out;
  for (int i = 0; i < 8; ++i) {
    tavrune::WheelSegment s;
    s.id = i + 1;
    s.label = QStringLiteral("wheel_prize_coins_%1").arg(i * 10);
    s.kind = QString::fromLatin1(kinds[i]);
    s.color = QString::fromLatin1(colours[i]);
    s.limited = i == 6;
    if (s.limited) s.stockLeft = 3;
    out.append(s);
  }
  return out;
}

void BM_WheelSpinFrame(benchmark::State& state) {
  const bool confetti = state.range(0) != 0;
  tavrune::WheelArea area;
  area.resize(560, 560);
  area.setSegments(benchSlices());
  QImage frame(area.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::black);
  area.render(&frame);  // the kept pictures are made once, before the spin
  qreal angle = 0;
  qreal t = 0.05;
  for (auto _ : state) {
    angle += 0.07;
    t = t >= 0.95 ? 0.05 : t + 0.01;
    area.setAngle(angle);
    area.setConfetti(confetti ? t : 0, 1'790'000'000'000);
    area.render(&frame);
  }
  benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_WheelSpinFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
