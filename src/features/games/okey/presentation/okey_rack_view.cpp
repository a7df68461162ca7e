#include "features/games/okey/presentation/okey_rack_view.h"

#include "core/app_kernel/l10n.h"

#include "features/games/okey/domain/okey_logic.h"
#include "features/games/okey/presentation/okey_tiles.h"
#include "shared/responsive/responsive_context.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

constexpr int kRackGlideMs = 170;
constexpr double kRackDragScale = 1.12;

// The tile under the pointer while it is dragged: above every widget of the
// window, never in the way of the pointer.
class OkeyDragGhost final : public QWidget {
 public:
  OkeyDragGhost(int code, double tileW, bool wild, QWidget* parent) : QWidget(parent), code_(code), wild_(wild) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    tileW_ = tileW * kRackDragScale;
    resize(static_cast<int>(tileW_ + 12), static_cast<int>(tileW_ * kOkeyTileRatio + 14));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(6, 4, tileW_, tileW_ * kOkeyTileRatio);
    for (int i = 4; i >= 1; --i) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 22));
      p.drawRoundedRect(box.translated(0, 2 + i).adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
    paintOkeyTileFace(p, box, code_, false, wild_);
  }

 private:
  int code_;
  bool wild_;
  double tileW_ = 0;
};

}  // namespace

OkeyRackGeometry::OkeyRackGeometry(double columnWidth) {
  slot = std::clamp((columnWidth - 24) / 14.0, 8.0, 44.0);
  tileW = slot - 3;
  tileH = kOkeyTileRatio * tileW;
  pitch = tileH + 12;
  ledge = std::max(7.0, 0.22 * tileW);
  size = QSizeF(14 * slot + 24, 2 * tileH + 28 + 0.55 * ledge);
}

QPointF OkeyRackGeometry::tileAt(int s) const { return QPointF((s % 14) * slot + 13.5, (s / 14) * pitch + 10); }

QRectF OkeyRackGeometry::targetOf(int s) const {
  return QRectF((s % 14) * slot + 12, (s / 14) * pitch + 10, slot, tileH + 6);
}

double OkeyRackGeometry::lift() const { return std::max(5.0, 0.14 * tileH); }

int OkeyRackGeometry::slotAt(const QPointF& point) const {
  for (int s = 0; s < OkeyRack::kSlots; ++s) {
    if (targetOf(s).contains(point)) return s;
  }
  return -1;
}

QPixmap okeyWoodGrain(const QSize& size) {
  QPixmap grain(size);
  grain.fill(Qt::transparent);
  const double w = size.width();
  const double h = size.height();
  if (w <= 0 || h <= 0) return grain;
  QPainter p(&grain);
  p.setRenderHint(QPainter::Antialiasing);
  QColor ink(0xFF2B1503);
  ink.setAlphaF(0.12);
  p.setPen(QPen(ink, 1));
  p.setBrush(Qt::NoBrush);
  const int lines = std::max(6, static_cast<int>(std::lround(h / 9.0)));
  quint64 s = 987654321;
  const auto draw = [&s] {
    s = s * 48271 % 2147483647ULL;
    return static_cast<qint64>(s);
  };
  for (int i = 0; i < lines; ++i) {
    const qint64 d1 = draw(), d2 = draw(), d3 = draw(), d4 = draw(), d5 = draw();
    const double y = (i + 0.5) * h / lines + static_cast<double>(d1 % 5) - 2;
    QPainterPath path(QPointF(0, y));
    path.quadTo(QPointF(0.28 * w, y + static_cast<double>(d2 % 7) - 3), QPointF(0.55 * w, y + static_cast<double>(d3 % 5) - 2));
    path.quadTo(QPointF(0.8 * w, y + static_cast<double>(d4 % 7) - 3), QPointF(w, y + static_cast<double>(d5 % 5) - 2));
    p.drawPath(path);
  }
  return grain;
}

OkeyRackView::OkeyRackView(Hooks hooks, QWidget* parent)
    : QWidget(parent), BoardCells(this, 2, OkeyRack::kRow), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("okeyRack"));
  // Tiles lie left to right in every language.
  setLayoutDirection(Qt::LeftToRight);
  setMouseTracking(false);
  setFixedSize(geo_.size.toSize());
}

QSize OkeyRackView::sizeHint() const { return geo_.size.toSize(); }

void OkeyRackView::setColumnWidth(double width) {
  const OkeyRackGeometry next(width);
  if (std::abs(next.slot - geo_.slot) < 0.01) return;
  geo_ = next;
  setFixedSize(geo_.size.toSize());
  // A new size places every tile afresh, without a glide.
  for (auto it = glides_.begin(); it != glides_.end(); ++it) {
    if (it.value()) it.value()->stop();
  }
  glides_.clear();
  placed_.clear();
  present(rack_, okeyColor_, okeyNum_, myTurn_, discardByDrag_);
}

