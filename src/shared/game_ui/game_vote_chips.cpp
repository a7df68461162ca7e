/*
 * Paints a wrapping set of chips and turns mouse, keyboard and assistive presses into calls of
 * press(), which runs the matching callback. setChips and setTrailing supply and measure the data;
 * arrange() then writes each chip's rect, and painting, hit testing and arrow movement read those
 * rects. A chip is addressed by index, the trailing one just past the players', or by a string key
 * that stays valid when the list is replaced. Pressing does not mark a chip: marks come from the
 * owner through the setters.
 */
#include "shared/game_ui/game_vote_chips.h"

#include "shared/theme/brand.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

constexpr int kChipSpacing = 8;
constexpr int kChipPadX = 14;
constexpr int kChipPadY = 6;
constexpr int kChipRadius = 16;
// The focus ring is centred 1.5 px outside the chip with a pen 3 px wide, so it reaches from 0 to
// 3 px out. Repaint areas grow by this much to include it.
constexpr int kRingOutset = 3;
// Below U+0250 (Latin and its extensions) every letter takes its own place,
// with no mark on it nor shaping across it.
constexpr char16_t kSimpleLetters = 0x250;

// Keys of the painted pieces: a player's chip, or the trailing one. No
// player's key can be the trailing one's.
const QString kTrailingKey = QStringLiteral("trailing");
// A player called "trailing" gets the key "p:trailing", which differs from the trailing chip's
// own.
QString playerKey(const QString& name) { return QStringLiteral("p:") + name; }

}  // namespace

void GameVoteChipLook::setFonts(const QFont& base, int namePx, QFont::Weight nameWeight, int countPx) {
  nameFont = base;
  nameFont.setPixelSize(namePx);
  nameFont.setWeight(nameWeight);
  countFont = base;
  countFont.setPixelSize(countPx);
  countFont.setWeight(QFont::Bold);
}

// The metrics are built from look_, which has to stay declared before them, since members are
// initialised in declaration order.
GameVoteChipRow::GameVoteChipRow(GameVoteChipLook look, Press press, QWidget* parent)
    : QWidget(parent),
      look_(std::move(look)),
      press_(std::move(press)),
      nameMetrics_(look_.nameFont),
      countMetrics_(look_.countFont),
      nameMetricsF_(look_.nameFont),
      textHeight_(std::max(nameMetrics_.height(), countMetrics_.height())),
      advances_(kSimpleLetters, -1) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The row marks its current chip itself; a ring round the whole row would
  // not say which one the keys press.
  setProperty("tavruneOwnFocusMark", true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Replaces the whole chip, so an earlier mark is cleared and the owner has to set it again.
void GameVoteChipRow::setTrailing(const QString& label, std::function<void()> press) {
  Chip chip;
  chip.name = label;
  chip.nameWidth = nameWidth(label);
  trailing_ = chip;
  trailingPress_ = std::move(press);
  relayout();
}

void GameVoteChipRow::setTrailingMarked(bool marked) {
  // Without a trailing chip, or with the mark unchanged, there is nothing to repaint or announce.
  // A mark does not affect the chip's size, so no new layout is needed.
  if (!trailing_ || trailing_->marked == marked) return;
  trailing_->marked = marked;
  update(trailing_->rect.adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset));
  PaintedAccessible::announceChanged(this, {kTrailingKey});
}

