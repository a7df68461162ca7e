#include "features/voice/annotation/presentation/stroke_painter.h"

#include "features/voice/annotation/domain/annotation_board.h"
#include "features/voice/annotation/domain/surface_units.h"
#include "shared/drawing/drawn_once.h"
#include "features/voice/annotation/presentation/round_segments.h"
#include "shared/drawing/pooled_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tavrune {

double highlightFade(qint64 ageMs) {
  const qint64 left = AnnotationBoard::kHighlightLifeMs - ageMs;
  if (left <= 0) return 0;
  if (left > 1000) return 1;
  return double(left) / 1000.0;
}

namespace {

// A stroke's points on the surface, without those that lie within a quarter
// pixel of the line through their neighbours kept: the same line to the eye,
// with far fewer joins to fill on a long, smooth stroke.
QList<QPointF> simplifiedOnSurface(const QList<QPointF>& points, QSize surface) {
  constexpr double kTolerance = 0.25;
  QList<QPointF> local;
  local.reserve(points.size());
  for (const QPointF& p : points) local.append(toLocal(p, surface));
  if (local.size() < 3) return local;
  const QPointF* at = local.constData();
  std::vector<char> keep(size_t(local.size()), 0);
  keep.front() = keep.back() = 1;
  std::vector<std::pair<qsizetype, qsizetype>> spans{{0, local.size() - 1}};
  while (!spans.empty()) {
    const auto [from, to] = spans.back();
    spans.pop_back();
    const double ax = at[from].x(), ay = at[from].y();
    const double dx = at[to].x() - ax, dy = at[to].y() - ay;
    const double length2 = dx * dx + dy * dy;
    // Within one span the distance off its chord compares as the cross
    // product (the chord's length is common to all); a chord of no length
    // measures the distance to its end, squared.
    double worst = 0;
    qsizetype far = -1;
    const auto farthest = [&](auto off) {
      for (qsizetype i = from + 1; i < to; ++i) {
        const double o = off(at[i].x() - ax, at[i].y() - ay);
        if (o > worst) {
          worst = o;
          far = i;
        }
      }
    };
    // Two loops rather than a choice per point: this scan is most of the
    // simplification's cost.
    if (length2 > 0) {
      farthest([&](double vx, double vy) { return std::abs(dx * vy - dy * vx); });
    } else {
      farthest([](double vx, double vy) { return vx * vx + vy * vy; });
    }
    const double limit = length2 > 0 ? kTolerance * std::sqrt(length2) : kTolerance * kTolerance;
    if (far < 0 || worst <= limit) continue;
    keep[size_t(far)] = 1;
    spans.push_back({from, far});
    spans.push_back({far, to});
  }
  QList<QPointF> out;
  for (qsizetype i = 0; i < local.size(); ++i) {
    if (keep[size_t(i)]) out.append(at[i]);
  }
  return out;
}

}  // namespace

StrokePainter::Cached& StrokePainter::cachedFor(const AnnotationStroke& s, int index) {
  if (cache_.size() <= index) cache_.resize(index + 1);
  Cached& c = cache_[index];
  const bool same = c.author == s.author && c.id == s.id && c.points == s.points.size() &&
                    (s.points.isEmpty() || c.last == s.points.last());
  if (!same) c = Cached{s.author, s.id, s.points.size(), s.points.isEmpty() ? QPointF() : s.points.last(), {}, {}};
  return c;
}

const QPainterPath& StrokePainter::pathOf(const AnnotationStroke& s, int index, QSize surface) {
  Cached& c = cachedFor(s, index);
  if (c.path.isEmpty() && !s.points.isEmpty()) {
    const QList<QPointF> line = simplifiedOnSurface(s.points, surface);
    c.path.moveTo(line.first());
    for (qsizetype i = 1; i < line.size(); ++i) c.path.lineTo(line[i]);
  }
  return c.path;
}

const QList<QLineF>& StrokePainter::linesOf(const AnnotationStroke& s, int index, QSize surface) {
  Cached& c = cachedFor(s, index);
  if (c.lines.isEmpty() && s.points.size() > 1) {
    const QList<QPointF> line = simplifiedOnSurface(s.points, surface);
    c.lines.reserve(line.size() - 1);
    for (qsizetype i = 1; i < line.size(); ++i) c.lines.append(QLineF(line[i - 1], line[i]));
  }
  return c.lines;
}

std::optional<StrokePainter::Mark> StrokePainter::markOf(const AnnotationStroke& s, qint64 nowMs) const {
  if (s.points.isEmpty()) return std::nullopt;
  Mark m{s.author, s.id, s.points.size(), s.points.last(), s.colour, s.highlight ? kHighlighterWidth : s.width,
         s.highlight, 1000};
  if (look_ == StrokeLook::Annotation) {
    // Over a shared screen the colour is always opaque.
    m.colour |= 0xFF000000u;
    if (s.highlight) {
      const double fade = highlightFade(nowMs - s.createdMs);
      if (fade <= 0) return std::nullopt;
      m.opacity = int(std::lround(1000 * kHighlighterOpacity * fade));
    }
  }
  return m;
}

