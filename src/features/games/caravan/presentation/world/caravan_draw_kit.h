#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRandomGenerator>

#include <functional>

#include <QPen>
#include <QRectF>

class QPainter;

namespace tavrune {

// The small kit every caravan painter draws with. World angles are radians
// from +x towards +y (clockwise on screen); Qt's arcs count degrees the
// other way.
double cvQtDegrees(double radians);
// The same angle for QPainter::rotate, which also turns clockwise on screen.
double cvDegrees(double radians);
// Each channel of `a` moved the share `t` of the way towards `b`.
QColor cvMix(const QColor& a, const QColor& b, double t);
QColor cvLighter(const QColor& c, double t);
QColor cvDarker(const QColor& c, double t);
QColor cvAlpha(QRgb argb, double alpha);
double cvClamp01(double v);
// Cubic Bézier eases through (0,0) and (1,1).
double cvEaseOut(double t);     // (0, 0, 0.58, 1)
double cvEaseInCubic(double t); // (0.55, 0.055, 0.675, 0.19)

// Drawing shorthands.
QRectF cvCentred(const QPointF& c, double w, double h);
void cvRoundRect(QPainter& p, const QRectF& r, double radius);
void cvDisc(QPainter& p, const QPointF& c, double r, const QColor& colour);
QPen cvStroke(const QColor& c, double w, Qt::PenCapStyle cap = Qt::FlatCap);
// The arc of the circle about `c` from `start` sweeping `sweep` (world
// radians), stroked with the current pen.
void cvArc(QPainter& p, const QPointF& c, double r, double start, double sweep);

// A seeded scatter: the same seed draws the same numbers in every run.
class CvScatter {
 public:
  explicit CvScatter(quint32 seed) : gen_(seed) {}
  double draw() { return gen_.generateDouble(); }

 private:
  QRandomGenerator gen_;
};

// A soft shape made once: the shape in white, blurred with the given sigma,
// kept as an image and laid down tinted and faded wherever it is wanted,
// so no frame blurs anything.
class CvSoftSprite {
 public:
  enum class Shape { Ellipse, RoundedRect };
  CvSoftSprite(Shape shape, double w, double h, double radius, double sigma);
  // Draws the sprite centred at `centre` in `colour` (its alpha included).
  void draw(QPainter& p, const QPointF& centre, const QColor& colour) const;
  const QImage& image() const { return image_; }

 private:
  QImage image_;  // alpha only, premultiplied white
  double pad_ = 0;
  double w_ = 0;
  double h_ = 0;
  mutable QImage tinted_;
  mutable QRgb tint_ = 0;
};

// A drawing made once into an image at a pixel ratio, laid down as a copy
// wherever it is wanted. `origin` is the drawing's own (0, 0) in the image,
// in logical units.
struct CvSprite {
  QImage image;
  QPointF origin;
};
// Records `draw` (in its own coordinates) clipped to `bounds`.
CvSprite cvRecordSprite(const QRectF& bounds, qreal ratio, const std::function<void(QPainter&)>& draw);
// Lays `sprite` down with its origin at `at`, on whole device pixels where
// the painter only moves (a plain copy), smoothed where it turns.
void cvDrawSprite(QPainter& p, const CvSprite& sprite, const QPointF& at);
// Filled discs of any size in a few colours, stamped from an image per
// colour: setting up an antialiased ellipse costs far more than the few
// pixels of a small speck.
class CvDiscStamps {
 public:
  // The disc about `c` with radii `rx`, `ry` in `colour` (its alpha too).
  void draw(QPainter& p, const QPointF& c, double rx, double ry, const QColor& colour);
  void clear() { discs_.clear(); }

 private:
  struct Pair {
    QImage small;  // for specks up to 12 across
    QImage large;
  };
  QHash<QRgb, Pair> discs_;
};

// Whether `area` (painter coordinates) can show under the painter's clip:
// what lies wholly outside it is not drawn at all.
bool cvInView(const QPainter& p, const QRectF& area);
// The painter's device pixel ratio, 1 to 2.
qreal cvPixelRatio(const QPainter& p);

// A Gaussian blur of an image's alpha, in place (three box passes).
void cvBlurAlpha(QImage& image, double sigma);

// Touch feedback: the desktop window has none, so every call does nothing.
class CvHaptics {
 public:
  static void lightTick() {}
  static void mediumImpact() {}
};

}  // namespace tavrune
