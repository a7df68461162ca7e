#include "features/games/poker/presentation/poker_pieces.h"

#include "core/time/clock.h"
#include "features/games/poker/domain/poker_figures.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/text_line_box.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/shaped_once_label.h"
#include "shared/typography/script_fallbacks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrune {

namespace {

QSize pkCardSize(double scale, bool big) {
  const double w = big ? 46 : 31;
  const double h = big ? 66 : 44;
  return QSize(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
}

QColor pkMixToWhite(const QColor& c, double share) {
  return QColor::fromRgbF(c.redF() + (1 - c.redF()) * share, c.greenF() + (1 - c.greenF()) * share,
                          c.blueF() + (1 - c.blueF()) * share);
}

QColor pkDarker(const QColor& c, double share) {
  return QColor::fromRgbF(c.redF() * (1 - share), c.greenF() * (1 - share), c.blueF() * (1 - share));
}

void pkPaintBack(QPainter& p, const QSizeF& s) {
  const QRectF r(QPointF(0, 0), s);
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, QColor(0x35, 0x51, 0x9E));
  fill.setColorAt(1, QColor(0x1B, 0x2B, 0x57));
  QPainterPath clip;
  clip.addRoundedRect(r, 5, 5);
  p.fillPath(clip, fill);
  p.save();
  p.setClipPath(clip);
  p.setPen(QPen(QColor(255, 255, 255, 31), 1));
  const double w = s.width();
  const double h = s.height();
  for (double a = -h; a < w; a += 5) {
    p.drawLine(QPointF(a, 0), QPointF(a + h, h));
    p.drawLine(QPointF(a + h, 0), QPointF(a, h));
  }
  p.restore();
  QColor gold = pk_colors::kGold;
  gold.setAlpha(150);
  p.setPen(QPen(gold, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
  const double hh = 0.16 * std::min(w, h);
  const double hw = 0.7 * hh;
  const QPointF c = r.center();
  QPolygonF diamond{{c.x(), c.y() - hh}, {c.x() + hw, c.y()}, {c.x(), c.y() + hh}, {c.x() - hw, c.y()}};
  gold.setAlpha(120);
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPolygon(diamond);
}

}  // namespace

PkCardView::PkCardView(std::optional<PkCard> card, double scale, bool big, bool faceDown, QWidget* parent)
    : QWidget(parent) {
  if (card && !faceDown && card->r >= 2 && card->r <= 14) face_ = card;
  setFixedSize(pkCardSize(scale, big));
  setAccessibleName(face_ ? rankLabel() + suitGlyph() : QString());
}

QString PkCardView::rankLabel() const {
  if (!face_) return {};
  switch (face_->r) {
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    case 14: return QStringLiteral("A");
    default: return QString::number(face_->r);
  }
}

QString PkCardView::suitGlyph() const {
  if (!face_) return {};
  static const QStringList glyphs = {QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♦"), QStringLiteral("♣")};
  return face_->s >= 0 && face_->s < 4 ? glyphs[face_->s] : QString();
}

QColor PkCardView::inkColor() const {
  return face_ && (face_->s == 1 || face_->s == 2) ? pk_colors::kFaceRed : pk_colors::kInk;
}

QPixmap PkCardView::backPicture(QSize size, qreal dpr) {
  // Two card sizes, a few scales.
  static DrawnOnce backs(16);
  return backs.picture(QStringLiteral("back"), size * dpr, dpr, [&](QPainter& p) { pkPaintBack(p, QSizeF(size)); });
}

QFont PkCardView::rankFont() const {
  QFont rank = font();
  rank.setPixelSize(std::max(8, static_cast<int>(std::lround(15 * height() / 66.0))));
  rank.setWeight(QFont::ExtraBold);
  return rank;
}

void PkCardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The pixels a logical one covers where this paint lands: a render into a
  // picture of another ratio (a grab at 2x) gets pictures at that ratio.
  const QTransform device = p.deviceTransform();
  const bool scaled = device.type() <= QTransform::TxScale && device.m11() > 0 && qFuzzyCompare(device.m11(), device.m22());
  const qreal dpr = scaled ? device.m11() : devicePixelRatioF();
  if (!face_) {
    p.drawPixmap(0, 0, backPicture(size(), dpr));
    return;
  }
  // A face's rounded edge and three texts cost a frame far more than the
  // copy: 52 faces at a table's two or three sizes.
  static DrawnOnce faces(192);
  const QString what = QStringLiteral("%1|%2|%3").arg(face_->r).arg(face_->s).arg(font().key());
  p.drawPixmap(0, 0, faces.picture(what, size() * dpr, dpr, [&](QPainter& on) { paintFace(on); }));
}

void PkCardView::paintFace(QPainter& p) const {
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(0, 0, 0, 60), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(r, 5, 5);
  // Faces read left to right in every language.
  p.setLayoutDirection(Qt::LeftToRight);
  const double u = height() / 66.0;
  p.setPen(inkColor());
  const QFont rank = rankFont();
  p.setFont(rank);
  const QRectF rankBox = textLineBox(rank, QPointF(4 * u, 2 * u), width() * 0.6);
  p.drawText(rankBox, Qt::AlignLeft | Qt::AlignTop, rankLabel());
  // The suit in the card's ink, not the colour emoji of the same code point.
  QFont small = textSymbolFont(font());
  small.setPixelSize(std::max(6, static_cast<int>(std::lround(11 * u))));
  p.setFont(small);
  p.drawText(textLineBox(small, QPointF(4 * u, rankBox.bottom()), width() * 0.5), Qt::AlignLeft | Qt::AlignTop,
             suitGlyph());
  QFont large = textSymbolFont(font());
  large.setPixelSize(std::max(10, static_cast<int>(std::lround(26 * u))));
  p.setFont(large);
  p.drawText(QRectF(0, height() * 0.42, width() - 4 * u, height() * 0.56), Qt::AlignRight | Qt::AlignBottom, suitGlyph());
}

QWidget* pkBoardSlot(double scale, QWidget* parent) {
  auto* slot = new QWidget(parent);
  slot->setObjectName(QStringLiteral("pkBoardSlot"));
  slot->setFixedSize(pkCardSize(scale, true));
  slot->setAttribute(Qt::WA_StyledBackground);
  slot->setStyleSheet(QStringLiteral("#pkBoardSlot{background:rgba(0,0,0,46);border:1px solid rgba(255,255,255,38);"
                                     "border-radius:6px;}"));
  return slot;
}

PkChipStack::PkChipStack(qint64 amount, QColor color, int width, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), chips_(pkChipCount(amount)) {
  const double w = width;
  setFixedSize(width, static_cast<int>(std::ceil(0.44 * w + 0.16 * w * (chips_ - 1) + 2)));
}

void PkChipStack::paintEvent(QPaintEvent*) {
  // Three colours, up to ten chips high, at a table's two or three widths.
  static DrawnOnce stacks(96);
  const qreal dpr = devicePixelRatioF();
  const QPixmap picture = stacks.picture(QStringLiteral("%1/%2").arg(color_.name()).arg(chips_), size() * dpr, dpr, [&](QPainter& p) {
    const double w = width();
    const double rx = w / 2 - 1;
    const double ry = 0.21 * w;
    const double step = 0.16 * w;
    for (int i = 0; i < chips_; ++i) {
      const bool topChip = i == chips_ - 1;
      const QPointF c(w / 2, height() - 1 - ry - i * step);
      p.setPen(QPen(pkDarker(color_, 0.4), 1));
      p.setBrush(topChip ? color_ : pkDarker(color_, 0.12));
      p.drawEllipse(c, rx, ry);
      // Three stripes on the front rim.
      p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, w / 14)));
      for (double dx : {-0.55, 0.0, 0.55}) {
        const double x = c.x() + dx * rx;
        const double y = c.y() + ry * std::sqrt(std::max(0.0, 1 - dx * dx));
        p.drawLine(QPointF(x, y - 1.5), QPointF(x, y - 0.2));
      }
      if (topChip) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, rx * 0.6, ry * 0.6);
      }
    }
  });
  QPainter p(this);
  p.drawPixmap(0, 0, picture);
}

