#include "features/games/shedding/presentation/shed_card_face.h"

#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/son_card_logic.h"
#include "shared/a11y/accessible_control.h"
#include "shared/drawing/text_line_box.h"
#include "shared/typography/script_fallbacks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

const QColor kShedAmber(0xF0, 0xB2, 0x32);
const QColor kShedGreen(0x37, 0xC8, 0x71);
const QColor kShedInk(0x1B, 0x1B, 0x1F);

}  // namespace

QColor scFaceColor(int color) {
  switch (color) {
    case 0: return QColor(0xE5, 0x39, 0x35);
    case 1: return QColor(0xFD, 0xD8, 0x35);
    case 2: return QColor(0x43, 0xA0, 0x47);
    case 3: return QColor(0x1E, 0x88, 0xE5);
    default: return QColor(0x55, 0x55, 0x5C);
  }
}

ShedCardFace::ShedCardFace(ShedDeck deck, int card, Options options, QWidget* parent)
    : QWidget(parent), deck_(deck), card_(card), options_(options) {
  setFixedSize(options_.w, options_.h);
  if (options_.tappable) setCursor(Qt::PointingHandCursor);
  setAccessibleName(deck_ == ShedDeck::Eights ? e8RankLabel(card) + e8SuitSymbol(e8Suit(card))
                                              : scKindGlyph(scKind(card)));
  // A card the user may tap is a button to the keyboard and a reader as well.
  if (options_.tappable) {
    makeActivatable(this, [this] { emit tapped(card_); });
    setAccessibleSelected(this, options_.selected);
  }
}

QColor ShedCardFace::borderColor() const {
  if (options_.selected) return kShedAmber;
  if (deck_ == ShedDeck::Soncard && options_.ringColor >= 0) return scFaceColor(options_.ringColor);
  if (options_.playable && options_.tappable) return kShedGreen;
  return QColor(0x80, 0x84, 0x8C);
}

QColor ShedCardFace::fillColor() const {
  if (deck_ == ShedDeck::Eights) return options_.playable ? QColor(Qt::white) : QColor(0xB9, 0xBB, 0xBE);
  return scIsWild(card_) ? QColor(Qt::transparent) : scFaceColor(scColor(card_));
}

void ShedCardFace::mouseReleaseEvent(QMouseEvent* event) {
  if (options_.tappable && rect().contains(event->position().toPoint())) emit tapped(card_);
  QWidget::mouseReleaseEvent(event);
}

QFont ShedCardFace::rankFont() const {
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(std::max(8, static_cast<int>(14 * height() / 62.0)));
  return f;
}

void ShedCardFace::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setLayoutDirection(Qt::LeftToRight);
  const bool thick = options_.selected || (deck_ == ShedDeck::Soncard && options_.ringColor >= 0) ||
                     (options_.playable && options_.tappable);
  const double pen = thick ? 2.5 : 1.0;
  const QRectF r = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
  QPainterPath shape;
  shape.addRoundedRect(r, 6, 6);
  const double u = height() / 62.0;
  if (deck_ == ShedDeck::Soncard && !options_.playable) p.setOpacity(0.55);
  if (deck_ == ShedDeck::Soncard && scIsWild(card_)) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    for (int c = 0; c < 4; ++c) {
      QColor stop = scFaceColor(c);
      stop.setAlphaF(0.2);
      g.setColorAt(c / 3.0, stop);
    }
    p.fillPath(shape, g);
  } else {
    p.fillPath(shape, fillColor());
  }
  p.setPen(QPen(borderColor(), pen));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);

  QFont f = font();
  if (deck_ == ShedDeck::Eights) {
    const int suit = e8Suit(card_);
    p.setPen(suit == 1 || suit == 2 ? QColor(0xD3, 0x2F, 0x2F) : kShedInk);
    const QFont rank = rankFont();
    p.setFont(rank);
    const QRectF rankBox = textLineBox(rank, QPointF(5 * u, 3 * u), width());
    p.drawText(rankBox, Qt::AlignLeft | Qt::AlignTop, e8RankLabel(card_));
    f.setPixelSize(std::max(10, static_cast<int>(24 * u)));
    p.setFont(textSymbolFont(f));
    p.drawText(QRectF(0, rankBox.bottom(), width(), height() - rankBox.bottom()), Qt::AlignCenter, e8SuitSymbol(suit));
    return;
  }
  const bool whiteInk = scIsWild(card_) || scColor(card_) == 3;
  p.setPen(whiteInk ? QColor(Qt::white) : kShedInk);
  f.setBold(true);
  const QString glyph = scKindGlyph(scKind(card_));
  f.setPixelSize(std::max(9, static_cast<int>((glyph.size() > 1 ? 18 : 22) * u)));
  p.setFont(f);
  p.drawText(r, Qt::AlignCenter, glyph);
}

}  // namespace tavrune
