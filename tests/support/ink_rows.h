#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <cmath>

namespace tavrune::testing {

// `view` painted over white at `dpr` device pixels per logical pixel.
inline QImage paintedAt(QWidget& view, qreal dpr) {
  QImage image(view.size() * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Rows [top, bottom) in device pixels; empty when no row holds ink.
struct InkRun {
  int top = -1;
  int bottom = -1;
  int height() const { return top < 0 ? 0 : bottom - top; }
};

// The first run of rows of `region` (device pixels) holding a pixel at least
// half way from white to `ink`, from the top down; the run ends at the first
// row without one.
inline InkRun firstInkRun(const QImage& image, const QRect& region, const QColor& ink) {
  const auto strength = [&ink](QRgb px) {
    const double span = std::hypot(255 - ink.red(), 255 - ink.green(), 255 - ink.blue());
    const double off = std::hypot(qRed(px) - ink.red(), qGreen(px) - ink.green(), qBlue(px) - ink.blue());
    return 1 - off / span;
  };
  InkRun run;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    bool inked = false;
    for (int x = r.left(); x <= r.right() && !inked; ++x) inked = strength(image.pixel(x, y)) >= 0.5;
    if (inked && run.top < 0) run.top = y;
    if (!inked && run.top >= 0) {
      run.bottom = y;
      return run;
    }
  }
  if (run.top >= 0) run.bottom = r.bottom() + 1;
  return run;
}

// How many device rows `text` inks when drawn whole, uncut, in `font` at
// `dpr`, measured as firstInkRun measures: the height a view that draws it
// must show.
inline int wholeInkHeight(const QString& text, const QFont& font, qreal dpr, const QColor& ink) {
  const QFontMetricsF metrics(font);
  const QSizeF size(metrics.horizontalAdvance(text) + 8, metrics.height() * 2);
  QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QPointF(4, metrics.height() * 0.5 + metrics.ascent()), text);
  }
  return firstInkRun(image, image.rect(), ink).height();
}

}  // namespace tavrune::testing
