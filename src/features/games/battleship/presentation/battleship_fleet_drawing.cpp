// The fleet pass of the battleship board: a small top-down vessel over each
// ship's cells, with its damage, flooding and list while it sinks, and the
// placement's selection glow.
#include "features/games/battleship/domain/bs_motion.h"
#include "features/games/battleship/presentation/battleship_paint_kit.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/kept_sprite.h"
#include "shared/widgets/branding/soft_blur.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QtMath>

namespace tavrune::bspaint {

namespace {

// One vessel in its local frame: x along the ship (bow at +x), y across.
struct BsHull {
  qreal c;
  int n;
  bool submarine;
  qreal length() const { return n * c; }
  qreal beam() const { return 0.36 * c; }  // half the beam
};

QPainterPath bsHullPath(const BsHull& v) {
  const qreal L = v.length();
  const qreal b = v.beam();
  QPainterPath path;
  if (v.submarine) {
    const qreal len = 0.94 * L;
    path.addRoundedRect(QRectF(-len / 2, -0.85 * b, len, 1.7 * b), 0.85 * b, 0.85 * b);
    return path;
  }
  const qreal s = -L / 2 + 0.1 * v.c;
  const qreal f = s + 0.12 * v.c;
  const qreal a = L / 2 - 0.06 * v.c;
  const qreal g = a - 1.05 * v.c;
  const qreal q = a - 0.3 * v.c;
  path.moveTo(f, -b);
  path.lineTo(g, -b);
  path.quadTo(q, -0.72 * b, a, 0);
  path.quadTo(q, 0.72 * b, g, b);
  path.lineTo(f, b);
  path.quadTo(s, b, s, 0.55 * b);
  path.lineTo(s, -0.55 * b);
  path.quadTo(s, -b, f, -b);
  path.closeSubpath();
  return path;
}

// A blurred picture of the hull (its shadow, or the selection's soft
// stroke), drawn once per vessel shape, cell size and pixel ratio.
struct BsSoftLayer {
  QImage image;
  QRectF rect;  // where it lies in the local frame
};

BsSoftLayer bsDrawSoftHull(const BsHull& v, bool glow, qreal dpr, bool upright) {
  const qreal sigma = (glow ? 0.12 : 0.1) * v.c;
  QPainterPath shape = bsHullPath(v);
  if (glow) {
    QPainterPathStroker stroker;
    stroker.setWidth(0.16 * v.c);
    stroker.setJoinStyle(Qt::RoundJoin);
    shape = stroker.createStroke(shape);
  }
  const QRectF rect = shape.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
  QImage image(QSize(qCeil(rect.width() * dpr), qCeil(rect.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpr, dpr);
    p.translate(-rect.topLeft());
    p.fillPath(shape, glow ? at(kGreen, 0.3) : QColor(Qt::black));
  }
  BsSoftLayer layer{softBlur(image, sigma * dpr), rect};
  if (upright) {
    layer.image = layer.image.transformed(QTransform().rotate(90));
    layer.rect = QRectF(-rect.bottom(), rect.left(), rect.height(), rect.width());
  }
  layer.image.setDevicePixelRatio(dpr);
  return layer;
}

// `upright`: turned a quarter clockwise, for a vertical ship's shadow drawn
// without a transform (a transformed blit every frame is the fleet's
// dearest part).
BsSoftLayer bsSoftHull(const BsHull& v, bool glow, qreal dpr, bool upright = false) {
  static BoundedMemo<BsSoftLayer> layers(64);
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                          .arg(glow)
                          .arg(v.n)
                          .arg(v.submarine)
                          .arg(QString::number(v.c, 'f', 1))
                          .arg(dpr)
                          .arg(upright);
  return layers.get(key, [&] { return bsDrawSoftHull(v, glow, dpr, upright); });
}

QColor bsMix(QColor a, QRgb towards, qreal amount) {
  const QColor b = QColor::fromRgba(towards);
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * amount),
                          float(a.greenF() + (b.greenF() - a.greenF()) * amount),
                          float(a.blueF() + (b.blueF() - a.blueF()) * amount), a.alphaF());
}

void bsRounded(QPainter& p, qreal x0, qreal y0, qreal along, qreal across, qreal r, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(x0 - along / 2, y0 - across / 2, along, across), r, r);
}

