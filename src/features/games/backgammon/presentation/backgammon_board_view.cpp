#include "features/games/backgammon/presentation/backgammon_board_view.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "shared/drawing/drawn_once.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// Twelve points a row and, at the row's end, the bar (top) or the tray (bottom).
constexpr int kBgCellColumns = 13;

QString bgCount(const QString& key, int n) {
  return L10n::t(key).replace(QLatin1String("{n}"), QString::number(n));
}

// "2 white, 1 black", or "empty".
QString bgStacks(int white, int black) {
  QStringList parts;
  if (white > 0) parts << bgCount(QStringLiteral("a11y_bg_white"), white);
  if (black > 0) parts << bgCount(QStringLiteral("a11y_bg_black"), black);
  return parts.isEmpty() ? L10n::t(QStringLiteral("a11y_empty")) : parts.join(QStringLiteral(", "));
}

}  // namespace

namespace {

constexpr QRgb kBgWhite = 0xFFF0E6D2;
constexpr QRgb kBgBlack = 0xFF23201C;
constexpr QRgb kBgEvenPoint = 0xFFD9B588;
constexpr QRgb kBgOddPoint = 0xFF9A5A34;
constexpr QRgb kBgSelected = 0xFF5AC8FA;
constexpr QRgb kBgTarget = 0xFF37C871;
constexpr QRgb kBgCount = 0xFFE23B3B;
constexpr QRgb kBgRollingFace = 0xFFEDEDED;
constexpr QRgb kBgPips = 0xFF15181F;
constexpr QRgb kBgFrame = 0xFF3E2817;
constexpr QRgb kBgField = 0xFF7A4A2B;
constexpr QRgb kBgTray = 0xFF2A1B0E;
constexpr qreal kBgRestFrom = 0.82;
constexpr int kBgFrameMs = 16;
// A side has 15 checkers: the tray never draws more slabs than that.
constexpr int kBgMaxSlabs = 15;

QPainterPath bgTriangle(const BgGeom& g, int point) {
  const qreal cx = g.columnX(BgGeom::columnOf(point));
  const bool top = BgGeom::onTop(point);
  const qreal base = top ? 0.05 * g.height : 0.95 * g.height;
  const qreal apex = top ? base + g.triangleHeight : base - g.triangleHeight;
  QPainterPath tri;
  tri.moveTo(cx - 0.44 * g.pointWidth, base);
  tri.lineTo(cx + 0.44 * g.pointWidth, base);
  tri.lineTo(cx, apex);
  tri.closeSubpath();
  return tri;
}

void drawBgChecker(QPainter& p, QPointF c, bool white, qreal r) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x44000000));
  p.drawEllipse(c + QPointF(1, 2), r, r);
  p.setBrush(QColor::fromRgba(white ? kBgWhite : kBgBlack));
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(white ? 0x66000000 : 0x66FFFFFF), 1.5));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor::fromRgba(white ? 0x33000000 : 0x33FFFFFF), 1));
  p.drawEllipse(c, 0.55 * r, 0.55 * r);
}

// Thirty shadowed, ringed checkers are four antialiased ellipses each, more
// than a frame can spare: each is drawn once per colour, radius, pixel ratio
// and quarter-pixel offset of its centre, and then copied on whole pixels.
void bgChecker(QPainter& p, QPointF c, bool white, qreal r) {
  const qreal ratio = paintRatio(p);
  const QPointF device = c * ratio;
  const QPointF whole(std::floor(device.x()), std::floor(device.y()));
  const int quarterX = qRound((device.x() - whole.x()) * 4);
  const int quarterY = qRound((device.y() - whole.y()) * 4);
  // From the centre to past the shadow and the outline's half width.
  const int reach = qCeil((r + 3) * ratio);
  static DrawnOnce drawn(400);
  const QPixmap picture = drawn.picture(QStringLiteral("%1|%2|%3|%4").arg(white).arg(r).arg(quarterX).arg(quarterY),
                                        QSize(2 * reach + 2, 2 * reach + 2), ratio, [&](QPainter& painter) {
                                          drawBgChecker(painter, QPointF(reach + quarterX / 4.0, reach + quarterY / 4.0) / ratio,
                                                        white, r);
                                        });
  p.drawPixmap((whole - QPointF(reach, reach)) / ratio, picture);
}

