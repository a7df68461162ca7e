#pragma once

#include <QCache>
#include <QImage>
#include <QPointF>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace tavrune {

// Things a painter makes once and then reuses (pictures, blurred layers,
// laid-out texts), at most `bound` of them: past it the least recently used
// goes, so a long resize through many sizes cannot pile them up.
template <typename T>
class BoundedMemo {
 public:
  explicit BoundedMemo(int bound) { cache_.setMaxCost(bound); }

  // The value under `key`, made by `make()` the first time.
  template <typename Make>
  T get(const QString& key, Make&& make) {
    if (const T* kept = cache_.object(key)) return *kept;
    T made = make();
    cache_.insert(key, new T(made));
    return made;
  }
  qsizetype size() const { return cache_.size(); }
  void clear() { cache_.clear(); }

 private:
  QCache<QString, T> cache_;
};

// Pictures drawn once per what they show, pixel size and pixel ratio, then
// copied: a copied pixmap costs a frame far less than the antialiased shapes
// it holds.
class DrawnOnce {
 public:
  explicit DrawnOnce(int bound) : memo_(bound) {}

  // `what` names everything the picture depends on besides its size and
  // ratio. The first time, `draw` paints in logical pixels (`pixels` /
  // `ratio`) on a transparent pixmap with antialiasing on.
  QPixmap picture(const QString& what, QSize pixels, qreal ratio, const std::function<void(QPainter&)>& draw);
  // As picture(), for a `draw` that covers every pixel with opaque colour:
  // the picture has no alpha channel, so it is copied onto an opaque
  // surface without a blend.
  QPixmap opaquePicture(const QString& what, QSize pixels, qreal ratio, const std::function<void(QPainter&)>& draw);
  qsizetype size() const { return memo_.size(); }

 private:
  static QString keyOf(const QString& what, QSize pixels, qreal ratio);
  BoundedMemo<QPixmap> memo_;
};

// The pixel ratio a painter paints at (1 with no device).
qreal paintRatio(const QPainter& p);

// Copies `picture` with its top-left at `at`, in bands of fewer than 64 rows:
// through a clip, Qt 6.4's raster engine hands a taller copy to its thread
// pool and waits, and waking the pool costs more than the copy.
void drawInBands(QPainter& p, QPointF at, const QPixmap& picture);
void drawInBands(QPainter& p, QPointF at, const QImage& picture);

}  // namespace tavrune