QLabel* pkRibbon(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("pkRibbon"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("#pkRibbon{color:%1;background:rgba(%2,%3,%4,46);border:1px solid %5;"
                                      "border-radius:4px;padding:0 5px;font-size:10px;font-weight:800;}")
                           .arg(pkMixToWhite(color, 0.35).name())
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.name()));
  return label;
}

QFrame* pkTimerPill(const PkState& state, bool big, QWidget* parent) {
  const PkTimer timer = pkTimerAt(state.deadlineMs, Clock::instance().nowMs());
  const int px = big ? 14 : 11;
  const QColor ink = timer.urgent ? QColor(Qt::white) : pk_colors::kInk;
  auto* pill = new QFrame(parent);
  pill->setObjectName(QStringLiteral("pkTimerPill"));
  pill->setProperty("seconds", timer.seconds);
  pill->setProperty("urgent", timer.urgent);
  pill->setStyleSheet(QStringLiteral("#pkTimerPill{border-radius:%1px;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                     "stop:0 %2,stop:1 %3);} #pkTimerPill QLabel{color:%4;font-size:%5px;font-weight:800;}")
                          .arg(big ? 11 : 9)
                          .arg(QLatin1String(timer.urgent ? "#F25555" : "#F2C14E"), QLatin1String(timer.urgent ? "#C22B2B" : "#DFA32E"),
                               ink.name())
                          .arg(px));
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(big ? 8 : 6, 2, big ? 8 : 6, 2);
  row->setSpacing(3);
  row->addWidget(materialIconLabel(QStringLiteral("timer"), px, ink, pill));
  auto* number = new ShapedOnceLabel(pill);
  number->setTextFormat(Qt::PlainText);
  number->setText(QString::number(timer.seconds));
  number->setObjectName(QStringLiteral("pkTimerSeconds"));
  row->addWidget(number);
  return pill;
}

QLabel* pkDealerButton(QWidget* parent) {
  auto* d = new QLabel(QStringLiteral("D"), parent);
  d->setObjectName(QStringLiteral("pkDealer"));
  d->setFixedSize(18, 18);
  d->setAlignment(Qt::AlignCenter);
  d->setStyleSheet(QStringLiteral("#pkDealer{background:#ECEFF4;color:#15181F;border-radius:9px;font-size:10px;"
                                  "font-weight:900;}"));
  return d;
}

}  // namespace tavrune
