#include "features/games/battleship/presentation/battleship_board_painter.h"

#include "core/app_kernel/l10n.h"
#include "features/games/battleship/domain/bs_motion.h"
#include "features/games/battleship/presentation/battleship_paint_kit.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/kept_sprite.h"
#include "shared/drawing/pooled_paint.h"
#include "shared/typography/script_fallbacks.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QImage>
#include <QPixmap>
#include <QRadialGradient>
#include <QSet>
#include <QStaticText>
#include <QtMath>

namespace tavrune {

namespace bspaint {

namespace {

// A text's glyphs do not depend on its colour: a fading word is laid out once,
// not again at each step of its alpha.
struct BsLaidText {
  QStaticText text;
  QFont font;
};

// One per thread: the moving layers are drawn on the pool (see
// paintOnPool), and fonts and laid-out texts stay with the thread that made
// them.
BoundedMemo<BsLaidText>& bsTextCache() {
  static thread_local BoundedMemo<BsLaidText> cache(256);
  return cache;
}

BsLaidText bsLayText(const QString& text, qreal size) {
  BsLaidText laid;
  laid.font = fixedPitchFont();
  laid.font.setPixelSize(std::max(1, qRound(size)));
  laid.font.setWeight(QFont::DemiBold);
  laid.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.14 * size);
  laid.text = QStaticText(text);
  laid.text.setTextFormat(Qt::PlainText);
  laid.text.prepare(QTransform(), laid.font);
  return laid;
}

BsLaidText bsLaidText(const QString& text, qreal size) {
  const QString key = text + QLatin1Char('|') + QString::number(size, 'f', 1);
  return bsTextCache().get(key, [&] { return bsLayText(text, size); });
}

}  // namespace

void drawText(QPainter& p, const QString& text, QColor colour, qreal size, QPointF at, TextAnchor anchor) {
  const BsLaidText laid = bsLaidText(text, size);
  const QSizeF s = laid.text.size();
  QPointF topLeft = at;
  switch (anchor) {
    case TextAnchor::centre:
      topLeft -= QPointF(s.width() / 2, s.height() / 2);
      break;
    case TextAnchor::topCentre:
      topLeft.rx() -= s.width() / 2;
      break;
    case TextAnchor::leftMiddle:
      topLeft.ry() -= s.height() / 2;
      break;
    case TextAnchor::topRight:
      topLeft.rx() -= s.width();
      break;
  }
  p.setFont(laid.font);
  p.setPen(colour);
  p.drawStaticText(topLeft, laid.text);
}

void keptOval(QPainter& p, const QRectF& oval, QRgb colour, qreal opacity) {
  if (opacity <= 0) return;
  const qreal was = p.opacity();
  p.setOpacity(was * std::min<qreal>(opacity, 1));
  drawKeptScaled(p, oval, QStringLiteral("bs-oval|") + QString::number(colour, 16), [colour](QPainter& on, const QRectF& r) {
    on.setPen(Qt::NoPen);
    on.setBrush(QColor::fromRgba(colour));
    on.drawEllipse(r);
  });
  p.setOpacity(was);
}

void lockBrackets(QPainter& p, const QRectF& r, const QColor& colour, qreal width) {
  const qreal arm = 0.28 * std::min(r.width(), r.height());
  QPen pen(colour, width);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const auto corner = [&](QPointF c, qreal dx, qreal dy) {
    const QPointF pts[3] = {c + QPointF(0, dy * arm), c, c + QPointF(dx * arm, 0)};
    p.drawPolyline(pts, 3);
  };
  corner(r.topLeft(), 1, 1);
  corner(r.topRight(), -1, 1);
  corner(r.bottomLeft(), 1, -1);
  corner(r.bottomRight(), -1, -1);
}

}  // namespace bspaint