// Builds the new list beside the old one, reusing the measured widths of names already shown, then
// lays out again only if the order, the number of chips or a width changed. Otherwise the old
// rects are kept and a repaint is enough.
void GameVoteChipRow::setChips(const QList<GameVoteChip>& wanted) {
  std::vector<Chip> next;
  next.reserve(wanted.size());
  QHash<QString, int> index;
  index.reserve(wanted.size());
  bool sized = false;
  for (const GameVoteChip& w : wanted) {
    // The first entry of a repeated name wins; later ones, with their counts and marks, are
    // dropped.
    if (index.contains(w.name)) continue;
    Chip chip;
    chip.name = w.name;
    chip.count = w.count;
    chip.marked = w.marked;
    const auto was = index_.constFind(w.name);
    if (was != index_.constEnd()) {
      const Chip& old = chips_[size_t(*was)];
      chip.nameWidth = old.nameWidth;
      // A count going from 9 to 10 widens the chip and forces a new layout, while 3 to 4 does not
      // if both digits are equally wide.
      chip.countWidth = old.count == w.count ? old.countWidth : countWidth(w.count);
      sized = sized || chip.countWidth != old.countWidth;
    } else {
      chip.nameWidth = nameWidth(w.name);
      chip.countWidth = countWidth(w.count);
      sized = true;
    }
    index.insert(w.name, int(next.size()));
    next.push_back(std::move(chip));
  }
  // The sizes are compared first, so std::equal does not run past the end of a shorter chips_.
  const bool reordered = next.size() != chips_.size() || sized ||
                         !std::equal(next.begin(), next.end(), chips_.begin(),
                                     [](const Chip& a, const Chip& b) { return a.name == b.name; });
  // Read while chips_ still holds the old list, because the same index may mean another player
  // afterwards.
  const QString currentKey = current_ >= 0 ? keyOf(current_) : QString();
  // Counts and marks that moved are told to assistive technology once the
  // new chips are in place.
  QStringList changed;
  // Has to run before the swap below, as it compares with the old chips. Names that are new to the
  // row are not counted as changed.
  for (const Chip& chip : next) {
    const auto was = index_.constFind(chip.name);
    if (was == index_.constEnd()) continue;
    const Chip& old = chips_[size_t(*was)];
    if (old.count != chip.count || old.marked != chip.marked) changed << playerKey(chip.name);
  }
  if (!reordered) {
    for (size_t i = 0; i < next.size(); ++i) next[i].rect = chips_[i].rect;
  }
  chips_ = std::move(next);
  index_ = std::move(index);
  if (!currentKey.isEmpty()) {
    // The current chip follows its player to the new position, and falls back to the first chip if
    // that player is gone. The lookup needs chips_ and index_ both replaced already.
    current_ = indexOfKey(currentKey);
    if (current_ < 0 && chipCount() > 0) current_ = 0;
  }
  // These indexes belong to the old list. Dropping a press in progress keeps its release from
  // voting for whoever now has that place.
  pressed_ = -1;
  hovered_ = -1;
  if (reordered) {
    relayout();
  } else {
    update();
  }
  for (const QString& key : std::as_const(changed)) PaintedAccessible::announceChanged(this, {key});
}

QStringList GameVoteChipRow::names() const {
  QStringList out;
  out.reserve(qsizetype(chips_.size()));
  for (const Chip& chip : chips_) out << chip.name;
  return out;
}

std::optional<GameVoteChip> GameVoteChipRow::chip(const QString& name) const {
  const auto it = index_.constFind(name);
  if (it == index_.constEnd()) return std::nullopt;
  const Chip& chip = chips_[size_t(*it)];
  return GameVoteChip{chip.name, chip.count, chip.marked};
}

QStringList GameVoteChipRow::marked() const {
  QStringList out;
  for (int i = 0; i < chipCount(); ++i) {
    if (at(i).marked) out << at(i).name;
  }
  return out;
}

QRect GameVoteChipRow::chipRect(const QString& name) const {
  const auto it = index_.constFind(name);
  return it == index_.constEnd() ? QRect() : chips_[size_t(*it)].rect;
}

QRect GameVoteChipRow::trailingRect() const { return trailing_ ? trailing_->rect : QRect(); }

// The index must be in 0 to chipCount() - 1. One past the players reads trailing_ without checking
// it, so an index out of range would dereference an empty optional.
const GameVoteChipRow::Chip& GameVoteChipRow::at(int index) const {
  return index < int(chips_.size()) ? chips_[size_t(index)] : *trailing_;
}

// Returns -1 for an unknown key, for a player no longer listed, and for the trailing key when
// there is no trailing chip.
int GameVoteChipRow::indexOfKey(const QString& key) const {
  if (key == kTrailingKey) return trailing_ ? int(chips_.size()) : -1;
  if (!key.startsWith(QLatin1String("p:"))) return -1;
  return index_.value(key.mid(2), -1);
}

QString GameVoteChipRow::keyOf(int index) const {
  if (index < 0 || index >= chipCount()) return QString();
  return index < int(chips_.size()) ? playerKey(chips_[size_t(index)].name) : kTrailingKey;
}

int GameVoteChipRow::countWidth(int count) const {
  return count > 0 ? countMetrics_.horizontalAdvance(QString::number(count)) : 0;
}

// Shaping each of thousands of names was most of a crowded room's first
// frame: a name of Latin letters is the sum of its letters' advances,
// rounded up, which is never narrower than the shaped name (kerning and
// ligatures only take room away). Anything else is shaped.
int GameVoteChipRow::nameWidth(const QString& name) {
  qreal sum = 0;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    // One control character or letter outside the simple range discards the sum and has the whole
    // name shaped.
    if (u < 0x20 || u >= kSimpleLetters) return nameMetrics_.horizontalAdvance(name);
    qreal& advance = advances_[u];
    // Each letter is measured once and kept for later names.
    if (advance < 0) advance = nameMetricsF_.horizontalAdvance(c);
    sum += advance;
  }
  return int(std::ceil(sum));
}