// The frame, field, tray, points and bar change only with the size: drawn
// once per size and pixel ratio (two dozen large antialiased fills).
void drawBgField(QPainter& p, const BgGeom& g) {
  const qreal W = g.width;
  const qreal H = g.height;
  const qreal m = g.margin;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kBgFrame));
  p.drawRoundedRect(QRectF(0, 0, W, H), 10, 10);
  p.setBrush(QColor::fromRgba(kBgField));
  p.drawRect(QRectF(m, m, g.trayX - 1.5 * m, H - 2 * m));
  p.setBrush(QColor::fromRgba(kBgTray));
  p.drawRoundedRect(QRectF(QPointF(g.trayX, m), QPointF(W - m, H - m)), 6, 6);
  for (int point = 0; point < kBgPoints; ++point) {
    p.setBrush(QColor::fromRgba(point % 2 == 0 ? kBgEvenPoint : kBgOddPoint));
    p.drawPath(bgTriangle(g, point));
  }
  // The point outlines end short of the bar, so the bar can go under them.
  p.setBrush(QColor::fromRgba(kBgFrame));
  p.drawRect(QRectF(g.barCenterX - g.barWidth / 2, m, g.barWidth, H - 2 * m));
}

void paintBgField(QPainter& p, const BgGeom& g) {
  const qreal ratio = paintRatio(p);
  static DrawnOnce drawn(16);
  // The pixel size rounds up: the logical size names the geometry exactly.
  const QPixmap picture = drawn.picture(QStringLiteral("%1x%2").arg(g.width).arg(g.height),
                                        QSize(qCeil(g.width * ratio), qCeil(g.height * ratio)), ratio,
                                        [&](QPainter& painter) { drawBgField(painter, g); });
  p.drawPixmap(QPointF(0, 0), picture);
}

void bgCount(QPainter& p, QPointF c, int n) {
  QFont f = p.font();
  f.setPixelSize(12);
  f.setWeight(QFont::ExtraBold);
  p.setFont(f);
  p.setPen(QColor::fromRgba(kBgCount));
  p.drawText(QRectF(c.x() - 20, c.y() - 10, 40, 20), Qt::AlignCenter, QString::number(n));
}

void bgDie(QPainter& p, QPointF c, int value, bool rolling, qreal s) {
  const QRectF face(c.x() - s / 2, c.y() - s / 2, s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0x55000000));
  p.drawRoundedRect(face.translated(1, 2), 0.2 * s, 0.2 * s);
  p.setBrush(rolling ? QColor::fromRgba(kBgRollingFace) : QColor(Qt::white));
  p.drawRoundedRect(face, 0.2 * s, 0.2 * s);
  p.setBrush(QColor::fromRgba(kBgPips));
  const qreal k = 0.26 * s;
  const qreal r = 0.09 * s;
  auto pip = [&](qreal dx, qreal dy) { p.drawEllipse(c + QPointF(dx, dy), r, r); };
  if (value % 2 == 1) pip(0, 0);
  if (value > 1) {
    pip(-k, -k);
    pip(k, k);
  }
  if (value > 3) {
    pip(k, -k);
    pip(-k, k);
  }
  if (value == 6) {
    pip(-k, 0);
    pip(k, 0);
  }
}

}  // namespace

qreal bgRollProgress(qint64 startMs, qint64 nowMs) {
  if (startMs < 0) return 0;
  return std::clamp(static_cast<qreal>(nowMs - startMs) / BackgammonBoardView::kRollMs, 0.0, 1.0);
}

int bgDieFace(int index, int value, qreal roll) {
  if (roll > 0 && roll < kBgRestFrom) return static_cast<int>(std::floor(5 * index + 23 * roll)) % 6 + 1;
  return value;
}

BackgammonBoardView::BackgammonBoardView(BgBoardPicture picture, QWidget* parent)
    : QWidget(parent), BoardCells(this, 2, kBgCellColumns), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("backgammonBoard"));
  setLayoutDirection(Qt::LeftToRight);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMaximumWidth(static_cast<int>(bgBoardSize(QWIDGETSIZE_MAX).width()));
  frames_ = Clock::instance().createTimer(this);
  connect(frames_, &Timer::timeout, this, &BackgammonBoardView::onFrame);
}