namespace {

using bspaint::at;
using bspaint::Frame;

// The still water: the gradient, and an enemy board's vignette.
void bsStillSea(QPainter& p, qreal w, qreal h, bool enemy) {
  QLinearGradient water(0, 0, 0, h);
  water.setColorAt(0, QColor::fromRgba(enemy ? 0xFF10333F : 0xFF15414E));
  water.setColorAt(0.5, QColor::fromRgba(enemy ? 0xFF0B2833 : 0xFF0F3440));
  water.setColorAt(1, QColor::fromRgba(enemy ? 0xFF061C26 : 0xFF092630));
  p.fillRect(QRectF(0, 0, w, h), water);
  if (!enemy) return;
  QRadialGradient vignette(QPointF(w / 2, h / 2), 0.78 * std::min(w, h));
  vignette.setColorAt(0, Qt::transparent);
  vignette.setColorAt(0.6, Qt::transparent);
  vignette.setColorAt(1, QColor::fromRgba(0x38000000));
  p.fillRect(QRectF(0, 0, w, h), vignette);
}

// What moves on the water: glints drifting right, and on a board not fired
// at, two sonar rings.
void bsMovingSea(const Frame& f, bool enemy) {
  QPainter& p = f.p;
  for (int i = 0; i < 16; ++i) {
    const qreal o = std::clamp(0.026 + 0.02 * std::sin((bsHash(i + 9) + 0.5) * f.t + 2.4 * i), 0.008, 0.055);
    const qreal cx = bsFract(bsHash(7 * i + 1) + (0.006 + 0.012 * bsHash(i)) * f.t) * f.w;
    const qreal cy = (0.04 + 0.92 * bsHash(13 * i + 2)) * f.h;
    const qreal gw = (0.06 + 0.07 * bsHash(3 * i + 5)) * f.w;
    bspaint::keptOval(p, QRectF(cx - gw / 2, cy - 0.07 * gw, gw, 0.14 * gw), 0xFFFFFFFF, o);
  }
  if (enemy) return;
  const qreal shorter = std::min(f.w, f.h);
  for (int i = 0; i < 2; ++i) {
    const qreal ph = bsFract(0.5 * i + 0.16 * f.t);
    bspaint::ring(p, QPointF(f.w / 2, f.h / 2), 0.55 * ph * shorter, at(bspaint::kGreen, 0.06 * (1 - ph)), 1.2);
  }
}

void bsDrawStillLayer(QPainter& p, const Frame& f, bool enemy) {
  bsStillSea(p, f.w, f.h, enemy);
  p.setPen(QPen(QColor::fromRgba(0x05FFFFFF), 1));
  for (qreal y = 0.25 * f.c; y < f.h; y += 0.5 * f.c) p.drawLine(QPointF(0, y), QPointF(f.w, y));
  p.setPen(QPen(at(bspaint::kGreen, 0.1), 1));
  for (int i = 1; i <= 9; ++i) {
    p.drawLine(QPointF(i * f.c, 0), QPointF(i * f.c, f.h));
    p.drawLine(QPointF(0, i * f.c), QPointF(f.w, i * f.c));
  }
  const qreal size = std::max(0.22 * f.c, 6.0);
  const QColor label = at(bspaint::kGreen, 0.28);
  for (int i = 0; i < kBsGrid; ++i) {
    const QString letter(QChar(u'A' + i));
    // Centred on its column, its top at 0.03 c.
    bspaint::drawText(p, letter, label, size, QPointF((i + 0.5) * f.c, 0.03 * f.c), bspaint::TextAnchor::topCentre);
    bspaint::drawText(p, QString::number(i + 1), label, size, QPointF(0.06 * f.c, (i + 0.5) * f.c),
                      bspaint::TextAnchor::leftMiddle);
  }
}

// The still water and grid, drawn once per side, kind and pixel ratio.
QPixmap bsStillLayer(const Frame& f, bool enemy) {
  static DrawnOnce layers(16);
  const qreal dpr = paintRatio(f.p);
  return layers.picture(QStringLiteral("%1x%2|%3").arg(f.w).arg(f.h).arg(enemy), QSize(qCeil(f.w * dpr), qCeil(f.h * dpr)),
                        dpr, [&](QPainter& p) { bsDrawStillLayer(p, f, enemy); });
}

// The marks' parts that stay put (a miss's ring and dot, a hit's scorch)
// are copied from kept pictures; what flickers and drifts is drawn anew.
void bsFoamMark(const Frame& f, QPointF c, int n) {
  QPainter& p = f.p;
  const qreal width = f.atLeast(0.035, 1);
  drawKeptSprite(p, c, 0.15 * f.c + width, QStringLiteral("bs-foam|%1").arg(f.c, 0, 'g', 6), [&](QPainter& on) {
    bspaint::ring(on, QPointF(0, 0), 0.15 * f.c, at(bspaint::kFoam, 0.32), width);
    bspaint::disc(on, QPointF(0, 0), 0.05 * f.c, at(bspaint::kFoam, 0.5));
  });
  const qreal ph = bsFract(0.22 * f.t + 0.061 * n);
  bspaint::ring(p, c, (0.12 + 0.3 * ph) * f.c, at(bspaint::kFoam, 0.15 * (1 - ph)), 1);
}

void bsBurnMark(const Frame& f, QPointF c, int n) {
  QPainter& p = f.p;
  const qreal t = f.t;
  drawKeptSprite(p, c, 0.32 * f.c, QStringLiteral("bs-scorch|%1").arg(f.c, 0, 'g', 6), [&](QPainter& on) {
    bspaint::disc(on, QPointF(0, 0), 0.32 * f.c, at(0xFF000000, 0.35));
    bspaint::disc(on, QPointF(0, 0), 0.2 * f.c, at(0xFF2A0B03, 0.55));
  });
  const qreal flick = 0.5 * std::sin(11 * t + n) + 0.5 * std::sin(17 * t + 2 * n);
  const QPointF flame = c + QPointF(0.03 * f.c * std::sin(9 * t + n), -0.02 * f.c);
  const qreal r = (0.17 + 0.03 * flick) * f.c;
  drawKeptScaled(p, QRectF(flame.x() - r, flame.y() - r, 2 * r, 2 * r), QStringLiteral("bs-flame"), [](QPainter& on, const QRectF& d) {
    QRadialGradient fire(d.center(), std::max(d.width() / 2, 0.1));
    fire.setColorAt(0, QColor::fromRgba(0xF0FFE082));
    fire.setColorAt(0.45, QColor::fromRgba(0xC0FF7A2F));
    fire.setColorAt(1, QColor::fromRgba(0x00E23B3B));
    bspaint::disc(on, d.center(), d.width() / 2, fire);
  });
  bspaint::keptDisc(p, flame + QPointF(0, 0.01 * f.c), (0.05 + 0.012 * flick) * f.c, 0xE0FFF3C0, 1);
  for (int i = 0; i < 2; ++i) {
    const qreal ph = bsFract(0.5 * i + 0.35 * t + 0.077 * n);
    const QPointF puff(c.x() + 0.08 * f.c * std::sin(3 * ph + n), c.y() - (0.16 + 0.72 * ph) * f.c);
    bspaint::keptDisc(p, puff, (0.09 + 0.15 * ph) * f.c, bspaint::kSmoke, 0.22 * (1 - ph) * std::min(5 * ph, 1.0));
  }
}

void bsWreckMark(const Frame& f, QPointF c, int n) {
  const qreal ph = bsFract(0.18 * f.t + 0.083 * n);
  bspaint::ring(f.p, c, (0.1 + 0.26 * ph) * f.c, at(0xFF0A2334, 0.3 * (1 - ph)), 1);
  const qreal q = bsFract(0.5 * f.t + 0.13 * n);
  bspaint::keptDisc(f.p, QPointF(c.x() + 0.08 * f.c * std::sin(n + 5 * q), c.y() - 0.2 * q * f.c), 0.03 * f.c,
                    bspaint::kFoam, 0.22 * (1 - q));
}

void bsMarkerPass(const Frame& f, const BsBoardPicture& pic) {
  if (!pic.board) return;
  const BsBoard& b = *pic.board;
  QSet<int> wrecked;
  if (pic.showShips) {
    for (int s : b.sunk) {
      if (s < 0 || s >= pic.ships.size()) continue;
      for (const QPoint& cell : pic.ships[s].cells()) wrecked.insert(cell.y() * kBsGrid + cell.x());
    }
  }
  for (int y = 0; y < kBsGrid; ++y) {
    for (int x = 0; x < kBsGrid; ++x) {
      const int v = b.shotAt(x, y);
      if (v == 0) continue;
      const int n = 13 * y + 7 * x;
      if (v == 1)
        bsFoamMark(f, f.centre(x, y), n);
      else if (wrecked.contains(y * kBsGrid + x))
        bsWreckMark(f, f.centre(x, y), n);
      else
        bsBurnMark(f, f.centre(x, y), n);
    }
  }
}

QRectF bsCellRect(const Frame& f, int x, int y, qreal inset) {
  return QRectF(x * f.c + inset, y * f.c + inset, f.c - 2 * inset, f.c - 2 * inset);
}

void bsReticle(const Frame& f, const BsBoardPicture& pic) {
  QPainter& p = f.p;
  if (pic.hover) {
    const int x = pic.hover->x();
    const int y = pic.hover->y();
    const int v = pic.board ? pic.board->shotAt(x, y) : 0;
    const QRgb colour = v != 0 ? 0xFF8A8F94 : bspaint::kGreen;
    bspaint::lockBrackets(p, bsCellRect(f, x, y, 0.08 * f.c), at(colour, 0.95), f.atLeast(0.06, 1.2));
    if (v == 0 && pic.enemy) {
      const QPointF c = f.centre(x, y);
      p.setPen(QPen(at(colour, 0.16), 1));
      p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), 10 * f.c));
      p.drawLine(QPointF(0, c.y()), QPointF(10 * f.c, c.y()));
      bspaint::ring(p, c, 0.3 * f.c, at(colour, 0.7), 1.2);
    }
  }
  if (pic.lastX >= 0 && pic.lastY >= 0 && pic.board) {
    const int v = pic.board->shotAt(pic.lastX, pic.lastY);
    if (v != 0) {
      const qreal ph = 0.5 * std::sin(5 * f.t) + 0.5;
      bspaint::lockBrackets(p, bsCellRect(f, pic.lastX, pic.lastY, (0.1 - 0.03 * ph) * f.c),
                            at(v == 2 ? bspaint::kAlarm : bspaint::kFoam, 0.5 + 0.35 * ph), f.atLeast(0.05, 1.2));
    }
  }
}