void bsTurret(QPainter& p, qreal c, qreal x0, const QColor& dark, bool aft = false, bool small = false) {
  const qreal d = aft ? -1 : 1;
  const qreal r = (small ? 0.1 : 0.15) * c;
  disc(p, QPointF(x0, 0), r, dark);
  QPen barrel(QColor::fromRgba(0xFF2B333B), std::max((small ? 0.035 : 0.05) * c, 1.0));
  barrel.setCapStyle(Qt::RoundCap);
  p.setPen(barrel);
  const qreal from = x0 + 0.3 * d * r;
  if (small) {
    p.drawLine(QPointF(from, 0), QPointF(x0 + d * (r + 0.16 * c), 0));
  } else {
    for (qreal y : {-0.06 * c, 0.06 * c}) p.drawLine(QPointF(from, y), QPointF(x0 + d * (r + 0.2 * c), y));
  }
}

void bsSuperstructure(QPainter& p, const BsHull& v, const QColor& mid, const QColor& dark) {
  const qreal c = v.c;
  const qreal L = v.length();
  const qreal b = v.beam();
  const qreal r0 = 0.07 * c;
  const QColor light = bsMix(mid, 0xFFFFFFFF, 0.2);
  const QColor lighter = bsMix(mid, 0xFFFFFFFF, 0.36);
  const QColor white38 = at(0xFFFFFFFF, 0.38);
  if (v.submarine) {
    bsRounded(p, 0, 0, 0.2 * L, 0.85 * b, r0, dark);
    bsRounded(p, 0, 0, 0.11 * L, 0.45 * b, r0, bsMix(dark, 0xFFFFFFFF, 0.16));
    disc(p, QPointF(0.07 * L, 0), 0.035 * c, white38);
    return;
  }
  switch (v.n) {
    case 5: {
      p.setPen(QPen(at(0xFFFFFFFF, 0.14), 1));
      p.setBrush(QColor::fromRgba(0xFF5E6870));
      p.drawRoundedRect(QRectF(-0.45 * L, -0.86 * b, 0.9 * L, 1.72 * b), 0.35 * b, 0.35 * b);
      p.setPen(QPen(at(0xFFFFFFFF, 0.45), std::max(0.035 * c, 1.0)));
      for (qreal x = -0.38 * L; x < 0.38 * L; x += 0.38 * c) p.drawLine(QPointF(x, 0), QPointF(x + 0.18 * c, 0));
      p.setPen(QPen(at(0xFFFFFFFF, 0.2), 1));
      p.drawLine(QPointF(-0.12 * L, 0.55 * b), QPointF(0.3 * L, -0.3 * b));
      bsRounded(p, 0.08 * L, 0.55 * b, 0.38 * c, 0.24 * c, r0, dark);
      disc(p, QPointF(0.14 * L, 0.55 * b), 0.05 * c, lighter);
      break;
    }
    case 4:
      bsRounded(p, -0.03 * L, 0, 0.2 * L, 1.2 * b, r0, light);
      bsRounded(p, -0.03 * L, 0, 0.11 * L, 0.7 * b, r0, lighter);
      disc(p, QPointF(-0.15 * L, 0), 0.09 * c, dark);
      bsTurret(p, c, 0.27 * L, dark);
      bsTurret(p, c, 0.14 * L, dark);
      bsTurret(p, c, -0.31 * L, dark, true);
      break;
    case 3:
      bsRounded(p, -0.02 * L, 0, 0.24 * L, b, r0, light);
      disc(p, QPointF(-0.18 * L, 0), 0.075 * c, dark);
      bsTurret(p, c, 0.27 * L, dark);
      break;
    default: {
      bsRounded(p, -0.05 * L, 0, 0.3 * L, 1.15 * b, r0, light);
      p.setPen(QPen(white38, std::max(0.03 * c, 1.0)));
      p.drawLine(QPointF(0.07 * L, -0.45 * b), QPointF(0.07 * L, 0.45 * b));
      bsTurret(p, c, 0.3 * L, dark, false, true);
      break;
    }
  }
}

// What one vessel shows besides its place and rock: its shape, the blemishes
// of its deck (by its index), its hits, how far it has sunk and whether it is
// the selection.
struct BsVesselLook {
  BsHull v;
  int i;
  QList<int> hits;
  qreal k;
  bool selected;
  qreal dpr;  // of the device the vessel lands on, for its glow
};

