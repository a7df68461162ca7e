#include "features/games/pool/presentation/pool_hud.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/app_kernel/l10n.h"
#include "features/games/pool/domain/pool_state.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_palette.h"
#include "features/games/platform/presentation/field_play_area.h"
#include "shared/a11y/live_line.h"

namespace tavrune {

namespace {

QFont poolHudFont(const QFont& base, int px, QFont::Weight weight, bool italic = false) {
  QFont f = base;
  f.setPixelSize(px);
  f.setWeight(weight);
  f.setItalic(italic);
  return f;
}

}  // namespace

QString poolFoulKey(const QString& foul) {
  static const QHash<QString, QString> keys{{QStringLiteral("scratch"), QStringLiteral("pool_foul_scratch")},
                                            {QStringLiteral("wrong_first"), QStringLiteral("pool_foul_wrong")},
                                            {QStringLiteral("no_rail"), QStringLiteral("pool_foul_norail")},
                                            {QStringLiteral("no_contact"), QStringLiteral("pool_foul_nocontact")},
                                            {QStringLiteral("timeout"), QStringLiteral("pool_foul_timeout")}};
  return keys.value(foul);
}

PoolHudLook poolHudLook(const PoolController& c) {
  const PoolState& s = c.state();
  PoolHudLook look;
  look.myTurn = c.isMyTurn();
  look.playback = c.playingBack();
  look.turnText = look.myTurn ? L10n::t(QStringLiteral("pool_your_turn"))
                              : s.turn + QStringLiteral(" · ") + L10n::t(QStringLiteral("pool_their_turn"));
  if (c.amPlayer()) {
    const QString group = c.myGroup();
    look.turnText +=
        QStringLiteral("   ·   ") + L10n::t(group == QLatin1String("solid")    ? QStringLiteral("pool_you_pot_solids")
                                            : group == QLatin1String("stripe") ? QStringLiteral("pool_you_pot_stripes")
                                                                               : QStringLiteral("pool_open"));
    look.group = group;
  }
  look.foul = !s.foul.isEmpty() && !look.playback;
  const QString foulKey = poolFoulKey(s.foul);
  look.foulText = foulKey.isEmpty() ? QString() : L10n::t(foulKey);
  if (c.canAct()) {
    look.placeHint = s.inHand;
    look.hint = L10n::t(s.inHand ? QStringLiteral("pool_place_hint") : QStringLiteral("pool_aim_hint"));
  }
  for (const PoolBall& b : s.balls) {
    if (b.pocketed)
      look.pocketed[b.id] = true;
    else
      look.onTable[b.id] = true;
  }
  return look;
}

PoolHud::PoolHud(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("poolHud"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The table below gets every press; it asks takesPointer() first.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool PoolHud::compact() const { return fieldSurfaceIsShort(this); }

bool PoolHud::beside() const {
  if (!compact()) return false;
  // The table with its rim is a little under twice as wide as it is high.
  constexpr double kAspect = 1.9;
  const double stacked = std::min<double>(width(), (height() - kCompactTop - kCompactBottom) * kAspect);
  const double aside = std::min<double>(width() - 2 * sideWidth(), (height() - 2 * kRimRoom) * kAspect);
  return aside > stacked;
}

double PoolHud::sideWidth() const { return chipsWidth() + kRowGap; }

void PoolHud::show(const PoolHudLook& look) {
  look_ = look;
  // The turn is heard as it changes; a shot played back keeps it unsaid, as the pill does.
  if (!look_.playback) setLiveLine(this, look_.turnText);
  update();
}

// Bands of a fixed height for each layout, whatever the frame shows, so the
// table does not move as pills come and go.
QMargins PoolHud::keptClear() const {
  if (beside()) {
    const int side = static_cast<int>(std::ceil(sideWidth()));
    return QMargins(side, kRimRoom, side, kRimRoom);
  }
  return compact() ? QMargins(0, kCompactTop, 0, kCompactBottom) : QMargins(0, kTallTop, 0, kTallBottom);
}

double PoolHud::chipsWidth() const {
  const bool c = compact();
  const double chip = c ? 10 : 15;
  const double gap = c ? 3 : 5;
  const double black = c ? 4 : 7;
  return 15 * chip + 14 * gap + 2 * black + 16;
}

double PoolHud::turnWidth() const {
  const QFont f = poolHudFont(font(), compact() ? 12 : 14, QFont::Bold);
  const QString text = look_.playback ? QStringLiteral("…") : look_.turnText;
  return QFontMetricsF(f).horizontalAdvance(text) + (look_.playback ? 36 : 52);
}

// Short: the pill and the chips share the top row, the pill at the start;
// tall: the pill over the chips over the foul pill, each centred.
// Beside the table: the pill over the chips in the column at the start,
// the foul pill over the hint in the column at the end, each row centred.
QRectF PoolHud::turnRect() const {
  if (beside()) {
    const double side = sideWidth();
    const double w = std::max(0.0, std::min(side - 2 * kRowGap, turnWidth()));
    const double x = (isRightToLeft() ? width() - side : 0) + (side - w) / 2;
    return QRectF(x, height() / 2.0 - 26 - kRowGap / 2, w, 26);
  }
  if (!compact()) {
    const double w = std::min(width() - 24.0, turnWidth());
    return QRectF((width() - w) / 2, 14, w, 34);
  }
  const double room = width() - 24.0 - chipsWidth() - kRowGap;
  const double w = std::max(0.0, std::min(room, turnWidth()));
  const double left = (width() - (w + kRowGap + chipsWidth())) / 2;
  return QRectF(isRightToLeft() ? width() - left - w : left, 6, w, 26);
}

QRectF PoolHud::chipsRect() const {
  const double w = chipsWidth();
  if (beside()) {
    const double side = sideWidth();
    const double x = (isRightToLeft() ? width() - side : 0) + (side - w) / 2;
    return QRectF(x, height() / 2.0 + kRowGap / 2, w, 22);
  }
  if (!compact()) return QRectF((width() - w) / 2, 60, w, 15 + 12);
  const QRectF turn = turnRect();
  const double x = isRightToLeft() ? turn.left() - kRowGap - w : turn.right() + kRowGap;
  return QRectF(x, turn.center().y() - 11, w, 22);
}

double PoolHud::foulWidth() const {
  const QFont f = poolHudFont(font(), compact() ? 12 : 13, QFont::DemiBold);
  return QFontMetricsF(f).horizontalAdvance(look_.foulText) + 32;
}

double PoolHud::hintWidth() const { return QFontMetricsF(hintFont()).horizontalAdvance(look_.hint) + 24; }

// Short: the foul pill and the hint share the bottom row, the foul first.
QRectF PoolHud::foulRect() const {
  if (beside()) {
    const double side = sideWidth();
    const double w = std::max(0.0, std::min(side - 2 * kRowGap, foulWidth()));
    const double x = (isRightToLeft() ? 0 : width() - side) + (side - w) / 2;
    const double y = look_.hint.isEmpty() ? height() / 2.0 - 12 : height() / 2.0 - 24 - kRowGap / 2;
    return QRectF(x, y, w, 24);
  }
  if (!compact()) {
    const double w = std::min(width() - 24.0, foulWidth());
    return QRectF((width() - w) / 2, 96, w, 28);
  }
  const bool hint = !look_.hint.isEmpty();
  const double room = width() - 24.0;
  double w = std::min(room, foulWidth());
  if (hint) w = std::min(w, std::max(room / 2, room - kRowGap - hintWidth()));
  const double group = w + (hint ? kRowGap + std::min(hintWidth(), room - kRowGap - w) : 0);
  const double left = (width() - group) / 2;
  return QRectF(isRightToLeft() ? width() - left - w : left, height() - 6 - 24, w, 24);
}

QRectF PoolHud::hintRect() const {
  const double h = 24;
  if (beside()) {
    const double side = sideWidth();
    const double w = std::max(0.0, std::min(side - 2 * kRowGap, hintWidth()));
    const double x = (isRightToLeft() ? 0 : width() - side) + (side - w) / 2;
    return QRectF(x, look_.foul ? height() / 2.0 + kRowGap / 2 : height() / 2.0 - h / 2, w, h);
  }
  if (!compact()) {
    const double w = std::min(width() - 24.0, hintWidth());
    return QRectF((width() - w) / 2, height() - 12 - h, w, h);
  }
  const double room = width() - 24.0;
  if (!look_.foul) {
    const double w = std::min(room, hintWidth());
    return QRectF((width() - w) / 2, height() - 6 - h, w, h);
  }
  const QRectF foul = foulRect();
  const double w = std::max(0.0, std::min(hintWidth(), room - kRowGap - foul.width()));
  const double x = isRightToLeft() ? foul.left() - kRowGap - w : foul.right() + kRowGap;
  return QRectF(x, height() - 6 - h, w, h);
}

// Light and italic where the script has them; Arabic keeps its joined
// letters in the regular face.
QFont PoolHud::hintFont() const {
  const bool arabic = isRightToLeft();
  return poolHudFont(font(), look_.placeHint ? 14 : 12, arabic ? QFont::Normal : QFont::Light,
                     look_.placeHint && !arabic);
}

bool PoolHud::takesPointer(QPointF at) const {
  if (!isVisible()) return false;
  if (turnRect().contains(at)) return true;
  if (look_.foul && foulRect().contains(at)) return true;
  return !look_.hint.isEmpty() && hintRect().contains(at);
}

void PoolHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool c = compact();
  // Turn pill.
  const QRectF turn = turnRect();
  p.setPen(Qt::NoPen);
  p.setBrush(look_.myTurn && !look_.playback ? QColor(0x1E, 0x7A, 0x46, 235) : QColor(0x0B, 0x0E, 0x14, 215));
  p.drawRoundedRect(turn, turn.height() / 2, turn.height() / 2);
  QRectF textBox = turn.adjusted(16, 0, -16, 0);
  if (!look_.playback) {
    const bool rtl = isRightToLeft();
    const QPointF dot(rtl ? turn.right() - 18 : turn.left() + 18, turn.center().y());
    p.setBrush(look_.myTurn ? QColor::fromRgba(pool::kMine) : QColor(255, 255, 255, 90));
    p.drawEllipse(dot, 4.5, 4.5);
    textBox = rtl ? turn.adjusted(14, 0, -30, 0) : turn.adjusted(30, 0, -14, 0);
  }
  const QFont turnFont = poolHudFont(font(), c ? 12 : 14, QFont::Bold);
  p.setFont(turnFont);
  p.setPen(Qt::white);
  const QString turnText = look_.playback ? QStringLiteral("…") : look_.turnText;
  p.drawText(textBox, Qt::AlignCenter, QFontMetricsF(turnFont).elidedText(turnText, Qt::ElideRight, textBox.width()));

  // Ball chips, in the same order in every language.
  const QRectF strip = chipsRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(strip, strip.height() / 2, strip.height() / 2);
  const double chip = c ? 10 : 15;
  const double gap = c ? 3 : 5;
  const double black = c ? 4 : 7;
  double x = strip.left() + 8;
  const double cy = strip.center().y();
  for (int id = 1; id <= 15; ++id) {
    if (id == 8) x += black;
    const QRectF disc(x, cy - chip / 2, chip, chip);
    const QColor colour = QColor::fromRgba(pool::ballColour(id));
    p.setOpacity(look_.pocketed[id] ? 0.25 : 1.0);
    const bool mine = poolBallIsMine(look_.group, id);
    if (mine && look_.onTable[id]) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x7D, 0xF2, 0xAC, 60));
      p.drawEllipse(disc.center(), chip * 0.85, chip * 0.85);
    }
    if (id < 9) {
      QLinearGradient shade(disc.topLeft(), disc.bottomRight());
      shade.setColorAt(0, colour.lighter(130));
      shade.setColorAt(1, colour.darker(143));
      p.setPen(Qt::NoPen);
      p.setBrush(shade);
      p.drawEllipse(disc);
    } else {
      p.save();
      QPainterPath clip;
      clip.addEllipse(disc);
      p.setClipPath(clip);
      p.fillRect(disc, Qt::white);
      p.fillRect(QRectF(disc.left(), disc.top() + chip * 0.3, chip, chip * 0.4), colour);
      p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(mine ? QPen(QColor::fromRgba(pool::kMine), 1.6) : QPen(QColor(255, 255, 255, 60), 0.8));
    p.drawEllipse(disc);
    p.setOpacity(1);
    x += chip + gap;
    if (id == 8) x += black;
  }

  if (look_.foul) {
    const QRectF foul = foulRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x24, 0x0C, 230));
    p.drawRoundedRect(foul, foul.height() / 2, foul.height() / 2);
    p.setPen(QColor::fromRgba(pool::kGold));
    p.setFont(poolHudFont(font(), c ? 12 : 13, QFont::DemiBold));
    p.drawText(foul, Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(look_.foulText, Qt::ElideRight, foul.width() - 16));
  }
  if (!look_.hint.isEmpty()) {
    const QRectF hint = hintRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(hint, hint.height() / 2, hint.height() / 2);
    p.setFont(hintFont());
    p.setPen(look_.placeHint ? QColor(255, 255, 255, 230) : QColor(255, 255, 255, 140));
    p.drawText(hint, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(look_.hint, Qt::ElideRight, hint.width()));
  }
}

}  // namespace tavrune