void bsHudFrame(const Frame& f, const BsBoardPicture& pic) {
  QPainter& p = f.p;
  const qreal inset = 0.12 * f.c;
  bspaint::lockBrackets(p, QRectF(inset, inset, f.w - 2 * inset, f.h - 2 * inset), at(bspaint::kGreen, 0.5),
                        f.atLeast(0.055, 1.4));
  const qreal dot = f.atLeast(0.045, 1);
  const qreal in = 0.45 * f.c;
  // The corner dots and the tally's pills stay put: copied, as the marks'.
  const QString dotKind = QStringLiteral("bs-dot|%1").arg(dot, 0, 'g', 6);
  for (const QPointF& c : {QPointF(in, in), QPointF(f.w - in, in), QPointF(in, f.h - in), QPointF(f.w - in, f.h - in)}) {
    drawKeptSprite(p, c, dot, dotKind, [&](QPainter& on) { bspaint::disc(on, QPointF(0, 0), dot, at(bspaint::kGreen, 0.3)); });
  }
  const qreal s = std::max(0.28 * f.c, 7.0);
  const QString caption = pic.enemy       ? QStringLiteral("bs_hud_target_grid")
                          : pic.showShips ? QStringLiteral("bs_hud_friendly_fleet")
                                          : QStringLiteral("bs_hud_sector_scan");
  bspaint::drawText(p, L10n::t(caption), at(bspaint::kGreen, 0.7), s, QPointF(0.55 * f.c, f.h - 0.3 * f.c),
                    bspaint::TextAnchor::leftMiddle);
  if (!pic.board) return;
  if (bsContactAlert(pic.fx, f.nowMs) && std::sin(10 * f.t) > 0) {
    bspaint::drawText(p, L10n::t(QStringLiteral("bs_hud_contact")), at(bspaint::kAlarm, 0.9), s,
                      QPointF(f.w - 0.55 * f.c, 0.16 * f.c), bspaint::TextAnchor::topRight);
  }
  const QList<QRectF> pills = bsTallyPills(pic.fleet, QSizeF(f.w, f.h));
  for (int m = 0; m < pills.size(); ++m) {
    const bool sunk = pic.board->sunk.contains(m);
    const QSizeF size = pills[m].size();
    const QString kind = QStringLiteral("bs-pill|%1|%2|%3").arg(size.width(), 0, 'g', 6).arg(size.height(), 0, 'g', 6).arg(sunk);
    const qreal reach = std::hypot(size.width(), size.height()) / 2 + 1;
    drawKeptSprite(p, pills[m].center(), reach, kind, [&](QPainter& on) {
      const qreal radius = 0.4 * size.height();
      if (sunk) {
        on.setPen(QPen(at(bspaint::kAlarm, 0.85), 1));
        on.setBrush(Qt::NoBrush);
      } else {
        on.setPen(Qt::NoPen);
        on.setBrush(at(bspaint::kGreen, 0.55));
      }
      on.drawRoundedRect(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), radius, radius);
    });
  }
}

