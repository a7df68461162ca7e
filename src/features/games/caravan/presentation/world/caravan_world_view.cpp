#include "features/games/caravan/presentation/world/caravan_world_view.h"

#include "core/game_ui/game_room_people.h"
#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "features/games/caravan/presentation/world/caravan_camera.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

constexpr QRgb kCvFogDark = 0xF5060910;
constexpr QRgb kCvFogWarm = 0xFFFFC98A;

bool cvIsAliveIn(const CaravanState& s, const QString& id) {
  return std::any_of(s.alive.begin(), s.alive.end(), [&](const QString& n) { return sameGameUser(n, id); });
}

constexpr int kCvVignetteBand = 16;

// The parts of `image` that are not clear, as bands of rows less the clear
// run about the middle of each band.
QList<QRect> cvShadedParts(const QImage& image) {
  QList<QRect> parts;
  const int w = image.width();
  const int mid = w / 2;
  for (int top = 0; top < image.height(); top += kCvVignetteBand) {
    const int bottom = std::min(image.height(), top + kCvVignetteBand);
    QVarLengthArray<const QRgb*, kCvVignetteBand> rows;
    for (int y = top; y < bottom; ++y) rows.append(reinterpret_cast<const QRgb*>(image.constScanLine(y)));
    const auto clearColumn = [&](int x) {
      return std::all_of(rows.begin(), rows.end(), [x](const QRgb* row) { return qAlpha(row[x]) == 0; });
    };
    int left = mid;
    int right = mid;
    if (w > 0 && clearColumn(mid)) {
      while (left > 0 && clearColumn(left - 1)) --left;
      while (right < w - 1 && clearColumn(right + 1)) ++right;
      if (left > 0) parts.append(QRect(0, top, left, bottom - top));
      if (right < w - 1) parts.append(QRect(right + 1, top, w - right - 1, bottom - top));
    } else if (w > 0) {
      parts.append(QRect(0, top, w, bottom - top));
    }
  }
  return parts;
}

}  // namespace

void CvWorldView::render(QPainter& p, const CaravanController& c, const CvFrameInput& in) {
  const CvVec shake = cvKillShake(c.killFx(), in.me, in.nowMs, in.tau);
  const CvVec cam = cvCameraOffset(in.size, in.me);
  // Whole pixels: the world picture is then a plain copy, not a resample.
  const QPointF offset(std::round(cam.x + shake.x), std::round(cam.y + shake.y));
  const CaravanMapData& map = CaravanMap::active();

  p.save();
  p.translate(offset);
  p.setClipRect(QRectF(-offset, in.size), Qt::IntersectClip);
  const qreal ratio = std::clamp<qreal>(p.device() ? p.device()->devicePixelRatioF() : 1.0, 1.0, 2.0);
  // A map that replaced the active one is painted anew, even under the same
  // id: its walls may have moved.
  if (world_.isNull() || recordedGeneration_ != CaravanMap::generation() || recordedRatio_ != ratio) {
    world_ = QImage();
    world_ = cvRecordWorld(map, ratio);
    recordedGeneration_ = CaravanMap::generation();
    recordedRatio_ = ratio;
    ++recordings_;
  }
  {
    // Only the part in view, copied without smoothing.
    const QRectF seen = QRectF(-offset, in.size).intersected(QRectF(0, 0, kCvWorldW, kCvWorldH));
    const QRectF source(seen.topLeft() * ratio, seen.size() * ratio);
    p.drawImage(seen, world_, source);
  }

  if (map.id == QLatin1String("camp")) {
    CvMapObjectPainter::drawFireFlames(p, in.tau);
    CvMapObjectPainter::drawLanternFlicker(p, in.tau);
  } else if (map.id == QLatin1String("bazaar")) {
    CvMapObjectPainter::drawBazaarLanternFlicker(p, in.tau);
  }
  objects_.drawStations(p, map.stations, CvStationMarks{c.amTraitor(), c.myTasks(), c.doneLocal()}, in.tau);
  objects_.drawPanels(p, map.panels, c.view().sabotageActive(), in.tau);
  objects_.drawEmergency(p, map.emergency, in.tau);
  if (c.amTraitor()) CvMapObjectPainter::drawVents(p, map.vents);
  characters_.drawBodies(p, c.bodies());
  drawPlayers(p, c, in);
  characters_.drawKillFx(p, c.killFx(), in.nowMs);
  p.restore();

  if (c.inPlay() && c.amAlive()) {
    drawFog(p, in.size, QPointF(in.me.x, in.me.y) + offset, std::max(1.0, c.visionRadius()));
  }
  drawVignette(p, in.size);
}