void OkeyRackView::present(const OkeyRack& rack, int okeyColor, int okeyNum, bool myTurn, bool discardByDrag) {
  rack_ = rack;
  okeyColor_ = okeyColor;
  okeyNum_ = okeyNum;
  myTurn_ = myTurn;
  discardByDrag_ = discardByDrag;
  QHash<int, QPointF> targets;
  for (int s = 0; s < OkeyRack::kSlots; ++s) {
    if (rack_.codes[s] == -1) continue;
    QPointF at = geo_.tileAt(s);
    if (rack_.ids[s] == rack_.selId) at.ry() -= geo_.lift();
    targets.insert(rack_.ids[s], at);
  }
  for (auto it = targets.begin(); it != targets.end(); ++it) {
    if (placed_.contains(it.key()) && placed_.value(it.key()) != it.value()) glideTo(it.key(), it.value());
    placed_.insert(it.key(), it.value());
  }
  for (auto it = placed_.begin(); it != placed_.end();) {
    if (targets.contains(it.key())) {
      ++it;
    } else {
      if (QVariantAnimation* glide = glides_.take(it.key())) glide->deleteLater();
      it = placed_.erase(it);
    }
  }
  update();
}

void OkeyRackView::glideTo(int id, const QPointF& target) {
  const QPointF from = shownPos(id);
  const int ms = animDuration(kRackGlideMs);
  if (QVariantAnimation* old = glides_.take(id)) {
    old->stop();
    old->deleteLater();
  }
  if (ms <= 0) return;
  auto* glide = new QVariantAnimation(this);
  glide->setDuration(ms);
  glide->setEasingCurve(QEasingCurve::OutBack);
  glide->setStartValue(from);
  glide->setEndValue(target);
  connect(glide, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(glide, &QVariantAnimation::finished, this, [this, id, glide] {
    if (glides_.value(id) == glide) glides_.remove(id);
    glide->deleteLater();
    update();
  });
  glides_.insert(id, glide);
  glide->start();
}

QPointF OkeyRackView::shownPos(int id) const {
  const QPointer<QVariantAnimation> glide = glides_.value(id);
  if (glide && glide->state() == QAbstractAnimation::Running) return glide->currentValue().toPointF();
  return placed_.value(id);
}

void OkeyRackView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame(0, 0, geo_.size.width(), geo_.size.height());
  QLinearGradient wood(frame.topLeft(), frame.bottomLeft());
  wood.setColorAt(0, QColor(0xFF9C6B36));
  wood.setColorAt(1, QColor(0xFF54330F));
  p.setBrush(wood);
  p.setPen(QPen(myTurn_ ? QColor(kOkeyAmber) : QColor(0xFF3A2108), 2));
  p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 10, 10);
  if (grain_.size() != size()) grain_ = okeyWoodGrain(size());
  p.drawPixmap(0, 0, grain_);
  for (int r = 0; r < 2; ++r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(5, r * geo_.pitch + 10 + 0.35 * geo_.tileH, frame.width() - 10, 0.75 * geo_.tileH), 6, 6);
  }
  const QMap<int, double> preview = okeyPreviewShift(rack_, dragFrom_, hoverSlot_, geo_.slot);
  if (dragFrom_ >= 0 && hoverSlot_ >= 0 && rack_.codes[hoverSlot_] == -1) {
    QColor fill(kOkeyAmber);
    fill.setAlpha(40);
    p.setBrush(fill);
    p.setPen(QPen(QColor(kOkeyAmber), 1.5));
    p.drawRoundedRect(geo_.targetOf(hoverSlot_).adjusted(1, 0, -1, -6), 6, 6);
  }
  for (int s = 0; s < OkeyRack::kSlots; ++s) {
    if (rack_.codes[s] == -1 || s == dragFrom_) continue;
    QPointF at = shownPos(rack_.ids[s]);
    at.rx() += preview.value(s, 0);
    const bool wild = okIsWild(rack_.codes[s], okeyColor_, okeyNum_);
    paintOkeyTileFace(p, QRectF(at, QSizeF(geo_.tileW, geo_.tileH)), rack_.codes[s], rack_.ids[s] == rack_.selId, wild);
  }
  for (int r = 0; r < 2; ++r) {
    QLinearGradient ledge(0, 0, 0, 1);
    ledge.setCoordinateMode(QGradient::ObjectMode);
    ledge.setColorAt(0, QColor(0xFFB98549));
    ledge.setColorAt(1, QColor(0xFF6E4519));
    p.setPen(Qt::NoPen);
    p.setBrush(ledge);
    p.drawRoundedRect(QRectF(3, r * geo_.pitch + 10 + geo_.tileH - 0.45 * geo_.ledge, frame.width() - 6, geo_.ledge), 3, 3);
  }
  if (markedCell() >= 0) paintKeyMark(p, cellBox(markedCell()));
}

