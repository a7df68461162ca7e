// The effects pass of the battleship board: a shell streak, then a splash
// for a miss or an explosion for a hit, and smoke and bubbles over a ship
// that sinks, each with a fading word above it.
#include "core/app_kernel/l10n.h"
#include "features/games/battleship/domain/bs_motion.h"
#include "features/games/battleship/presentation/battleship_paint_kit.h"
#include "shared/drawing/kept_sprite.h"

#include <QRadialGradient>
#include <QtMath>

namespace tavrune::bspaint {

namespace {

void bsStamp(QPainter& p, const QString& key, QPointF centre, QRgb colour, qreal size, qreal opacity) {
  const qreal o = bsStampOpacity(opacity);
  if (o <= 0) return;
  drawText(p, L10n::t(key), at(colour, o * qAlpha(colour) / 255.0), size, centre, TextAnchor::centre);
}

void bsTracer(const Frame& f, QPointF anchor, qreal e) {
  if (e >= 0.16) return;
  const qreal ph = e / 0.16;
  QPen pen(at(0xFFFFE9A8, 0.9 * (1 - 0.5 * ph)), f.atLeast(0.06, 1.2));
  pen.setCapStyle(Qt::RoundCap);
  f.p.setPen(pen);
  f.p.drawLine(anchor + QPointF(2.6 * f.c * (1 - ph), -3.4 * f.c * (1 - ph)), anchor);
}

void bsMissFx(const Frame& f, QPointF a, qreal e) {
  QPainter& p = f.p;
  const qreal c = f.c;
  bsTracer(f, a, e);
  for (int m = 0; m < 3; ++m) {
    const qreal g = (e - 0.16 * m) / 1.1;
    if (g <= 0 || g >= 1) continue;
    ring(p, a, (0.12 + 0.6 * g) * c, at(kFoam, 0.55 * (1 - g)), std::max(0.05 * c * (1 - g), 1.0));
  }
  if (e < 0.75) {
    const qreal g = e / 0.75;
    const qreal s = std::sin(M_PI * g);
    const qreal tall = (0.12 + 0.42 * s) * c;
    keptOval(p, QRectF(a.x() - 0.08 * c, a.y() - 0.3 * s * c - tall / 2, 0.16 * c, tall), kFoam, 0.8 * (1 - 0.5 * g));
    for (int m = 0; m < 5; ++m) {
      const QPointF drop(a.x() + 0.3 * c * g * std::sin(0.5 * (m - 2)),
                         a.y() - s * c * (0.35 + (m % 2 == 1 ? 0.1 : 0)) + 0.25 * c * g * g);
      keptDisc(p, drop, 0.045 * c * (1 - 0.4 * g), kFoam, 0.75 * (1 - g));
    }
  }
  if (e > 0.1 && e < 1.1) {
    const qreal q = e - 0.1;
    bsStamp(p, QStringLiteral("bs_hud_miss"), QPointF(a.x(), a.y() - c * (0.75 + 0.3 * q)), 0xFF9FB6C3,
            std::max(0.28 * c, 7.0), 0.85 * (1 - q));
  }
}

void bsHitFx(const Frame& f, QPointF a, qreal e) {
  QPainter& p = f.p;
  const qreal c = f.c;
  bsTracer(f, a, e);
  if (e < 0.14) {
    const qreal g = 1 - e / 0.14;
    keptDisc(p, a, (0.25 + 0.9 * (1 - g)) * c, 0xFFFFFFFF, 0.85 * g);
  }
  if (e < 1) {
    // Its stops fade alike: the kept fireball drawn at the fade's opacity.
    const qreal r = (0.22 + 1.15 * bsEaseOut(e)) * c;
    p.save();
    p.setOpacity(1 - e);
    drawKeptScaled(p, QRectF(a.x() - r, a.y() - r, 2 * r, 2 * r), QStringLiteral("bs-fireball"), [](QPainter& on, const QRectF& d) {
      QRadialGradient fire(d.center(), d.width() / 2);
      fire.setColorAt(0, at(0xFFFFF176, 0.95));
      fire.setColorAt(0.5, at(0xFFFF7043, 0.8));
      fire.setColorAt(1, QColor::fromRgba(0x00B71C1C));
      disc(on, d.center(), d.width() / 2, fire);
    });
    p.restore();
  }
  if (e < 0.5) {
    const qreal u = e / 0.5;
    QPen spark(at(0xFFFFCC80, 1 - u), f.atLeast(0.04, 1));
    spark.setCapStyle(Qt::RoundCap);
    p.setPen(spark);
    for (int m = 0; m < 7; ++m) {
      const qreal angle = 2 * M_PI * m / 7 + 0.5;
      const QPointF dir(std::cos(angle), std::sin(angle));
      const qreal from = (0.25 + 0.85 * u) * c;
      p.drawLine(a + dir * from, a + dir * (from + 0.16 * c * (1 - u)));
    }
  }
  for (int m = 0; m < 4; ++m) {
    const qreal g = (e - 0.25 - 0.18 * m) / 1.6;
    if (g <= 0 || g >= 1) continue;
    keptDisc(p, QPointF(a.x() + 0.12 * c * std::sin(4 * g + 2.1 * m), a.y() - (0.1 + 1.25 * g) * c),
             (0.14 + 0.34 * g) * c, kSmoke, 0.38 * (1 - g));
  }
  if (e > 0.15 && e < 1.4) {
    const qreal q = (e - 0.15) / 1.25;
    bsStamp(p, QStringLiteral("bs_hud_hit"), QPointF(a.x(), a.y() - c * (0.85 + 0.35 * q)), 0xFFFFB74D,
            std::max(0.32 * c, 7.0), 0.95 * (1 - q));
  }
}

void bsSinkFx(const Frame& f, const QList<QPoint>& cells, qreal e) {
  QPainter& p = f.p;
  const qreal c = f.c;
  qreal mx = 0;
  qreal my = 0;
  for (const QPoint& cell : cells) {
    mx += cell.x();
    my += cell.y();
  }
  const QPointF centre((mx / cells.size() + 0.5) * c, (my / cells.size() + 0.5) * c);
  for (int m = 0; m < 5; ++m) {
    const qreal g = (e - 0.22 * m) / 2;
    if (g <= 0 || g >= 1) continue;
    keptDisc(p, QPointF(centre.x() + 0.18 * c * std::sin(3 * g + 1.9 * m), centre.y() - (0.1 + 1.6 * g) * c),
             (0.2 + 0.5 * g) * c, 0xFF43474D, 0.4 * (1 - g));
  }
  for (int j = 0; j < cells.size(); ++j) {
    const QPointF cell = f.centre(cells[j].x(), cells[j].y());
    for (int m = 0; m < 3; ++m) {
      const qreal a = (e - 0.12 * j - 0.3 * m) / 1.1;
      if (a <= 0 || a >= 1) continue;
      ring(p, QPointF(cell.x() + 0.14 * c * std::sin(9 * a + 2.7 * m + j), cell.y() - 0.35 * a * c),
           (0.03 + 0.05 * (1 - a)) * c, at(kFoam, 0.5 * (1 - a)), 1);
    }
    const qreal l = (e - 1.2) / 1.6;
    if (l > 0 && l < 1)
      ring(p, cell, (0.1 + 0.35 * l) * c, at(0xFF0A2334, 0.5 * (1 - l)), std::max(0.04 * c * (1 - l), 1.0));
  }
  if (e > 0.3 && e < 2.6) {
    const qreal v = (e - 0.3) / 2.3;
    const qreal o = 0.95 * (v < 0.15 ? v / 0.15 : 1 - (v - 0.15) / 0.85);
    bsStamp(p, QStringLiteral("bs_hud_destroyed"), QPointF(centre.x(), centre.y() - 1.1 * c), kAlarm,
            std::max(0.34 * c, 7.0), o);
  }
}

}  // namespace

void fxPass(const Frame& f, const BsBoardPicture& picture) {
  for (const BsFx& fx : picture.fx) {
    if (!bsFxDrawn(fx, f.nowMs) || fx.cells.isEmpty()) continue;
    const qreal e = bsFxAge(fx, f.nowMs);
    const QPointF anchor = f.centre(fx.cells.first().x(), fx.cells.first().y());
    switch (fx.kind) {
      case BsFxKind::hit:
        bsHitFx(f, anchor, e);
        break;
      case BsFxKind::miss:
        bsMissFx(f, anchor, e);
        break;
      case BsFxKind::sink:
        bsSinkFx(f, fx.cells, e);
        break;
    }
  }
}

}  // namespace tavrune::bspaint
