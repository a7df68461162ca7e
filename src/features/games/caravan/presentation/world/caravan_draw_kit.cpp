/*
 * Holds the drawing helpers for colours, easing, blurring and three kinds of reusable images: soft
 * shapes, recorded sprites and disc stamps. Angles come in as radians and are turned into degrees
 * just before Qt needs them. Soft shapes and stamps are stored in opaque colour and get their
 * transparency from the painter's opacity, so a fade doesn't rebuild them. The functions that draw
 * images put back the opacity and hints they change, whereas cvDisc and cvArc leave their pen or
 * brush settings behind.
 */
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrune {

namespace {

// y of a cubic Bézier through (0,0), (x1,y1), (x2,y2), (1,1) at x, found by
// bisection on the curve parameter (x grows with it for these curves).
double cvBezierEase(double x, double x1, double y1, double x2, double y2) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const auto at = [](double s, double a, double b) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  double lo = 0;
  double hi = 1;
  // Forty halvings narrow the parameter to 2^-40; the y curve is then read at that parameter.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (at(mid, x1, x2) < x ? lo : hi) = mid;
  }
  return at((lo + hi) / 2, y1, y2);
}

// A running sum makes the cost independent of the radius. Cells beyond the ends count as 0, so
// values thin out there: {0, 9, 0} with radius 1 gives {3, 3, 3}. The result goes to a second
// buffer because the sum still has to subtract original values.
void cvBoxPass(std::vector<int>& line, int radius) {
  if (radius <= 0) return;
  const int n = static_cast<int>(line.size());
  std::vector<int> out(line.size());
  long sum = 0;
  const int span = 2 * radius + 1;
  for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[i] : 0;
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<int>(sum / span);
    const int add = i + radius + 1;
    const int drop = i - radius;
    if (add < n) sum += line[add];
    if (drop >= 0) sum -= line[drop];
  }
  line.swap(out);
}

}  // namespace

// Qt's arc angles grow counter-clockwise while ours grow clockwise with y down, hence the sign:
// -pi/2, straight up, becomes 90. QPainter::rotate turns clockwise and takes cvDegrees instead.
double cvQtDegrees(double radians) { return -radians * 180.0 / M_PI; }

double cvDegrees(double radians) { return radians * 180.0 / M_PI; }

QColor cvMix(const QColor& a, const QColor& b, double t) {
  const auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

QColor cvLighter(const QColor& c, double t) {
  // White takes the colour's own alpha, so mixing leaves the transparency alone.
  QColor white(255, 255, 255, c.alpha());
  return cvMix(c, white, t);
}

QColor cvDarker(const QColor& c, double t) {
  QColor black(0, 0, 0, c.alpha());
  return cvMix(c, black, t);
}

QColor cvAlpha(QRgb argb, double alpha) {
  QColor c = QColor::fromRgba(argb);
  // Scales the colour's own alpha; values outside 0 to 1 are clamped.
  c.setAlphaF(std::clamp(alpha, 0.0, 1.0) * c.alphaF());
  return c;
}

QRectF cvCentred(const QPointF& c, double w, double h) { return QRectF(c.x() - w / 2, c.y() - h / 2, w, h); }

void cvRoundRect(QPainter& p, const QRectF& r, double radius) { p.drawRoundedRect(r, radius, radius); }

void cvDisc(QPainter& p, const QPointF& c, double r, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(c, r, r);
}

QPen cvStroke(const QColor& c, double w, Qt::PenCapStyle cap) { return QPen(c, w, Qt::SolidLine, cap, Qt::RoundJoin); }

void cvArc(QPainter& p, const QPointF& c, double r, double start, double sweep) {
  QPainterPath path;
  const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  // Starts the path on the arc; without it arcTo would add a line from the origin.
  path.arcMoveTo(box, cvQtDegrees(start));
  path.arcTo(box, cvQtDegrees(start), cvQtDegrees(sweep));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

double cvClamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Fast start, slow end: an input of 0.3425 already gives 0.5.
double cvEaseOut(double t) { return cvBezierEase(t, 0, 0, 0.58, 1); }

double cvEaseInCubic(double t) { return cvBezierEase(t, 0.55, 0.055, 0.675, 0.19); }

// Blurs rows, then columns of the result. Only alpha is read, and it is written to all four
// channels, so the image comes out as premultiplied white whatever its colour was.
void cvBlurAlpha(QImage& image, double sigma) {
  if (sigma <= 0) return;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Three box passes of this width approximate the Gaussian.
  const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)));
  const int w = image.width();
  const int h = image.height();
  std::vector<int> line;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    line.assign(w, 0);
    for (int x = 0; x < w; ++x) line[x] = qAlpha(row[x]);
    for (int k = 0; k < 3; ++k) cvBoxPass(line, radius);
    for (int x = 0; x < w; ++x) row[x] = qRgba(line[x], line[x], line[x], line[x]);
  }
  for (int x = 0; x < w; ++x) {
    line.assign(h, 0);
    for (int y = 0; y < h; ++y) line[y] = qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    for (int k = 0; k < 3; ++k) cvBoxPass(line, radius);
    for (int y = 0; y < h; ++y) {
      reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(line[y], line[y], line[y], line[y]);
    }
  }
}

