#include "features/games/checkers/presentation/checkers_board_view.h"

#include "core/app_kernel/l10n.h"

#include "shared/drawing/drawn_once.h"
#include "shared/theme/brand.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kCheckersBoardMin = 200;
constexpr int kCheckersBoardMax = 440;
constexpr int kCheckersBoardUnbounded = 360;
constexpr QRgb kCheckersLight = 0xFFD9B98C;
constexpr QRgb kCheckersDark = 0xFF6B4E2E;
constexpr QRgb kCheckersTarget = 0xFF3BD17F;
constexpr QRgb kCheckersWhitePiece = 0xFFF2F3F5;
constexpr QRgb kCheckersBlackPiece = 0xFF2B2D31;
constexpr QRgb kCheckersWhiteStar = 0xFFB8860B;
constexpr QRgb kCheckersBlackStar = 0xFFFEE75C;

// Each antialiased disc's outline and fill cost more than a frame can spare
// once there are two dozen of them, so every kind is drawn once per cell
// size, font and pixel ratio and then copied.
void drawCheckersDisc(QPainter& p, const QRectF& cell, const QString& piece) {
  const bool white = piece == QLatin1String("w") || piece == QLatin1String("W");
  const qreal d = cell.width() * 0.74;
  const QRectF disc(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d);
  p.setBrush(QColor::fromRgba(white ? kCheckersWhitePiece : kCheckersBlackPiece));
  p.setPen(QPen(white ? QColor(0, 0, 0, 66) : QColor(255, 255, 255, 61), 1.5));
  p.drawEllipse(disc);
  if (piece == QLatin1String("W") || piece == QLatin1String("B")) {
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor::fromRgba(white ? kCheckersWhiteStar : kCheckersBlackStar));
    p.drawText(disc, Qt::AlignCenter, QStringLiteral("\u2605"));
  }
}

void paintCheckersDisc(QPainter& p, const QRectF& cell, const QString& piece) {
  const qreal ratio = paintRatio(p);
  // Four kinds at the few sizes a window goes through; the kings' star
  // takes the board's font.
  static DrawnOnce drawn(80);
  const QFont font = p.font();
  const QPixmap picture =
      drawn.picture(piece + QLatin1Char('|') + font.key(), (cell.size() * ratio).toSize(), ratio, [&](QPainter& painter) {
        painter.setFont(font);
        drawCheckersDisc(painter, QRectF(QPointF(0, 0), cell.size()), piece);
      });
  p.drawPixmap(cell.topLeft(), picture);
}

}  // namespace

int checkersBoardSide(std::optional<int> available) {
  return std::clamp(available.value_or(kCheckersBoardUnbounded), kCheckersBoardMin, kCheckersBoardMax);
}

CheckersBoardView::CheckersBoardView(CheckersBoardPicture picture, QWidget* parent)
    : QWidget(parent), BoardCells(this, 8, 8), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("checkersBoard"));
  // Square 0 stays top-left in every language.
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMinimumSize(kCheckersBoardMin, kCheckersBoardMin);
}

void CheckersBoardView::setPicture(CheckersBoardPicture picture) {
  picture_ = std::move(picture);
  update();
}

QSize CheckersBoardView::sizeHint() const { return QSize(kCheckersBoardUnbounded, kCheckersBoardUnbounded); }

QRect CheckersBoardView::boardRect() const {
  const int side = checkersBoardSide(width());
  return QRect((width() - side) / 2, 0, side, side);
}

QRect CheckersBoardView::squareRect(int square) const {
  const QRect board = boardRect();
  const qreal cell = board.width() / 8.0;
  return QRectF(board.left() + (square % 8) * cell, board.top() + (square / 8) * cell, cell, cell).toAlignedRect();
}

int CheckersBoardView::squareAt(QPoint point) const {
  const QRect board = boardRect();
  if (!board.contains(point)) return -1;
  const qreal cell = board.width() / 8.0;
  const int c = std::clamp(int((point.x() - board.left()) / cell), 0, 7);
  const int r = std::clamp(int((point.y() - board.top()) / cell), 0, 7);
  return r * 8 + c;
}

void CheckersBoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int s = 0; s < 64; ++s) {
    const QRectF cell = squareRect(s);
    const bool dark = (s / 8 + s % 8) % 2 == 1;
    p.fillRect(cell, QColor::fromRgba(dark ? kCheckersDark : kCheckersLight));
    if (s == picture_.selected) {
      QColor selection = kBrand();
      selection.setAlphaF(0.55);
      p.fillRect(cell, selection);
    }
    const bool target = picture_.targets.contains(s);
    const bool last = s == picture_.lastFrom || s == picture_.lastTo;
    if (target || last) {
      p.setPen(QPen(target ? QColor::fromRgba(kCheckersTarget) : QColor(255, 255, 255, 61), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    const QString piece = s < picture_.board.size() ? picture_.board.at(s) : QString();
    if (!piece.isEmpty()) {
      paintCheckersDisc(p, cell, piece);
    } else if (target) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(kCheckersTarget));
      p.drawEllipse(cell.center(), 5.0, 5.0);
    }
  }
  if (markedCell() >= 0) paintKeyMark(p, squareRect(markedCell()));
}

QString CheckersBoardView::cellName(int square) const {
  const QString piece = square < picture_.board.size() ? picture_.board.at(square) : QString();
  QString what = L10n::t(QStringLiteral("a11y_empty"));
  if (piece == QLatin1String("w")) what = L10n::t(QStringLiteral("a11y_checker_wm"));
  if (piece == QLatin1String("W")) what = L10n::t(QStringLiteral("a11y_checker_wk"));
  if (piece == QLatin1String("b")) what = L10n::t(QStringLiteral("a11y_checker_bm"));
  if (piece == QLatin1String("B")) what = L10n::t(QStringLiteral("a11y_checker_bk"));
  return rowColumnName(square / 8, square % 8) + QStringLiteral(", ") + what;
}

void CheckersBoardView::describeCell(int square, PaintedNode& node) const {
  node.state.selectable = true;
  node.state.selected = square == picture_.selected;
  QStringList notes;
  if (picture_.targets.contains(square)) notes << L10n::t(QStringLiteral("a11y_move_target"));
  if (square == picture_.lastFrom || square == picture_.lastTo) notes << L10n::t(QStringLiteral("a11y_last_move"));
  node.description = notes.join(QStringLiteral(", "));
}

void CheckersBoardView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? squareAt(event->position().toPoint()) : -1;
}

void CheckersBoardView::mouseReleaseEvent(QMouseEvent* event) {
  const int square = event->button() == Qt::LeftButton ? squareAt(event->position().toPoint()) : -1;
  const bool tap = square >= 0 && square == pressed_;
  pressed_ = -1;
  if (tap) Q_EMIT squareTapped(square);
}

}  // namespace tavrune