// Everything over the still water, drawn anew every frame.
void bsFrameLayers(const Frame& f, const BsBoardPicture& picture) {
  bsMovingSea(f, picture.enemy);
  if (picture.showShips) bspaint::fleetPass(f, picture);
  bsMarkerPass(f, picture);
  bspaint::fxPass(f, picture);
  if (picture.enemy) bspaint::radarPass(f);
  bsReticle(f, picture);
  bsHudFrame(f, picture);
}

// The frame the layers are drawn on, kept from one paint to the next (a
// fresh one would cost its pages every frame). Paints come one at a time.
QImage& bsScratchFrame(QSize pixels, qreal dpr) {
  static QImage scratch;
  if (scratch.size() != pixels) scratch = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  scratch.setDevicePixelRatio(dpr);
  return scratch;
}

}  // namespace

void BattleshipBoardPainter::paint(QPainter& p, QSizeF size, const BsBoardPicture& picture, qint64 nowMs) {
  if (size.width() <= 0 || size.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const Frame f{p, size.width(), size.height(), std::min(size.width(), size.height()) / 10.0, nowMs, nowMs / 1000.0};
  const QImage still = bsStillLayer(f, picture.enemy).toImage();
  const qreal dpr = paintRatio(p);
  const QTransform device = p.deviceTransform();
  if (device.type() <= QTransform::TxScale && qFuzzyCompare(device.m11(), dpr) && qFuzzyCompare(device.m22(), dpr)) {
    // The layers go onto a copy of the still water on the pool, each shape
    // where it would land on the device (the copy sits on whole pixels, as
    // the water's own copy did), then the frame is copied in.
    const QPointF origin = device.map(QPointF(0, 0));
    const QPointF whole(qRound(origin.x()), qRound(origin.y()));
    QImage& frame = bsScratchFrame(still.size(), dpr);
    paintOnPool([&] {
      QPainter on(&frame);
      on.setCompositionMode(QPainter::CompositionMode_Source);
      on.drawImage(QPointF(0, 0), still);
      on.setCompositionMode(QPainter::CompositionMode_SourceOver);
      on.setRenderHint(QPainter::Antialiasing);
      on.translate((origin - whole) / dpr);
      bsFrameLayers(Frame{on, f.w, f.h, f.c, f.nowMs, f.t}, picture);
    });
    drawInBands(p, device.inverted().map(whole), frame);
  } else {
    drawInBands(p, QPointF(0, 0), still);
    bsFrameLayers(f, picture);
  }
  p.restore();
}

int BattleshipBoardPainter::textCacheSize() { return int(bspaint::bsTextCache().size()); }

void BattleshipBoardPainter::clearCaches() { bspaint::bsTextCache().clear(); }

}  // namespace tavrune