// With a name 50 wide, a count 10 wide and a gap of 8, the width is 28 + 50 + 8 + 10 = 96. The
// height does not depend on the chip, so every row is equally high.
QSize GameVoteChipRow::chipSize(const Chip& chip) const {
  const int counted = chip.count > 0 ? look_.gap + chip.countWidth : 0;
  return QSize(2 * kChipPadX + chip.nameWidth + counted, 2 * kChipPadY + textHeight_);
}

// Fills rows greedily and centres each. In a width of 200, chips of 90, 80 and 60 give 90, then
// 178, then 246, so the third wraps and the first row starts at x = 11. With `apply` false nothing
// is written and only the height is computed.
int GameVoteChipRow::arrange(int width, bool apply) {
  const bool rtl = isRightToLeft();
  const int count = chipCount();
  const QSize one = count > 0 ? chipSize(at(0)) : QSize();
  const int height = one.height();
  int y = 0;
  int i = 0;
  std::vector<int> widths(static_cast<size_t>(count), 0);
  // A chip wider than the row is cut to the row's width; its name is elided when painted.
  for (int k = 0; k < count; ++k) widths[size_t(k)] = std::min(chipSize(at(k)).width(), std::max(width, 1));
  while (i < count) {
    int end = i;
    int used = 0;
    while (end < count) {
      const int next = used + (end > i ? kChipSpacing : 0) + widths[size_t(end)];
      // The first chip of a row is taken whatever its width, so each pass advances and the outer
      // loop ends.
      if (end > i && next > width) break;
      used = next;
      ++end;
    }
    if (apply) {
      int x = std::max(0, width - used) / 2;
      for (int k = i; k < end; ++k) {
        // x still runs from left to right, so for right-to-left the row's chips are taken
        // backwards: with three chips from index 0, the leftmost place gets index 2.
        const int index = rtl ? end - 1 - (k - i) : k;
        Chip& chip = index < int(chips_.size()) ? chips_[size_t(index)] : *trailing_;
        chip.rect = QRect(x, y, widths[size_t(index)], height);
        x += widths[size_t(index)] + kChipSpacing;
      }
    }
    y += height + kChipSpacing;
    i = end;
  }
  // Takes off the spacing added after the last row: two rows of 30 give 76 - 8 = 68.
  return count > 0 ? y - kChipSpacing : 0;
}

// The remembered width lets resizeEvent skip a resize that changes only the height.
// updateGeometry() has the parent layout ask for the height again, as the number of rows may
// differ.
void GameVoteChipRow::relayout() {
  arrangedWidth_ = width();
  arrange(width(), true);
  updateGeometry();
  update();
}

int GameVoteChipRow::heightForWidth(int width) const {
  // The cast is harmless because arrange() changes no chip when `apply` is false.
  return const_cast<GameVoteChipRow*>(this)->arrange(width, false);
}

// The preferred size is all chips in a single row; wrapping comes from heightForWidth once the
// layout gives less.
QSize GameVoteChipRow::sizeHint() const {
  int width = 0;
  for (int i = 0; i < chipCount(); ++i) width += chipSize(at(i)).width() + (i > 0 ? kChipSpacing : 0);
  const int height = chipCount() > 0 ? chipSize(at(0)).height() : 0;
  return QSize(width, height);
}

QSize GameVoteChipRow::minimumSizeHint() const {
  return QSize(0, chipCount() > 0 ? chipSize(at(0)).height() : 0);
}

void GameVoteChipRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() != arrangedWidth_) relayout();
}

int GameVoteChipRow::indexAt(const QPoint& local) const {
  for (int i = 0; i < chipCount(); ++i) {
    if (at(i).rect.contains(local)) return i;
  }
  return -1;
}

