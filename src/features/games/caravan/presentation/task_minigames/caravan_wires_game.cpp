/*
 * Lets the player join coloured terminals on the left to their matches on the right, by dragging
 * or by two taps. The board holds the rules and state in its own coordinates, while the widget
 * turns mouse events into board calls and paints the result. A colour is also the index of its
 * left row, and kOrder tells which colour sits in each right row. Board calls that end a gesture
 * return true only when they complete the puzzle, and the widget passes that on to its completion
 * callback.
 */
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

#include "features/games/caravan/presentation/world/caravan_draw_kit.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

constexpr QRgb kWireColours[CvWiresBoard::kRows] = {0xFFE23B3B, 0xFF2E86FF, 0xFF37C871, 0xFFF2C14E};

// Both control points sit halfway across and 14 below their own end, which makes the wire sag.
// From (60, 30) to (300, 154) they are (180, 44) and (180, 168).
void wire(QPainter& p, const QPointF& a, const QPointF& b, const QColor& colour, bool glow) {
  const double m = (a.x() + b.x()) / 2;
  QPainterPath path(a);
  path.cubicTo(QPointF(m, a.y() + 14), QPointF(m, b.y() + 14), b);
  p.setBrush(Qt::NoBrush);
  if (glow) {
    QColor halo = colour;
    halo.setAlphaF(0.25);
    p.setPen(cvStroke(halo, 10, Qt::RoundCap));
    p.drawPath(path);
  }
  p.setPen(cvStroke(colour, 5, Qt::RoundCap));
  p.drawPath(path);
  p.setPen(cvStroke(QColor(255, 255, 255, 89), 1.6, Qt::RoundCap));
  p.drawPath(path);
}

void terminal(QPainter& p, const QRectF& r, const QColor& colour, bool connected, bool left, bool selected) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor::fromRgba(0xFF4A4C52));
  g.setColorAt(1, QColor::fromRgba(0xFF2A2C30));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  cvRoundRect(p, r, 9);
  // The plug and contact are mirrored by side, with the contact 4 pixels in from the edge that
  // faces the other column.
  const QPointF plugCentre = r.center() + QPointF(left ? 6 : -6, 0);
  QColor plug = colour;
  plug.setAlphaF(connected ? 1.0 : 0.75);
  p.setBrush(plug);
  cvRoundRect(p, cvCentred(plugCentre, 0.52 * r.width(), 0.6 * r.height()), 5);
  const QPointF contact(left ? r.right() - 4 : r.left() + 4, r.center().y());
  cvDisc(p, contact, 4, QColor::fromRgba(0xFF8A8F96));
  cvDisc(p, contact, 2, connected ? colour : QColor::fromRgba(0xFF44474C));
  p.setBrush(Qt::NoBrush);
  p.setPen(selected ? cvStroke(Qt::white, 3) : cvStroke(QColor::fromRgba(0xFF15161A), 1.6));
  cvRoundRect(p, r, 9);
  if (connected) {
    QPainterPath check(plugCentre + QPointF(-6, 0));
    check.lineTo(plugCentre + QPointF(-2, 4));
    check.lineTo(plugCentre + QPointF(6, -5));
    p.setPen(cvStroke(Qt::white, 3, Qt::RoundCap));
    p.drawPath(check);
  }
}

}  // namespace

// Rows are 62 apart and 40 high, so row 1 spans y 72 to 112. Its middle, 92, equals the 30 + 62 *
// row that paintEvent uses for wire ends; change both together.
QRectF CvWiresBoard::leftRect(int row) const { return QRectF(4, 10 + 62 * row, 56, 40); }

QRectF CvWiresBoard::rightRect(int row) const { return QRectF(width - 60, 10 + 62 * row, 56, 40); }

std::optional<int> CvWiresBoard::leftAt(const QPointF& p) const {
  for (int i = 0; i < kRows; ++i) {
    // Half-open: the lower bounds hit, the upper ones do not.
    if (p.x() >= -4 && p.x() < 68 && p.y() >= 2 + 62 * i && p.y() < 58 + 62 * i) return i;
  }
  return std::nullopt;
}

std::optional<int> CvWiresBoard::rightAt(const QPointF& p) const {
  for (int i = 0; i < kRows; ++i) {
    if (p.x() >= width - 68 && p.x() < width + 4 && p.y() >= 2 + 62 * i && p.y() < 58 + 62 * i) return i;
  }
  return std::nullopt;
}

// Inverse of kOrder, used to find where a finished wire ends. A colour absent from kOrder would
// give row 0.
int CvWiresBoard::rightRowOf(int colour) const {
  for (int j = 0; j < kRows; ++j) {
    if (kOrder[j] == colour) return j;
  }
  return 0;
}

