// The shared drawing surfaces over a 1400x900 picture: a repaint of 2,000
// points (10 strokes of 200, some highlighters), its first painting and a
// stroke growing over it, a full catch-up (500 strokes of 600 points) read
// and painted, and the pointers at 25 pointers and 50 rings.
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/domain/annotation_board.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/annotation_transport.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/annotation/presentation/annotation_layer.h"
#include "features/voice/annotation/presentation/pointer_painter.h"
#include "features/voice/annotation/presentation/stroke_painter.h"
#include "support/test_async.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QSize kSurface(1400, 900);

tavrune::AnnotationStroke wavyStroke(int index, int points, bool highlight) {
  tavrune::AnnotationStroke s;
  s.author = QStringLiteral("ayse");
  s.id = index + 1;
  s.highlight = highlight;
  s.colour = 0xFFFF3B30u;
  for (int j = 0; j < points; ++j) {
    s.points.append(QPointF(j * 1000.0 / points, 50 + (index * 97) % 900 + 40 * std::sin(j / 9.0)));
  }
  return s;
}

void BM_AnnotationRepaintTwoThousandPoints(benchmark::State& state) {
  QList<tavrune::AnnotationStroke> strokes;
  for (int i = 0; i < 10; ++i) strokes.append(wavyStroke(i, 200, i % 3 == 0));
  QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
  tavrune::StrokePainter painter(tavrune::StrokeLook::Annotation);
  for (auto _ : state) {
    QPainter p(&canvas);
    painter.paint(p, strokes, kSurface, 1000);
  }
}
BENCHMARK(BM_AnnotationRepaintTwoThousandPoints)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WhiteboardRepaintTwoThousandPoints(benchmark::State& state) {
  QList<tavrune::AnnotationStroke> strokes;
  for (int i = 0; i < 10; ++i) strokes.append(wavyStroke(i, 200, false));
  QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
  tavrune::StrokePainter painter(tavrune::StrokeLook::Whiteboard);
  for (auto _ : state) {
    QPainter p(&canvas);
    painter.paint(p, strokes, kSurface, 1000);
  }
}
BENCHMARK(BM_WhiteboardRepaintTwoThousandPoints)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same board painted by a painter that has kept nothing yet (a layer
// just opened, a new size).
void BM_AnnotationFirstPaintTwoThousandPoints(benchmark::State& state) {
  QList<tavrune::AnnotationStroke> strokes;
  for (int i = 0; i < 10; ++i) strokes.append(wavyStroke(i, 200, i % 3 == 0));
  QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    tavrune::StrokePainter painter(tavrune::StrokeLook::Annotation);
    QPainter p(&canvas);
    painter.paint(p, strokes, kSurface, 1000);
  }
}
BENCHMARK(BM_AnnotationFirstPaintTwoThousandPoints)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A pen stroke being drawn over that board: each move adds a point and repaints.
void BM_AnnotationStrokeGrowsOverTwoThousandPoints(benchmark::State& state) {
  QList<tavrune::AnnotationStroke> strokes;
  for (int i = 0; i < 10; ++i) strokes.append(wavyStroke(i, 200, i % 3 == 0));
  strokes.append(wavyStroke(10, 2, false));
  QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
  tavrune::StrokePainter painter(tavrune::StrokeLook::Annotation);
  int n = 2;
  for (auto _ : state) {
    if (strokes.last().points.size() >= 600) strokes.last().points.resize(2);
    strokes.last().points.append(QPointF(n % 1000, 500 + 40 * std::sin(n / 9.0)));
    ++n;
    QPainter p(&canvas);
    painter.paint(p, strokes, kSurface, 1000);
  }
  state.counters["full_paints"] = double(painter.fullPaints());
}
BENCHMARK(BM_AnnotationStrokeGrowsOverTwoThousandPoints)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Counts the paintings a widget gets.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// One catch-up taken by a fresh annotation layer in a shown window: each part
// arrives in a turn of its own (the app's loop handles what it posted, a
// repaint included, before the next part comes) and the last one's repaint
// is let through. Kept apart so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*takeAndPaintSync*').
[[gnu::noinline]] void takeAndPaintSync(const QList<QByteArray>& parts, QWidget& window, int& strokes, int& paints) {
  tavrune::LoopbackMediaRoom room;
  tavrune::MeetingAnnotationTransport link(room);
  tavrune::AnnotationLayer layer(link, false, std::nullopt, &window);
  layer.setGeometry(QRect(QPoint(0, 0), kSurface));
  layer.show();
  PaintCounter counter;
  layer.installEventFilter(&counter);
  QCoreApplication::sendPostedEvents();
  counter.paints = 0;
  for (const QByteArray& part : parts) {
    room.receiveData(part, QStringLiteral("activity"), QStringLiteral("ayse"));
    QCoreApplication::sendPostedEvents();
  }
  strokes = layer.protocol().board().size();
  paints = counter.paints;
}

