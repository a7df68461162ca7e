#pragma once

#include "features/voice/annotation/domain/annotation_stroke.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QSize>

#include <optional>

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
// points change. What was painted is kept as a picture: a repaint of the
// same strokes copies it, a stroke that grew or strokes added on top are
// drawn onto it, and anything else (a stroke gone, a mark fading, another
// size) paints it anew.
class StrokePainter {
 public:
  explicit StrokePainter(StrokeLook look) : look_(look) {}

  void paint(QPainter& p, const QList<AnnotationStroke>& strokes, QSize surface, qint64 nowMs);
  // How often the kept picture was painted from scratch (for the benches).
  int fullPaints() const { return fullPaints_; }

 private:
  // What a stroke looks like in the kept picture.
  struct Mark {
    QString author;
    qint64 id = 0;
    qsizetype points = 0;
    QPointF last;
    quint32 colour = 0;
    double width = 0;
    bool highlight = false;
    int opacity = 0;  // 0..1000
    bool sameLook(const Mark& o) const {
      return author == o.author && id == o.id && colour == o.colour && width == o.width && highlight == o.highlight &&
             opacity == o.opacity;
    }
    bool operator==(const Mark& o) const { return sameLook(o) && points == o.points && last == o.last; }
  };
  std::optional<Mark> markOf(const AnnotationStroke& s, qint64 nowMs) const;
  // Draws one translucent stroke whole.
  void drawStroke(QPainter& p, const AnnotationStroke& s, const Mark& m, int index, QSize surface);
  // An opaque stroke's round-ended segments on the surface from its point
  // `from` on (0: all of them, kept); a dot is one segment of no length.
  QList<QLineF> segmentsOf(const AnnotationStroke& s, int index, QSize surface, qsizetype from);
  double dotOrLineWidth(const AnnotationStroke& s, const Mark& m) const;
  struct Cached {
    QString author;
    qint64 id = 0;
    qsizetype points = 0;
    QPointF last;
    QPainterPath path;
    QList<QLineF> lines;
  };
  Cached& cachedFor(const AnnotationStroke& s, int index);
  const QPainterPath& pathOf(const AnnotationStroke& s, int index, QSize surface);
  const QList<QLineF>& linesOf(const AnnotationStroke& s, int index, QSize surface);

  StrokeLook look_;
  QSize size_;
  QList<Cached> cache_;
  QImage picture_;
  // The marks the picture holds, oldest first.
  QList<Mark> marks_;
  int fullPaints_ = 0;
};

}  // namespace tavrune