QList<QLineF> StrokePainter::segmentsOf(const AnnotationStroke& s, int index, QSize surface, qsizetype from) {
  if (s.points.size() == 1) {
    const QPointF at = toLocal(s.points.first(), surface);
    return {QLineF(at, at)};
  }
  if (from == 0) return linesOf(s, index, surface);
  // Only an opaque line grows onto the kept picture: its new segments.
  QList<QLineF> tail;
  for (qsizetype i = from + 1; i < s.points.size(); ++i) {
    tail.append(QLineF(toLocal(s.points[i - 1], surface), toLocal(s.points[i], surface)));
  }
  return tail;
}

double StrokePainter::dotOrLineWidth(const AnnotationStroke& s, const Mark& m) const {
  if (s.points.size() == 1 && look_ == StrokeLook::Annotation) return 2 * kAnnotationDotRadius;
  return m.width;
}

void StrokePainter::drawStroke(QPainter& p, const AnnotationStroke& s, const Mark& m, int index, QSize surface) {
  const QColor colour = QColor::fromRgba(m.colour);
  p.setOpacity(m.opacity / 1000.0);
  if (s.points.size() == 1) {
    const double radius = look_ == StrokeLook::Annotation ? kAnnotationDotRadius : m.width / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(toLocal(s.points.first(), surface), radius, radius);
    return;
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, m.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // A translucent line is one outline, so its overlaps do not darken.
  p.drawPath(pathOf(s, index, surface));
}

void StrokePainter::paint(QPainter& p, const QList<AnnotationStroke>& strokes, QSize surface, qint64 nowMs) {
  const qreal ratio = paintRatio(p);
  if (surface != size_ || picture_.devicePixelRatio() != ratio) {
    size_ = surface;
    cache_.clear();
    picture_ = QImage();
  }
  if (cache_.size() > strokes.size()) cache_.resize(strokes.size());
  QList<Mark> marks;
  QList<int> index;
  marks.reserve(strokes.size());
  index.reserve(strokes.size());
  for (int i = 0; i < strokes.size(); ++i) {
    if (std::optional<Mark> m = markOf(strokes[i], nowMs)) {
      marks.append(std::move(*m));
      index.append(i);
    }
  }
  // What is new lies on top of what the picture holds: the last kept mark
  // may have grown (an opaque pen: its new part is drawn over it), and
  // marks may follow it.
  qsizetype keep = 0;
  const bool have = !picture_.isNull();
  if (have && marks.size() >= marks_.size()) {
    while (keep < marks_.size() && marks[keep] == marks_[keep]) ++keep;
  }
  bool redraw = !have || marks.size() < marks_.size();
  qsizetype grownFrom = -1;
  if (!redraw && keep < marks_.size()) {
    const Mark& was = marks_[keep];
    const Mark& now = marks[keep];
    const bool grew = keep == marks_.size() - 1 && now.sameLook(was) && now.points > was.points && was.points >= 2 &&
                      now.opacity == 1000 && (now.colour >> 24) == 0xFF &&
                      strokes[index[keep]].points[was.points - 1] == was.last;
    if (grew) {
      grownFrom = was.points - 1;
    } else {
      redraw = true;
    }
  }
  if (redraw || grownFrom >= 0 || keep < marks.size()) {
    if (redraw) {
      picture_ = QImage(surface * ratio, QImage::Format_ARGB32_Premultiplied);
      picture_.setDevicePixelRatio(ratio);
      picture_.fill(Qt::transparent);
      keep = 0;
      ++fullPaints_;
    }
    // One pool task for the whole painting: the raster engine hands each
    // large antialiased shape to the pool otherwise (shared/drawing).
    paintOnPool([&] {
      // Opaque strokes go straight into the picture; a painter is open only
      // for the translucent ones between them.
      std::optional<QPainter> q;
      const auto paintOne = [&](qsizetype k, qsizetype from) {
        const AnnotationStroke& s = strokes[index[k]];
        const Mark& m = marks[k];
        if (m.opacity == 1000 && (m.colour >> 24) == 0xFF) {
          q.reset();
          fillRoundSegments(picture_, segmentsOf(s, index[k], surface, from), dotOrLineWidth(s, m), m.colour);
          return;
        }
        if (!q) {
          q.emplace(&picture_);
          q->setRenderHint(QPainter::Antialiasing);
        }
        drawStroke(*q, s, m, index[k], surface);
      };
      qsizetype first = keep;
      if (grownFrom >= 0) {
        paintOne(keep, grownFrom);
        first = keep + 1;
      }
      for (qsizetype k = first; k < marks.size(); ++k) paintOne(k, 0);
    });
    marks_ = std::move(marks);
  }
  drawInBands(p, QPointF(0, 0), picture_);
}

}  // namespace tavrune