// A full catch-up as a surface joining a meeting gets it: the answerer's
// board of 500 strokes of 600 points goes out in its parts (about 24 KB of
// JSON each), each part is read by the meeting room's transport and taken by
// the joining annotation layer, which paints it at 1400x900.
void BM_FullSyncTakenAndPainted(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  tavrune::LoopbackMediaRoom answererRoom;
  answererRoom.setLocalIdentity(QStringLiteral("ayse"));
  tavrune::testing::await(answererRoom.connectTo(QStringLiteral("loopback://media/bench-sync"), QStringLiteral("ayse:r")));
  tavrune::MeetingAnnotationTransport answererLink(answererRoom);
  tavrune::DrawingProtocol answerer(answererLink, {QStringLiteral("ann"), true, std::nullopt});
  answerer.open();
  for (int i = 0; i < 500; ++i) {
    const QJsonObject stroke{{"ann", "stroke"}, {"s", wavyStroke(i, 600, false).toJson()}};
    answererRoom.receiveData(QJsonDocument(stroke).toJson(QJsonDocument::Compact), QStringLiteral("activity"),
                             QStringLiteral("ayse"));
  }
  const qsizetype before = answererRoom.sentData().size();
  answererRoom.receiveData(R"({"ann":"sync_req"})", QStringLiteral("activity"), QStringLiteral("bora"));
  QList<QByteArray> parts;
  double bytes = 0;
  for (qsizetype i = before; i < answererRoom.sentData().size(); ++i) {
    parts.append(answererRoom.sentData()[i].payload);
    bytes += double(parts.last().size());
  }
  state.counters["bytes"] = bytes;
  state.counters["parts"] = double(parts.size());
  QWidget window;
  window.resize(kSurface);
  window.show();
  for (int i = 0; i < 100 && !window.windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
  int strokes = 0;
  int paints = 0;
  for (auto _ : state) takeAndPaintSync(parts, window, strokes, paints);
  state.counters["paints"] = double(paints);
  state.counters["strokes"] = double(strokes);
}
BENCHMARK(BM_FullSyncTakenAndPainted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A room that only hands messages in.
class InboundOnly final : public tavrune::AnnotationTransport {
 public:
  void publishActivityData(const QJsonObject&) override {}
  QString username() const override { return QStringLiteral("me"); }
  void deliver(const QJsonObject& m) { Q_EMIT activityData(m); }
};

void BM_PointerLayerTwentyFivePointersFiftyRings(benchmark::State& state) {
  InboundOnly room;
  tavrune::PointerBoard board(room, QStringLiteral("p0"));
  board.open();
  for (int i = 0; i < 25; ++i) {
    const QString who = QStringLiteral("p%1").arg(i);
    room.deliver({{"rc", "ptr"}, {"id", who}, {"n", who}, {"x", 35 * i}, {"y", 900 - 30 * i}, {"_from", who}});
    for (int r = 0; r < 2; ++r) {
      room.deliver({{"rc", "click"}, {"id", who}, {"x", 30 * i + r * 7}, {"y", 35 * i}, {"_from", who}});
    }
  }
  QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
  const qint64 now = board.rings().isEmpty() ? 0 : board.rings().first().createdMs + 300;
  state.counters["pointers"] = double(board.pointers().size());
  state.counters["rings"] = double(board.rings().size());
  for (auto _ : state) {
    QPainter p(&canvas);
    tavrune::paintPointers(p, board, kSurface, now);
  }
}
BENCHMARK(BM_PointerLayerTwentyFivePointersFiftyRings)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
