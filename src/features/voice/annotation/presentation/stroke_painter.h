#pragma once

#include "features/voice/annotation/domain/annotation_stroke.h"

#include <QList>
#include <QPainterPath>
#include <QSize>

class QPainter;

namespace tavrune {

// How a surface draws its strokes. Over a shared screen the colour's alpha
// is ignored, highlighter marks fade in their fifth second and a dot is a
// small mark; on the whiteboard the colour is taken whole, marks stay and a
// dot is as wide as the pen.
enum class StrokeLook { Annotation, Whiteboard };

constexpr double kHighlighterWidth = 18;
constexpr double kHighlighterOpacity = 0.32;
constexpr double kAnnotationDotRadius = 3;

// The fade of a highlighter mark `ageMs` old: 1 for four seconds, then down
// to 0 over the fifth.
double highlightFade(qint64 ageMs);

// Paints strokes scaled from virtual units to `surface`. Each stroke's scaled
// line is kept and made again only when the surface's size or the stroke's
// points change.
class StrokePainter {
 public:
  explicit StrokePainter(StrokeLook look) : look_(look) {}

  void paint(QPainter& p, const QList<AnnotationStroke>& strokes, QSize surface, qint64 nowMs);

 private:
  struct Cached {
    QString author;
    qint64 id = 0;
    qsizetype points = 0;
    QPointF last;
    QPainterPath path;
  };
  const QPainterPath& pathOf(const AnnotationStroke& s, int index, QSize surface);

  StrokeLook look_;
  QSize size_;
  QList<Cached> cache_;
};

}  // namespace tavrune