void BackgammonBoardView::setPicture(BgBoardPicture picture) {
  picture_ = std::move(picture);
  update();
}

void BackgammonBoardView::roll(qint64 startMs) {
  rollStartMs_ = startMs;
  if (isVisible() && rollProgress() < 1) frames_->start(kBgFrameMs);
  update();
}

qreal BackgammonBoardView::rollProgress() const { return bgRollProgress(rollStartMs_, Clock::instance().nowMs()); }

void BackgammonBoardView::onFrame() {
  if (rollProgress() >= 1) frames_->stop();
  update();
}

void BackgammonBoardView::hideEvent(QHideEvent* event) {
  frames_->stop();
  QWidget::hideEvent(event);
}

void BackgammonBoardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (rollStartMs_ >= 0 && rollProgress() < 1) frames_->start(kBgFrameMs);
}

QSize BackgammonBoardView::sizeHint() const { return bgBoardSize(QWIDGETSIZE_MAX).toSize(); }

QSize BackgammonBoardView::minimumSizeHint() const { return bgBoardSize(0).toSize(); }

int BackgammonBoardView::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(bgBoardSize(width).height()));
}

void BackgammonBoardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The height follows the width; a scrolling body then scrolls to the rest.
  const int h = heightForWidth(width());
  if (minimumHeight() != h) setMinimumHeight(h);
}

QRectF BackgammonBoardView::boardRect() const {
  const QSizeF board = bgBoardSize(std::min<qreal>(width(), height() / 0.6));
  return QRectF(QPointF((width() - board.width()) / 2, (height() - board.height()) / 2), board);
}

void BackgammonBoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QRectF board = boardRect();
  Q_EMIT tapped(bgHitBoard(event->position() - board.topLeft(), board.size()));
}

void BackgammonBoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF board = boardRect();
  p.translate(board.topLeft());
  const qreal W = board.width();
  const qreal H = board.height();
  const BgGeom g = BgGeom::of(QSizeF(W, H));
  const BgState& s = picture_.state;
  const qreal m = g.margin;
  paintBgField(p, g);
  for (int point = 0; point < kBgPoints; ++point) {
    const bool selected = picture_.selected == point;
    if (selected || picture_.targets.contains(point)) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor::fromRgba(selected ? kBgSelected : kBgTarget), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(bgTriangle(g, point));
    }
  }
  if (picture_.selected == -1) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kBgSelected), 3));
    p.drawRect(QRectF(g.barCenterX - g.barWidth / 2, m, g.barWidth, H - 2 * m));
  }

  // Point stacks: five drawn at most, the count written on the fifth.
  const qreal r = 0.42 * g.pointWidth;
  for (int point = 0; point < std::min<int>(kBgPoints, s.board.size()); ++point) {
    const int v = s.board.at(point);
    if (v == 0) continue;
    const int n = std::abs(v);
    const bool top = BgGeom::onTop(point);
    const qreal cx = g.columnX(BgGeom::columnOf(point));
    const int drawn = std::min(n, 5);
    for (int k = 0; k < drawn; ++k) {
      const qreal cy = top ? 0.05 * H + r + k * 1.7 * r : 0.95 * H - r - k * 1.7 * r;
      bgChecker(p, QPointF(cx, cy), v > 0, r);
      if (k == 4 && n > 5) bgCount(p, QPointF(cx, cy), n);
    }
  }
  // Bar stacks: four drawn at most, the count on the one nearest the middle.
  const qreal br = 0.4 * g.pointWidth;
  for (const bool white : {true, false}) {
    const int n = white ? s.barW : s.barB;
    const int drawn = std::clamp(n, 0, 4);
    for (int k = 0; k < drawn; ++k) {
      const qreal cy = white ? 0.5 * H - br - k * 1.7 * br : 0.5 * H + br + k * 1.7 * br;
      bgChecker(p, QPointF(g.barCenterX, cy), white, br);
      if (k == 0 && n > 4) bgCount(p, QPointF(g.barCenterX, cy), n);
    }
  }
  // Tray slabs, one per borne-off checker.
  const qreal f = 0.4 * H / 15;
  const qreal sx = g.trayX + (g.trayWidth - m) / 2;
  for (const bool white : {true, false}) {
    const int n = std::clamp(white ? s.offW : s.offB, 0, kBgMaxSlabs);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(white ? kBgWhite : kBgBlack));
    for (int k = 0; k < n; ++k) {
      const qreal cy = white ? 0.06 * H + k * f : 0.94 * H - k * f;
      p.drawRoundedRect(QRectF(sx - g.trayWidth / 4, cy - 0.4 * f, g.trayWidth / 2, 0.8 * f), 2, 2);
    }
  }
  if (markedCell() >= 0) {
    p.resetTransform();
    paintKeyMark(p, cellBox(markedCell()));
    p.translate(board.topLeft());
  }
  // The dice: the first two values, tumbling until 0.82 of the roll.
  const int n = std::min<int>(2, s.dice.size());
  if (n == 0) return;
  const qreal roll = rollProgress();
  const bool rolling = roll > 0 && roll < kBgRestFrom;
  const qreal ds = 1.15 * g.pointWidth;
  const qreal first = g.barCenterX - (n * ds + (n - 1) * 0.5 * ds) / 2 + ds / 2;
  for (int k = 0; k < n; ++k) {
    QPointF c(first + k * 1.5 * ds, 0.5 * H);
    if (rolling) c.ry() += (1 - roll) * 10 * (k % 2 == 0 ? 1 : -1);
    bgDie(p, c, bgDieFace(k, s.dice.at(k), roll), rolling, ds);
  }
}