void GameVoteChipRow::paintChip(QPainter& painter, const Chip& chip, bool current) const {
  const QRectF r = QRectF(chip.rect);
  const qreal edge = chip.marked ? look_.markedBorderWidth : look_.borderWidth;
  const qreal radius = std::min<qreal>(kChipRadius, r.height() / 2);
  painter.setPen(QPen(chip.marked ? look_.markedBorder : look_.border, edge));
  painter.setBrush(look_.fill);
  // Inset by half the pen, so the border stays inside the chip's rect at either thickness.
  painter.drawRoundedRect(r.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), radius, radius);
  const bool rtl = isRightToLeft();
  const int counted = chip.count > 0 ? look_.gap + chip.countWidth : 0;
  const QRect inner = chip.rect.adjusted(kChipPadX, 0, -kChipPadX, 0);
  const int nameRoom = std::max(0, inner.width() - counted);
  // QRect::right() is left + width - 1, hence the + 1 when measuring back from the right edge.
  QRect nameRect(rtl ? inner.right() + 1 - nameRoom : inner.left(), inner.top(), nameRoom, inner.height());
  painter.setFont(look_.nameFont);
  painter.setPen(look_.nameColour);
  // The count keeps its full width and the name gives way when the chip was cut to the row's
  // width.
  const QString name = chip.nameWidth > nameRoom
                           ? nameMetrics_.elidedText(chip.name, Qt::ElideRight, nameRoom)
                           : chip.name;
  painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, name);
  if (chip.count > 0) {
    const QRect countRect(rtl ? inner.left() : inner.right() + 1 - chip.countWidth, inner.top(), chip.countWidth,
                          inner.height());
    painter.setFont(look_.countFont);
    painter.setPen(look_.countColour);
    painter.drawText(countRect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(chip.count));
  }
  if (current) {
    // As the focus ring draws it: white outside, the accent inside.
    const QRectF ring = r.adjusted(-1.5, -1.5, 1.5, 1.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 230), 3));
    painter.drawRoundedRect(ring, radius + 1.5, radius + 1.5);
    painter.setPen(QPen(kBrand(), 2));
    painter.drawRoundedRect(ring, radius + 1.5, radius + 1.5);
  }
}

void GameVoteChipRow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Widened so that a chip whose ring alone touches the exposed area is painted too.
  const QRect dirty = event->rect().adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset);
  const bool ringed = hasFocus() && property("tavruneKeyboardFocus").toBool();
  for (int i = 0; i < chipCount(); ++i) {
    const Chip& chip = at(i);
    if (chip.rect.intersects(dirty)) paintChip(painter, chip, ringed && i == current_);
  }
}

void GameVoteChipRow::press(int index) {
  if (index < 0 || index >= chipCount()) return;
  if (index < int(chips_.size())) {
    // A copy, because the callback may call setChips, which would free the chip a reference
    // pointed into.
    const QString name = chips_[size_t(index)].name;
    if (press_) press_(name);
  } else if (trailingPress_) {
    trailingPress_();
  }
}

void GameVoteChipRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // A click hides the ring; the next arrow key brings it back.
  setProperty("tavruneKeyboardFocus", false);
  pressed_ = indexAt(event->position().toPoint());
  if (pressed_ >= 0) setCurrent(pressed_);
  event->accept();
}

void GameVoteChipRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // Cleared before the callback runs, so each press is used up by one release.
  const int was = pressed_;
  pressed_ = -1;
  event->accept();
  // A press released on the chip it went down on, as a button takes it.
  if (was >= 0 && indexAt(event->position().toPoint()) == was) press(was);
}

void GameVoteChipRow::mouseMoveEvent(QMouseEvent* event) {
  const int over = indexAt(event->position().toPoint());
  if (over != hovered_) {
    hovered_ = over;
    if (over >= 0) {
      setCursor(Qt::PointingHandCursor);
    } else {
      unsetCursor();
    }
  }
  QWidget::mouseMoveEvent(event);
}

void GameVoteChipRow::leaveEvent(QEvent* event) {
  hovered_ = -1;
  unsetCursor();
  QWidget::leaveEvent(event);
}

// Repaints the chip left and the chip entered, each with room for its ring, then scrolls to the
// new one. An unchanged or invalid index is ignored.
void GameVoteChipRow::setCurrent(int index) {
  if (index == current_ || index < 0 || index >= chipCount()) return;
  const QRect before = current_ >= 0 && current_ < chipCount() ? at(current_).rect : QRect();
  current_ = index;
  const QMargins ring(kRingOutset, kRingOutset, kRingOutset, kRingOutset);
  update(before.marginsAdded(ring));
  update(at(current_).rect.marginsAdded(ring));
  revealCurrent();
  if (hasFocus()) PaintedAccessible::announceFocus(this);
}

void GameVoteChipRow::revealCurrent() {
  if (current_ < 0) return;
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
      // Skips a scroll area whose content does not hold this row and keeps looking further up.
      if (!scroll->widget() || !scroll->widget()->isAncestorOf(this)) continue;
      const QRect r = at(current_).rect;
      const QPoint centre = mapTo(scroll->widget(), r.center());
      // The margins are half the chip plus 8, so the whole chip comes into view with a little
      // space around it.
      scroll->ensureVisible(centre.x(), centre.y(), r.width() / 2 + 8, r.height() / 2 + 8);
      return;
    }
  }
}