void CvWorldView::drawPlayers(QPainter& p, const CaravanController& c, const CvFrameInput& in) {
  const bool dead = !c.amAlive();
  const CaravanState& s = c.view();
  // Tags are kept for everyone the last snapshot listed, drawn now or not.
  QSet<QString> keep;
  for (const auto& entry : c.remote()) keep.insert(entry.first);
  if (in.smoothed && in.order) {
    for (const QString& id : *in.order) {
      const auto at = in.smoothed->constFind(id);
      if (at == in.smoothed->constEnd()) continue;
      const bool alive = cvIsAliveIn(s, id);
      if (!alive && !dead) continue;
      const CvPose* pose = nullptr;
      for (const auto& [rid, rp] : c.remote()) {
        if (rid == id) {
          pose = &rp;
          break;
        }
      }
      if (pose && pose->vented && !dead) continue;
      characters_.drawAvatar(p,
                             CvAvatar{*at, id, pose ? pose->dir : 0, !alive, false, pose && pose->moving,
                                      pose && pose->vented, false},
                             in.tau);
    }
  }
  const QString self = c.selfId();
  keep.insert(self);
  characters_.drawAvatar(p, CvAvatar{in.me, self, c.myDir, dead, true, c.moving, c.vented(), c.amTraitor()}, in.tau);
  characters_.keepTags(keep);
}

void CvWorldView::drawFog(QPainter& p, const QSizeF& size, const QPointF& centre, double v) {
  const int side = static_cast<int>(std::ceil(2 * v)) + 2;
  if (fog_.isNull() || fogRadius_ != v) {
    fog_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    fog_.fill(Qt::transparent);
    QPainter f(&fog_);
    f.setRenderHint(QPainter::Antialiasing);
    f.setPen(Qt::NoPen);
    const QPointF mid(side / 2.0, side / 2.0);
    QRadialGradient warm(mid, 0.6 * v);
    warm.setColorAt(0, cvAlpha(kCvFogWarm, 0x21 / 255.0));
    warm.setColorAt(1, cvAlpha(kCvFogWarm, 0));
    f.setBrush(warm);
    f.drawEllipse(mid, 0.6 * v, 0.6 * v);
    QRadialGradient dark(mid, v);
    dark.setColorAt(0, cvAlpha(kCvFogDark, 0));
    dark.setColorAt(0.72, cvAlpha(kCvFogDark, 0));
    dark.setColorAt(1, QColor::fromRgba(kCvFogDark));
    f.fillRect(fog_.rect(), dark);
    fogRadius_ = v;
  }
  // On whole pixels, so the image and the bands around it meet without a seam.
  const QRectF square(std::floor(centre.x() - side / 2.0), std::floor(centre.y() - side / 2.0), side, side);
  p.drawImage(square.topLeft(), fog_);
  // Beyond the image the fog is all the one dark colour.
  const QRectF view(QPointF(0, 0), size);
  const QColor dark = QColor::fromRgba(kCvFogDark);
  const QRectF bands[] = {
      QRectF(QPointF(view.left(), view.top()), QPointF(view.right(), square.top())),
      QRectF(QPointF(view.left(), square.bottom()), QPointF(view.right(), view.bottom())),
      QRectF(QPointF(view.left(), square.top()), QPointF(square.left(), square.bottom())),
      QRectF(QPointF(square.right(), square.top()), QPointF(view.right(), square.bottom())),
  };
  for (const QRectF& band : bands) {
    const QRectF r = band.normalized().intersected(view);
    if (band.width() > 0 && band.height() > 0 && !r.isEmpty()) p.fillRect(r, dark);
  }
}

void CvWorldView::drawVignette(QPainter& p, const QSizeF& size) {
  if (size.isEmpty()) return;
  if (vignette_.isNull() || vignetteSize_ != size) {
    vignette_ = QImage(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    vignette_.fill(Qt::transparent);
    QPainter v(&vignette_);
    const double r = 1.1 * std::min(size.width(), size.height());
    QRadialGradient g(QPointF(size.width() / 2, size.height() / 2), r);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(0.62, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 0x66));
    v.fillRect(vignette_.rect(), g);
    v.end();
    vignetteSize_ = size;
    vignetteParts_ = cvShadedParts(vignette_);
  }
  // Its clear middle is most of the view: only the shaded rims are laid down.
  for (const QRect& part : vignetteParts_) p.drawImage(part, vignette_, part);
}

void CvWorldView::release() {
  world_ = QImage();
  recordedGeneration_ = 0;
  fog_ = QImage();
  fogRadius_ = -1;
  vignette_ = QImage();
  vignetteSize_ = {};
  vignetteParts_.clear();
  characters_.clear();
}

}  // namespace tavrune