// Starting anywhere but on a free left terminal leaves the state alone, so a wire selected by an
// earlier tap stays selected and follows this drag.
void CvWiresBoard::dragStart(const QPointF& p) {
  const std::optional<int> i = leftAt(p);
  if (!i || connected.contains(*i)) return;
  selected = *i;
  looseEnd = p;
}

void CvWiresBoard::dragUpdate(const QPointF& p) {
  if (selected) looseEnd = p;
}

bool CvWiresBoard::dragEnd() {
  if (!selected) return false;
  if (looseEnd) {
    if (const std::optional<int> j = rightAt(*looseEnd)) return tryConnect(*j);
  }
  selected.reset();
  looseEnd.reset();
  return false;
}

bool CvWiresBoard::tap(const QPointF& p) {
  if (const std::optional<int> i = leftAt(p); i && !connected.contains(*i)) {
    selected = *i;
    // Without a loose end no wire is drawn; the white ring on the terminal is the only sign of a
    // tapped selection.
    looseEnd.reset();
    return false;
  }
  if (const std::optional<int> j = rightAt(p)) return tryConnect(*j);
  return false;
}

// A mismatch drops the selection, while a right terminal that is already joined leaves it as it
// was. Refusing joined colours also keeps the connected list free of duplicates.
bool CvWiresBoard::tryConnect(int j) {
  if (!selected) return false;
  const int colour = kOrder[j];
  if (connected.contains(colour)) return false;
  const bool right = colour == *selected;
  selected.reset();
  looseEnd.reset();
  if (!right) return false;
  connected.append(colour);
  CvHaptics::lightTick();
  return won();
}

CaravanWiresGame::CaravanWiresGame(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)) {
  setObjectName(QStringLiteral("cvWires"));
  setFixedHeight(static_cast<int>(CvWiresBoard::kHeight));
}

void CaravanWiresGame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The right column is placed from this width, so hit tests and painting both depend on it. A
  // zero width is ignored and the last usable one stays.
  if (width() > 0) board_.width = width();
}

void CaravanWiresGame::after(bool won) {
  update();
  if (won && onComplete_) onComplete_();
}

void CaravanWiresGame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->position();
  dragging_ = false;
}

void CaravanWiresGame::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_) return;
  if (!dragging_) {
    // Until the pointer has moved this far, counted as horizontal plus vertical distance, the
    // gesture still counts as a tap.
    if ((event->position() - *pressAt_).manhattanLength() < kDragDistance) return;
    // A drag starts where the press was.
    dragging_ = true;
    board_.dragStart(*pressAt_);
  }
  board_.dragUpdate(event->position());
  update();
}

void CaravanWiresGame::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressAt_ || event->button() != Qt::LeftButton) return;
  const QPointF at = *pressAt_;
  pressAt_.reset();
  if (dragging_) {
    dragging_ = false;
    after(board_.dragEnd());
  } else {
    // A tap is judged at the press point, so small movement before release cannot change the
    // terminal.
    after(board_.tap(at));
  }
}

void CaravanWiresGame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = board_.width;
  p.setPen(cvStroke(QColor::fromRgba(0x33C9A45C), 1.5));
  p.setBrush(QColor::fromRgba(0xFF171009));
  cvRoundRect(p, QRectF(0.75, 0.75, w - 1.5, CvWiresBoard::kHeight - 1.5), 12);
  // Wires are painted before the terminals, which then cover their ends.
  for (const int colour : board_.connected) {
    const int j = board_.rightRowOf(colour);
    wire(p, QPointF(60, 30 + 62 * colour), QPointF(w - 60, 30 + 62 * j), QColor::fromRgba(kWireColours[colour]), true);
  }
  if (board_.selected && board_.looseEnd) {
    wire(p, QPointF(60, 30 + 62 * *board_.selected), *board_.looseEnd,
         QColor::fromRgba(kWireColours[*board_.selected]), false);
  }
  for (int i = 0; i < CvWiresBoard::kRows; ++i) {
    terminal(p, board_.leftRect(i), QColor::fromRgba(kWireColours[i]), board_.connected.contains(i), true,
             board_.selected == i);
  }
  for (int j = 0; j < CvWiresBoard::kRows; ++j) {
    const int colour = CvWiresBoard::kOrder[j];
    terminal(p, board_.rightRect(j), QColor::fromRgba(kWireColours[colour]), board_.connected.contains(colour), false,
             false);
  }
}

}  // namespace tavrune
