#include "features/voice/annotation/presentation/stroke_painter.h"

#include "features/voice/annotation/domain/annotation_board.h"
#include "features/voice/annotation/domain/surface_units.h"

#include <QPainter>

#include <algorithm>

namespace tavrune {

double highlightFade(qint64 ageMs) {
  const qint64 left = AnnotationBoard::kHighlightLifeMs - ageMs;
  if (left <= 0) return 0;
  if (left > 1000) return 1;
  return double(left) / 1000.0;
}

const QPainterPath& StrokePainter::pathOf(const AnnotationStroke& s, int index, QSize surface) {
  if (cache_.size() <= index) cache_.resize(index + 1);
  Cached& c = cache_[index];
  const bool same = c.author == s.author && c.id == s.id && c.points == s.points.size() &&
                    (s.points.isEmpty() || c.last == s.points.last());
  if (same && !c.path.isEmpty()) return c.path;
  QPainterPath path;
  if (!s.points.isEmpty()) {
    path.moveTo(toLocal(s.points.first(), surface));
    for (qsizetype i = 1; i < s.points.size(); ++i) path.lineTo(toLocal(s.points[i], surface));
  }
  c = Cached{s.author, s.id, s.points.size(), s.points.isEmpty() ? QPointF() : s.points.last(), std::move(path)};
  return c.path;
}

void StrokePainter::paint(QPainter& p, const QList<AnnotationStroke>& strokes, QSize surface, qint64 nowMs) {
  if (surface != size_) {
    size_ = surface;
    cache_.clear();
  }
  if (cache_.size() > strokes.size()) cache_.resize(strokes.size());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < strokes.size(); ++i) {
    const AnnotationStroke& s = strokes[i];
    if (s.points.isEmpty()) continue;
    QColor colour = QColor::fromRgba(s.colour);
    double opacity = 1;
    if (look_ == StrokeLook::Annotation) {
      colour.setAlpha(255);
      if (s.highlight) {
        const double fade = highlightFade(nowMs - s.createdMs);
        if (fade <= 0) continue;
        opacity = kHighlighterOpacity * fade;
      }
    }
    p.setOpacity(opacity);
    const double width = s.highlight ? kHighlighterWidth : s.width;
    if (s.points.size() == 1) {
      const double radius = look_ == StrokeLook::Annotation ? kAnnotationDotRadius : width / 2;
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(toLocal(s.points.first(), surface), radius, radius);
      continue;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pathOf(s, i, surface));
  }
  p.restore();
}

}  // namespace tavrune
