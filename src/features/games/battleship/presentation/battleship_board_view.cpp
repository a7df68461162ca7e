#include "features/games/battleship/presentation/battleship_board_view.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/battleship/domain/bs_motion.h"
#include "shared/drawing/drawn_once.h"
#include "shared/widgets/branding/soft_blur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

constexpr QRgb kBsBoardBorder = 0xFF39424C;
constexpr qreal kBsBoardCorner = 6;
constexpr int kBsShadowBlur = 10;

// The board's drop shadow, blurred once per side.
QImage bsBoardShadow(int side) {
  static BoundedMemo<QImage> shadows(16);
  return shadows.get(QString::number(side), [side] {
    const int pad = 3 * kBsShadowBlur;
    QImage image(side + 2 * pad, side + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 0x55));
      p.drawRoundedRect(QRectF(pad, pad, side, side), kBsBoardCorner, kBsBoardCorner);
    }
    return softBlur(image, sigmaForBlurRadius(kBsShadowBlur));
  });
}

}  // namespace

BattleshipBoardView::BattleshipBoardView(BsBoardPicture picture, int cap, bool tappable, QWidget* parent)
    : QWidget(parent), BoardCells(this, kBsGrid, kBsGrid), picture_(std::move(picture)), cap_(cap), tappable_(false) {
  setObjectName(QStringLiteral("battleshipBoard"));
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setTappable(tappable);
}

void BattleshipBoardView::setPicture(BsBoardPicture picture) {
  picture.hover = picture_.hover;
  picture_ = std::move(picture);
  update();
}

void BattleshipBoardView::setTappable(bool tappable) {
  tappable_ = tappable;
  setMouseTracking(tappable);
  setCursor(tappable ? Qt::CrossCursor : Qt::ArrowCursor);
  if (!tappable) picture_.hover.reset();
  update();
}

int BattleshipBoardView::heightForWidth(int width) const { return bsBoardSide(width, cap_) + 8; }

QSize BattleshipBoardView::sizeHint() const {
  const int side = bsBoardSide(std::nullopt, cap_);
  return QSize(side, side + 8);
}

QSize BattleshipBoardView::minimumSizeHint() const { return QSize(220, 228); }

QRectF BattleshipBoardView::square() const {
  const int side = std::min(bsBoardSide(width(), cap_), std::max(height() - 8, 0));
  return QRectF((width() - side) / 2.0, 0, side, side);
}

QPoint BattleshipBoardView::cellCentre(int x, int y) const {
  const QRectF sq = square();
  const qreal cell = sq.width() / 10.0;
  return (sq.topLeft() + QPointF((x + 0.5) * cell, (y + 0.5) * cell)).toPoint();
}

void BattleshipBoardView::paintEvent(QPaintEvent*) {
  const QRectF sq = square();
  if (sq.width() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QImage shadow = bsBoardShadow(int(sq.width()));
  const int pad = 3 * kBsShadowBlur;
  p.drawImage(sq.topLeft() + QPointF(-pad, 4 - pad), shadow);
  QPainterPath clip;
  clip.addRoundedRect(sq, kBsBoardCorner, kBsBoardCorner);
  p.save();
  p.setClipPath(clip);
  p.translate(sq.topLeft());
  BattleshipBoardPainter::paint(p, sq.size(), picture_, Clock::instance().nowMs());
  p.restore();
  p.setPen(QPen(QColor::fromRgba(kBsBoardBorder), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(sq.adjusted(1, 1, -1, -1), kBsBoardCorner, kBsBoardCorner);
  if (markedCell() >= 0) paintKeyMark(p, cellBox(markedCell()));
}

QRect BattleshipBoardView::cellBox(int cell) const {
  const QRectF sq = square();
  const qreal side = sq.width() / kBsGrid;
  return QRectF(sq.left() + (cell % kBsGrid) * side, sq.top() + (cell / kBsGrid) * side, side, side).toAlignedRect();
}

QString BattleshipBoardView::cellName(int cell) const {
  const int x = cell % kBsGrid;
  const int y = cell / kBsGrid;
  const QString place = QString(QChar(u'A' + x)) + QString::number(y + 1) + QStringLiteral(", ");
  const int shot = picture_.board ? picture_.board->shotAt(x, y) : 0;
  const int ship = picture_.showShips ? bsShipAt(picture_.ships, x, y) : -1;
  QString what;
  if (shot == 1) {
    what = L10n::t(QStringLiteral("a11y_bs_miss"));
  } else if (shot == 2) {
    const bool sunk = ship >= 0 && picture_.board && picture_.board->sunk.contains(ship);
    what = L10n::t(QStringLiteral("a11y_bs_hit"));
    if (sunk) what += QStringLiteral(", ") + L10n::t(QStringLiteral("a11y_bs_sunk"));
  } else if (ship >= 0) {
    what = L10n::t(QStringLiteral("a11y_bs_ship"));
  } else {
    what = L10n::t(QStringLiteral("a11y_empty"));
  }
  return place + what;
}

bool BattleshipBoardView::cellTappable(int cell) const {
  if (!tappable_) return false;
  // A cell fired at before takes no second shot.
  return !picture_.enemy || !picture_.board || picture_.board->shotAt(cell % kBsGrid, cell / kBsGrid) == 0;
}

void BattleshipBoardView::describeCell(int cell, PaintedNode& node) const {
  const int x = cell % kBsGrid;
  const int y = cell / kBsGrid;
  if (picture_.selected >= 0 && bsShipAt(picture_.ships, x, y) == picture_.selected) node.state.selected = true;
  if (x == picture_.lastX && y == picture_.lastY && picture_.board && picture_.board->shotAt(x, y) != 0) {
    node.description = L10n::t(QStringLiteral("a11y_last_move"));
  }
}

void BattleshipBoardView::mouseMoveEvent(QMouseEvent* event) {
  if (!tappable_) return;
  const QRectF sq = square();
  const auto cell = bsHoverCell(event->position() - sq.topLeft(), sq.width());
  if (cell != picture_.hover) {
    picture_.hover = cell;
    update();
  }
}

void BattleshipBoardView::mousePressEvent(QMouseEvent* event) {
  if (!tappable_ || event->button() != Qt::LeftButton) return;
  const QRectF sq = square();
  if (!sq.contains(event->position())) return;
  const QPoint cell = bsTapCell(event->position() - sq.topLeft(), sq.width());
  emit cellTapped(cell.x(), cell.y());
}

void BattleshipBoardView::leaveEvent(QEvent*) {
  if (!picture_.hover) return;
  picture_.hover.reset();
  update();
}

}  // namespace tavrune