BgHit BackgammonBoardView::hitOf(int cell) {
  const int column = cell % kBgCellColumns;
  const bool top = cell < kBgCellColumns;
  if (column == kBgCellColumns - 1) return top ? BgHit{BgHit::onBar, -1} : BgHit{BgHit::onTray, -1};
  return BgHit{BgHit::onPoint, top ? column + 12 : 11 - column};
}

QRect BackgammonBoardView::cellBox(int cell) const {
  const QRectF board = boardRect();
  const BgGeom g = BgGeom::of(board.size());
  const BgHit hit = hitOf(cell);
  const qreal m = g.margin;
  QRectF box;
  switch (hit.kind) {
    case BgHit::onBar: box = QRectF(g.barCenterX - g.barWidth / 2, m, g.barWidth, g.height - 2 * m); break;
    case BgHit::onTray: box = QRectF(g.trayX, m, g.trayWidth - m, g.height - 2 * m); break;
    case BgHit::onPoint: {
      const qreal x = g.columnX(BgGeom::columnOf(hit.point)) - g.pointWidth / 2;
      const qreal half = g.height / 2 - m;
      box = QRectF(x, BgGeom::onTop(hit.point) ? m : g.height / 2, g.pointWidth, half);
      break;
    }
  }
  return box.translated(board.topLeft()).toAlignedRect();
}

QString BackgammonBoardView::cellName(int cell) const {
  const BgState& s = picture_.state;
  const BgHit hit = hitOf(cell);
  switch (hit.kind) {
    case BgHit::onBar: return L10n::t(QStringLiteral("a11y_bg_bar")) + QStringLiteral(", ") + bgStacks(s.barW, s.barB);
    case BgHit::onTray: return L10n::t(QStringLiteral("a11y_bg_off")) + QStringLiteral(", ") + bgStacks(s.offW, s.offB);
    case BgHit::onPoint: break;
  }
  // White's checkers count up, black's down.
  const int v = hit.point < s.board.size() ? s.board.at(hit.point) : 0;
  return bgCount(QStringLiteral("a11y_bg_point"), hit.point + 1) + QStringLiteral(", ") +
         bgStacks(std::max(v, 0), std::max(-v, 0));
}

void BackgammonBoardView::describeCell(int cell, PaintedNode& node) const {
  const BgHit hit = hitOf(cell);
  if (hit.kind == BgHit::onPoint) {
    node.state.selected = picture_.selected == hit.point;
    if (picture_.targets.contains(hit.point)) node.description = L10n::t(QStringLiteral("a11y_move_target"));
  } else if (hit.kind == BgHit::onBar) {
    node.state.selected = picture_.selected == -1;
  } else if (picture_.targets.contains(kBgPoints) || picture_.targets.contains(-1)) {
    node.description = L10n::t(QStringLiteral("a11y_move_target"));
  }
}

}  // namespace tavrune