QRect OkeyRackView::cellBox(int slot) const {
  return QRectF(geo_.tileAt(slot), QSizeF(geo_.tileW, geo_.tileH)).toAlignedRect();
}

QString OkeyRackView::cellName(int slot) const {
  const int code = rack_.codes[slot];
  QString tile;
  if (code == kOkFakeOkey) {
    tile = L10n::t(QStringLiteral("a11y_ok_fake"));
  } else if (okIsTile(code)) {
    static const char* const kColourKeys[] = {"a11y_ok_tile_0", "a11y_ok_tile_1", "a11y_ok_tile_2", "a11y_ok_tile_3"};
    tile = L10n::t(QString::fromLatin1(kColourKeys[code / kOkNumbers]))
               .replace(QLatin1String("{n}"), QString::number(code % kOkNumbers + 1));
    if (okIsWild(code, okeyColor_, okeyNum_)) tile += QStringLiteral(", ") + L10n::t(QStringLiteral("a11y_ok_wild"));
  } else {
    tile = L10n::t(QStringLiteral("a11y_empty"));
  }
  return rowColumnName(slot / OkeyRack::kRow, slot % OkeyRack::kRow) + QStringLiteral(", ") + tile;
}

void OkeyRackView::tapCell(int slot) {
  if (hooks_.tap) hooks_.tap(slot);
}

void OkeyRackView::describeCell(int slot, PaintedNode& node) const {
  node.state.selectable = rack_.codes[slot] != -1;
  node.state.selected = rack_.selId != 0 && rack_.ids[slot] == rack_.selId;
}

void OkeyRackView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressAt_ = e->position();
  pressSlot_ = -1;
  for (int s = 0; s < OkeyRack::kSlots; ++s) {
    if (rack_.codes[s] == -1) continue;
    const QRectF tile(shownPos(rack_.ids[s]), QSizeF(geo_.tileW, geo_.tileH));
    if (tile.contains(pressAt_)) {
      pressSlot_ = s;
      grabOffset_ = pressAt_ - tile.topLeft();
      break;
    }
  }
}

void OkeyRackView::mouseMoveEvent(QMouseEvent* e) {
  if (pressSlot_ < 0) return;
  if (dragFrom_ < 0) {
    if ((e->position() - pressAt_).manhattanLength() < 6) return;
    dragFrom_ = pressSlot_;
    QWidget* top = window();
    auto* ghost = new OkeyDragGhost(rack_.codes[dragFrom_], geo_.tileW,
                                    okIsWild(rack_.codes[dragFrom_], okeyColor_, okeyNum_), top);
    ghost_ = ghost;
    ghost->show();
    ghost->raise();
    if (hooks_.dragChanged) hooks_.dragChanged();
  }
  updateGhost(e->position());
  const int slot = geo_.slotAt(e->position());
  const int hover = slot == dragFrom_ ? -1 : slot;  // its own slot refuses it
  bool onFelt = false;
  if (hover < 0 && felt_ && discardByDrag_) {
    const QPoint inFelt = felt_->mapFromGlobal(e->globalPosition().toPoint());
    onFelt = felt_->rect().contains(inFelt) && !rect().contains(e->position().toPoint());
  }
  if (hover != hoverSlot_) {
    hoverSlot_ = hover;
    update();
  }
  if (onFelt != overFelt_) {
    overFelt_ = onFelt;
    if (hooks_.dragChanged) hooks_.dragChanged();
  }
}

void OkeyRackView::updateGhost(const QPointF& local) {
  if (!ghost_) return;
  const QPoint inWindow = mapTo(window(), (local - grabOffset_ * kRackDragScale).toPoint());
  ghost_->move(inWindow - QPoint(6, 4));
}

void OkeyRackView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int pressed = pressSlot_;
  pressSlot_ = -1;
  if (dragFrom_ < 0) {
    if (pressed >= 0 && hooks_.tap) hooks_.tap(pressed);
    return;
  }
  const int from = dragFrom_;
  const int to = hoverSlot_;
  const bool discard = overFelt_;
  endDrag();
  if (to >= 0) {
    if (hooks_.drop) hooks_.drop(from, to);
  } else if (discard) {
    if (hooks_.discard) hooks_.discard(from);
  }
}

void OkeyRackView::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  pressSlot_ = -1;
  if (dragFrom_ >= 0) endDrag();
}

void OkeyRackView::endDrag() {
  dragFrom_ = -1;
  hoverSlot_ = -1;
  overFelt_ = false;
  if (ghost_) ghost_->deleteLater();
  ghost_.clear();
  update();
  if (hooks_.dragChanged) hooks_.dragChanged();
}

}  // namespace tavrune