void GameVoteChipRow::moveCurrent(int key) {
  const int count = chipCount();
  if (count == 0) return;
  // With no current chip yet the move starts from the first, so Right in a left-to-right row lands
  // on the second.
  const int from = std::clamp(current_, 0, count - 1);
  const bool rtl = isRightToLeft();
  int to = from;
  switch (key) {
    case Qt::Key_Right:
      to = rtl ? from - 1 : from + 1;
      break;
    case Qt::Key_Left:
      to = rtl ? from + 1 : from - 1;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = count - 1;
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // The chip of the next row up or down nearest the current one's middle.
      const QRect here = at(from).rect;
      const int step = key == Qt::Key_Down ? 1 : -1;
      int best = -1;
      int bestDistance = 0;
      int rowY = -1;
      for (int i = from + step; i >= 0 && i < count; i += step) {
        const QRect r = at(i).rect;
        // Passes over the rest of the own row; the first different top then fixes the target row,
        // and the scan stops where that row ends. On equal distances the chip met first is kept.
        if (r.top() == here.top()) continue;
        if (rowY < 0) rowY = r.top();
        if (r.top() != rowY) break;
        const int distance = std::abs(r.center().x() - here.center().x());
        if (best < 0 || distance < bestDistance) {
          best = i;
          bestDistance = distance;
        }
      }
      if (best >= 0) to = best;
      break;
    }
    default:
      break;
  }
  // Stops at the ends instead of wrapping round: Left on the first chip stays there.
  setCurrent(std::clamp(to, 0, count - 1));
}

void GameVoteChipRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!property("tavruneKeyboardFocus").toBool()) {
        setProperty("tavruneKeyboardFocus", true);
        update();
      }
      moveCurrent(event->key());
      event->accept();
      return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      // With no current chip the index is -1, which press() ignores.
      press(current_);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void GameVoteChipRow::focusInEvent(QFocusEvent* event) {
  const bool byKeys = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
  setProperty("tavruneKeyboardFocus", byKeys);
  if (byKeys && (current_ < 0 || current_ >= chipCount()) && chipCount() > 0) {
    // The keyboard arrives on the user's own vote, else on the first chip.
    int start = 0;
    for (int i = 0; i < chipCount(); ++i) {
      if (at(i).marked) {
        start = i;
        break;
      }
    }
    // Set directly instead of through setCurrent, which would announce the focus here and again at
    // the end.
    current_ = start;
  }
  revealCurrent();
  update();
  QWidget::focusInEvent(event);
  PaintedAccessible::announceFocus(this);
}

void GameVoteChipRow::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void GameVoteChipRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Mirrored rows put the chips at other positions, so the rects have to be computed again.
  if (event->type() == QEvent::LayoutDirectionChange) relayout();
}

QStringList GameVoteChipRow::paintedKeys() const {
  QStringList keys;
  keys.reserve(chipCount());
  for (int i = 0; i < chipCount(); ++i) keys << keyOf(i);
  return keys;
}

std::optional<PaintedNode> GameVoteChipRow::paintedNode(const QString& key) const {
  const int index = indexOfKey(key);
  if (index < 0) return std::nullopt;
  const Chip& chip = at(index);
  PaintedNode node;
  node.key = key;
  node.role = QAccessible::Button;
  node.name = chip.name;
  if (chip.count > 0) node.description = QString::number(chip.count);
  node.rect = chip.rect;
  node.state.focusable = true;
  node.state.checkable = true;
  node.state.checked = chip.marked;
  node.state.focused = hasFocus() && index == current_;
  QPointer<const GameVoteChipRow> self(this);
  // The handler may outlive both the row and the present list. It checks the row first and looks
  // the key up at press time; a player who has left gives -1 and nothing is pressed.
  node.press = [self, key] {
    if (!self) return;
    auto* row = const_cast<GameVoteChipRow*>(self.data());
    row->press(row->indexOfKey(key));
  };
  return node;
}

// A point between chips gives index -1 and so an empty key.
QString GameVoteChipRow::paintedKeyAt(const QPoint& local) const { return keyOf(indexAt(local)); }

QStringList GameVoteChipRow::paintedFocus() const {
  return hasFocus() && current_ >= 0 ? QStringList{keyOf(current_)} : QStringList{};
}

}  // namespace tavrune