// The vessel afloat in its local frame, bow at +x.
void bsDryVessel(QPainter& p, const BsVesselLook& look) {
  const BsHull& v = look.v;
  const qreal c = v.c;
  const qreal L = v.length();
  const qreal b = v.beam();
  const QPainterPath hull = bsHullPath(v);
  QLinearGradient across(0, -b, 0, b);
  const QRgb stops[3] = {v.submarine ? 0xFF66757Cu : 0xFFAAB4ACu, v.submarine ? 0xFF48555Cu : 0xFF7C8880u,
                         v.submarine ? 0xFF313C42u : 0xFF4A544Eu};
  across.setColorAt(0, QColor::fromRgba(stops[0]));
  across.setColorAt(0.55, QColor::fromRgba(stops[1]));
  across.setColorAt(1, QColor::fromRgba(stops[2]));
  const QColor mid = QColor::fromRgba(stops[1]);
  const QColor dark = QColor::fromRgba(stops[2]);
  p.fillPath(hull, across);
  if (!v.submarine) {
    p.save();
    p.scale(0.9, 0.72);
    p.fillPath(hull, bsMix(mid, 0xFFFFFFFF, 0.1));
    p.restore();
    p.setPen(QPen(at(0xFF000000, 0.14), 1));
    p.drawLine(QPointF(-L / 2 + 0.35 * c, 0), QPointF(L / 2 - 0.55 * c, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(at(0xFF39473E, 0.3));
    for (int j = 0; j < v.n; ++j) {
      const QPointF centre((j + 0.35 + 0.35 * bsHash(11 * look.i + j)) * c - L / 2, (bsHash(5 * look.i + j) - 0.5) * b);
      const qreal len = (0.3 + 0.25 * bsHash(j + 3)) * c;
      p.drawEllipse(centre, len / 2, 0.08 * c);
    }
  }
  p.strokePath(hull, QPen(at(0xFF000000, 0.35), std::max(0.045 * c, 1.0)));
  bsSuperstructure(p, v, mid, dark);
  for (int j : look.hits) {
    const QPointF centre((j + 0.5) * c - L / 2, 0.4 * b * (bsHash(look.i + 17 * j) - 0.5));
    QRadialGradient burn(centre, 0.3 * c);
    burn.setColorAt(0, at(0xFF000000, 0.75));
    burn.setColorAt(0.55, QColor::fromRgba(0xAA3A1006));
    burn.setColorAt(1, Qt::transparent);
    disc(p, centre, 0.3 * c, burn);
  }
}

// What lies over it: the water flooding it while it sinks, the selection.
void bsOverVessel(QPainter& p, const BsVesselLook& look) {
  const BsHull& v = look.v;
  const qreal c = v.c;
  const qreal L = v.length();
  const qreal b = v.beam();
  const qreal k = look.k;
  const QPainterPath hull = bsHullPath(v);
  if (k > 0) {
    p.save();
    p.setClipPath(hull, Qt::IntersectClip);
    const qreal w = -b + (2 * b + 0.2 * c) * (1 - k);
    QLinearGradient water(0, w, 0, b);
    water.setColorAt(0, QColor::fromRgba(0x8811364F));
    water.setColorAt(1, QColor::fromRgba(0xD40B2836));
    p.fillRect(QRectF(QPointF(-L, w), QPointF(L, b + c)), water);
    p.fillRect(QRectF(QPointF(-L, w - 0.03 * c), QPointF(L, w + 0.03 * c)), at(kFoam, k >= 1 ? 0.15 : 0.45));
    p.restore();
    p.fillPath(hull, at(0xFF000000, 0.35 * k));
  }
  if (look.selected) {
    const BsSoftLayer glow = bsSoftHull(v, true, look.dpr);
    p.drawImage(glow.rect, glow.image);
    p.strokePath(hull, QPen(QColor::fromRgba(kGreen), std::max(0.06 * c, 1.2)));
  }
}

void bsVesselBody(QPainter& p, const BsVesselLook& look) {
  bsDryVessel(p, look);
  bsOverVessel(p, look);
}

// The rock's steps: at the largest board a carrier's bow moves less than a
// tenth of a pixel from one to the next.
constexpr qreal kBsRockStep = 0.001;

// The kept picture of a vessel names everything it shows.
QString bsVesselKind(const BsVesselLook& look, bool horiz) {
  QString kind = QStringLiteral("bs-ship|") + QString::number(look.v.n) + QLatin1Char(look.v.submarine ? 's' : 'h') +
                 QString::number(look.v.c, 'g', 6) + QLatin1Char('|') + QString::number(look.i) + QLatin1Char('|') +
                 QString::number(look.k) + QLatin1Char(look.selected ? 'S' : '-') + QLatin1Char(horiz ? 'H' : 'V') +
                 QLatin1Char('@') + QString::number(look.dpr, 'g', 6);
  for (int j : look.hits) kind += QLatin1Char(',') + QString::number(j);
  return kind;
}

// A vessel going down lists further and floods deeper every frame: its dry
// body is kept level (per shape, cell, hits and scale) and copied, the water
// drawn over the copy, and the copy turned by the list onto the board,
// smoothly.
void bsSinkingVessel(QPainter& p, QPointF centre, qreal degrees, const BsVesselLook& look) {
  if (keptSpritesDrawnInPlace(p)) {
    p.save();
    p.translate(centre);
    p.rotate(degrees);
    bsVesselBody(p, look);
    p.restore();
    return;
  }
  const qreal scale = p.deviceTransform().m11();
  const BsHull& v = look.v;
  // Room for the selection's glow when there is one.
  const qreal margin = (look.selected ? 0.5 : 0.1) * v.c;
  const int halfWidth = qCeil((v.length() / 2 + margin) * scale) + 2;
  const int halfHeight = qCeil((v.beam() + margin) * scale) + 2;
  static thread_local BoundedMemo<QImage> dry(16);
  BsVesselLook level = look;
  level.k = 0;
  level.selected = false;
  const QString key = bsVesselKind(level, true) + QLatin1Char('x') + QString::number(scale, 'g', 6) +
                      QLatin1Char(look.selected ? 'S' : '-');
  QImage copy = dry.get(key, [&] {
    QImage image(2 * halfWidth, 2 * halfHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter on(&image);
    on.setRenderHints(p.renderHints());
    on.translate(halfWidth, halfHeight);
    on.scale(scale, scale);
    bsDryVessel(on, level);
    return image;
  });
  {
    QPainter on(&copy);
    on.setRenderHints(p.renderHints());
    on.translate(halfWidth, halfHeight);
    on.scale(scale, scale);
    bsOverVessel(on, look);
  }
  p.save();
  p.translate(centre);
  p.rotate(degrees);
  p.scale(1 / scale, 1 / scale);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QPointF(-halfWidth, -halfHeight), copy);
  p.restore();
}

void bsVessel(const Frame& f, const BsShip& ship, int i, bool submarine, const QList<int>& hits, qreal k,
              bool selected) {
  QPainter& p = f.p;
  const qreal c = f.c;
  const BsHull v{c, std::clamp(ship.len, 1, kBsMaxShipLen), submarine};
  const qreal n = v.n;
  const QPointF centre = ship.horiz ? QPointF((ship.x + n / 2) * c, (ship.y + 0.5) * c)
                                    : QPointF((ship.x + 0.5) * c, (ship.y + n / 2) * c);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  if (k < 1) {
    // The shadow leaves out the rocking and the list: too slight to see in
    // a blur, and it keeps the blit untransformed.
    const BsSoftLayer shadow = bsSoftHull(v, false, dpr, !ship.horiz);
    const QPointF offset = ship.horiz ? QPointF(0.05 * c, 0.09 * c) : QPointF(-0.09 * c, 0.05 * c);
    p.save();
    p.setOpacity(0.28 * (1 - k));
    p.drawImage(shadow.rect.translated(centre + offset).topLeft(), shadow.image);
    p.restore();
  }
  const BsVesselLook look{v, i, hits, k, selected, dpr};
  const qreal rock = k > 0 ? 0.16 * k : 0.008 * std::sin(0.9 * f.t + 1.7 * i);
  const auto body = [&](QPainter& on, qreal angle) {
    if (!ship.horiz) on.rotate(90);
    on.rotate(qRadiansToDegrees(angle));
    bsVesselBody(on, look);
  };
  if (k > 0 && k < 1) {
    bsSinkingVessel(p, centre, (ship.horiz ? 0 : 90) + qRadiansToDegrees(rock), look);
    return;
  }
  // Afloat or sunk it looks the same but for the rock, kept at its steps;
  // the reach holds the vessel rocked a step past its angle.
  const qreal margin = (selected ? 0.5 : 0.1) * c;
  const qreal along = v.length() / 2 + margin;
  const qreal across = v.beam() + margin;
  const qreal most = std::abs(rock) + kBsRockStep;
  const QSizeF reach(along + across * most, along * most + across);
  drawKeptSprite(p, centre, ship.horiz ? reach : reach.transposed(), bsVesselKind(look, ship.horiz), rock, kBsRockStep,
                 body);
}

}  // namespace

void fleetPass(const Frame& f, const BsBoardPicture& picture) {
  const BsBoard* board = picture.board ? &*picture.board : nullptr;
  const int count = std::min<qsizetype>(picture.ships.size(), kBsMaxFleetEntries);
  for (int i = 0; i < count; ++i) {
    const BsShip& ship = picture.ships[i];
    if (ship.len < 1) continue;
    bsVessel(f, ship, i, bsIsSubmarine(picture.ships, i), bsShipHits(ship, board),
             bsSinkProgress(i, board, picture.fx, f.nowMs), i == picture.selected);
  }
}

}  // namespace tavrune::bspaint