CvSoftSprite::CvSoftSprite(Shape shape, double w, double h, double radius, double sigma)
    : pad_(std::ceil(3 * sigma) + 1), w_(w), h_(h) {
  image_ = QImage(static_cast<int>(std::ceil(w + 2 * pad_)), static_cast<int>(std::ceil(h + 2 * pad_)),
                  QImage::Format_ARGB32_Premultiplied);
  image_.fill(Qt::transparent);
  {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QRectF r(pad_, pad_, w, h);
    if (shape == Shape::Ellipse) {
      p.drawEllipse(r);
    } else {
      p.drawRoundedRect(r, radius, radius);
    }
  }
  cvBlurAlpha(image_, sigma);
}

void CvSoftSprite::draw(QPainter& p, const QPointF& centre, const QColor& colour) const {
  QColor opaque = colour;
  opaque.setAlpha(255);
  // One tinted copy is kept, so alternating colours on one sprite repaint it each time. A change
  // of alpha alone doesn't.
  if (tinted_.isNull() || tint_ != opaque.rgba()) {
    tinted_ = image_;
    QPainter t(&tinted_);
    // SourceIn keeps the mask's alpha and replaces its colour; image_ itself stays untouched, as
    // the copy detaches when painted on.
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(tinted_.rect(), opaque);
    tint_ = opaque.rgba();
  }
  const double was = p.opacity();
  p.setOpacity(was * colour.alphaF());
  p.drawImage(QPointF(centre.x() - w_ / 2 - pad_, centre.y() - h_ / 2 - pad_), tinted_);
  p.setOpacity(was);
}

CvSprite cvRecordSprite(const QRectF& bounds, qreal ratio, const std::function<void(QPainter&)>& draw) {
  CvSprite sprite;
  // The place of the drawing's (0, 0) inside the image: bounds starting at (-27, -32) give (27,
  // 32).
  sprite.origin = -bounds.topLeft();
  sprite.image = QImage(static_cast<int>(std::ceil(bounds.width() * ratio)), static_cast<int>(std::ceil(bounds.height() * ratio)),
                        QImage::Format_ARGB32_Premultiplied);
  sprite.image.setDevicePixelRatio(ratio);
  sprite.image.fill(Qt::transparent);
  QPainter p(&sprite.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(sprite.origin);
  draw(p);
  return sprite;
}

void CvDiscStamps::draw(QPainter& p, const QPointF& c, double rx, double ry, const QColor& colour) {
  if (rx <= 0 || ry <= 0 || colour.alpha() == 0) return;
  QColor opaque = colour;
  opaque.setAlpha(255);
  auto it = discs_.find(opaque.rgba());
  if (it == discs_.end()) {
    const auto disc = [&](int side) {
      QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter d(&image);
      d.setRenderHint(QPainter::Antialiasing);
      d.setPen(Qt::NoPen);
      d.setBrush(opaque);
      d.drawEllipse(QRectF(0, 0, side, side));
      return image;
    };
    it = discs_.insert(opaque.rgba(), Pair{disc(16), disc(96)});
  }
  // Picks the stamp nearer the final size: radius 2.2 at ratio 2 covers 8.8 pixels and uses the
  // small one. The painter's own scaling isn't counted.
  const QImage& image = std::max(rx, ry) * 2 * cvPixelRatio(p) <= 12 ? it->small : it->large;
  const double was = p.opacity();
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(was * colour.alphaF());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  p.setOpacity(was);
}

bool cvInView(const QPainter& p, const QRectF& area) {
  // Without a clip everything counts as visible, so culling works only if the caller has set one.
  return !p.hasClipping() || p.clipBoundingRect().intersects(area);
}

qreal cvPixelRatio(const QPainter& p) {
  // Limits sprite size: at a device ratio of 3, sprites are still recorded at 2.
  return std::clamp<qreal>(p.device() ? p.device()->devicePixelRatioF() : 1.0, 1.0, 2.0);
}

void cvDrawSprite(QPainter& p, const CvSprite& sprite, const QPointF& at) {
  const QTransform& t = p.worldTransform();
  const QPointF corner = at - sprite.origin;
  if (t.type() <= QTransform::TxTranslate) {
    // Snapped to the device's pixels: the copy needs no resampling.
    const qreal ratio = cvPixelRatio(p);
    const QPointF device = t.map(corner) * ratio;
    const QPointF snapped(std::round(device.x()) / ratio, std::round(device.y()) / ratio);
    // The painter adds its translation again, so it is taken off here. At ratio 2, corner 10.3 and
    // shift 0.4 map to pixel 21.4, snap to 21, and land at 10.5.
    p.drawImage(snapped - QPointF(t.dx(), t.dy()), sprite.image);
    return;
  }
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  // A turned or scaled sprite has to be resampled, and smoothing keeps its edges from looking
  // jagged.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(corner, sprite.image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

}  // namespace tavrune
