#include "features/games/caravan/presentation/caravan_play_layout.h"

#include "core/format_helpers/size_class.h"

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kCvGap = 8;
constexpr int kCvCornerInset = 12;
constexpr int kCvRoleInset = 14;
constexpr int kCvMapTop = 70;

QRect cvMirrored(const QRect& r, int width) {
  if (r.isNull()) return r;
  return QRect(width - r.x() - r.width(), r.y(), r.width(), r.height());
}

QRect cvAt(int x, int y, QSize size) { return size.isEmpty() ? QRect() : QRect(QPoint(x, y), size); }

bool cvClear(const QRect& a, const QRect& b) { return a.isNull() || b.isNull() || !a.adjusted(-1, -1, 1, 1).intersects(b); }

}  // namespace

QList<QRect> caravanActionFlow(const QList<QSize>& sizes, int mostHeight, int gap, bool rtl) {
  struct Column {
    QList<int> items;  // bottom first
    int width = 0;
    int height = 0;
  };
  QList<Column> columns;
  for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i) {
    const QSize size = sizes.at(i);
    // A button taller than the whole height still gets a column of its own.
    const bool full = !columns.isEmpty() && !columns.last().items.isEmpty() &&
                      columns.last().height + gap + size.height() > mostHeight;
    if (columns.isEmpty() || full) columns.append(Column{});
    Column& column = columns.last();
    column.height += (column.items.isEmpty() ? 0 : gap) + size.height();
    column.width = std::max(column.width, size.width());
    column.items.append(i);
  }
  int boxWidth = 0;
  int boxHeight = 0;
  for (const Column& column : columns) {
    boxWidth += column.width;
    boxHeight = std::max(boxHeight, column.height);
  }
  if (!columns.isEmpty()) boxWidth += gap * (static_cast<int>(columns.size()) - 1);
  QList<QRect> out(sizes.size());
  int fromEnd = 0;
  for (const Column& column : columns) {
    int bottom = boxHeight;
    for (const int i : column.items) {
      const QSize size = sizes.at(i);
      const int x = rtl ? fromEnd : boxWidth - fromEnd - size.width();
      out[i] = QRect(QPoint(x, bottom - size.height()), size);
      bottom -= size.height() + gap;
    }
    fromEnd += column.width + gap;
  }
  return out;
}

bool caravanShortPage(QSize page) { return isShortHeight(page.height()); }

bool caravanPhonePage(QSize page) { return sizeClassForWidth(page.width()) == SizeClass::phone; }

bool caravanActionsClearOfTheMiddle(QSize page, const QList<QSize>& sizes, int roleChipHeight) {
  if (sizes.isEmpty()) return true;
  const bool shortView = caravanShortPage(page);
  const int edge = shortView ? 16 : 30;
  const int areaTop = (shortView ? 6 : 14) + roleChipHeight + kCvGap;
  const int most = std::max(0, page.height() - edge - areaTop);
  QRect box;
  for (const QRect& r : caravanActionFlow(sizes, shortView ? std::min(most, page.height() - 64) : most, kCvGap, false)) {
    box |= r;
  }
  // The middle square the own avatar stands on, as the page keeps it clear.
  return page.width() - edge - box.width() > page.width() / 2 + 20;
}

CaravanPlayPlaces caravanPlayLayout(const CaravanPlayParts& parts) {
  // Laid out left to right, then mirrored for a right-to-left page.
  const int w = parts.page.width();
  const int h = parts.page.height();
  const bool shortView = caravanShortPage(parts.page);
  const int top = shortView ? 6 : 14;
  const int controlsTop = shortView ? 6 : kCvCornerInset;
  const int edge = shortView ? 16 : 30;
  CaravanPlayPlaces out;

  out.close = cvAt(kCvCornerInset, controlsTop, parts.close);
  out.roleChip = cvAt(w - kCvRoleInset - parts.roleChip.width(), top, parts.roleChip);
  // The top corner at the end edge: the role chip, then the new-game button
  // and, when there is room, the presence row towards the middle.
  int endCursor = out.roleChip.isNull() ? w - kCvCornerInset : out.roleChip.left() - kCvGap;
  out.newGame = cvAt(endCursor - parts.newGame.width(), controlsTop, parts.newGame);
  if (!out.newGame.isNull()) endCursor = out.newGame.left() - kCvGap;
  const int rowHeight = std::max(parts.close.height(), parts.newGame.height());
  const int closeEnd = out.close.isNull() ? 0 : out.close.right() + 1 + kCvGap;
  out.stick = cvAt(edge, h - edge - parts.stick.height(), parts.stick);
  const int stickTop = out.stick.isNull() ? h : out.stick.top();

  // Tried with the presence row in the top row first, then under the close
  // button when it leaves the task panel no room.
  for (const bool presenceBeside : {true, false}) {
    int startCursor = out.close.isNull() ? controlsTop : out.close.bottom() + 1 + kCvGap;
    int rowEnd = endCursor;
    if (presenceBeside) {
      const int y = controlsTop + std::max(0, (rowHeight - parts.presence.height()) / 2);
      out.presence = cvAt(endCursor - parts.presence.width(), y, parts.presence);
      if (!out.presence.isNull()) rowEnd = out.presence.left() - kCvGap;
    } else {
      out.presence = cvAt(kCvCornerInset, startCursor, parts.presence);
      if (!out.presence.isNull()) startCursor = out.presence.bottom() + 1 + kCvGap;
    }
    // The map button under the close button when the stick leaves room for
    // it, else beside the close button.
    const int mapY = std::max(kCvMapTop, startCursor);
    int rowStart = closeEnd;
    if (mapY + parts.mapButton.height() + kCvGap <= stickTop) {
      out.mapButton = cvAt(kCvCornerInset, mapY, parts.mapButton);
    } else {
      out.mapButton = cvAt(closeEnd, controlsTop, parts.mapButton);
      if (!out.mapButton.isNull()) rowStart = out.mapButton.right() + 1 + kCvGap;
    }
    // The task panel in the middle, moved aside or narrowed when the corners
    // leave less room.
    const int span = std::max(0, rowEnd - rowStart);
    const int tw = std::min(parts.taskPanel.width(), span);
    const int tx = std::clamp((w - tw) / 2, rowStart, std::max(rowStart, rowEnd - tw));
    out.taskPanel = parts.taskPanel.isEmpty() ? QRect() : QRect(tx, top, tw, parts.taskPanel.height());
    if (out.presence.isNull() || parts.taskPanel.isEmpty() || tw == parts.taskPanel.width()) break;
  }
  const bool presenceFits = !out.presence.isNull() && out.presence.left() > w / 2;

  const int sabotageY = std::max(shortView ? 44 : 60, out.taskPanel.isNull() ? 0 : out.taskPanel.bottom() + 1 + 4);
  out.sabotageChip = cvAt((w - parts.sabotageChip.width()) / 2, sabotageY, parts.sabotageChip);

  // The ghost note at the bottom centre, kept off the stick.
  if (!parts.ghost.isEmpty()) {
    const int from = out.stick.isNull() ? kCvGap : out.stick.right() + 1 + kCvGap;
    const int room = std::max(0, w - kCvGap - from);
    const int gw = std::min(parts.ghost.width(), room);
    const int x = std::clamp((w - gw) / 2, from, std::max(from, w - kCvGap - gw));
    out.ghost = QRect(x, h - (shortView ? 70 : 120) - parts.ghost.height(), gw, parts.ghost.height());
  }

  // The action buttons: up from the end corner, in columns no taller than the
  // room under whatever stands above them at the end edge.
  if (!parts.actions.isEmpty()) {
    const int bottom = h - edge;
    QList<QRect> above{out.roleChip, out.newGame};
    if (presenceFits) above.append(out.presence);
    int areaTop = out.roleChip.isNull() ? controlsTop : out.roleChip.bottom() + 1 + kCvGap;
    for (int round = 0; round < 3; ++round) {
      const int most = std::max(0, bottom - areaTop);
      const QList<QRect> flow = caravanActionFlow(parts.actions, shortView ? std::min(most, h - 64) : most, kCvGap, false);
      QRect box;
      for (const QRect& r : flow) box |= r;
      const QPoint origin(w - edge - (box.right() + 1), bottom - (box.bottom() + 1));
      out.actions.clear();
      for (const QRect& r : flow) out.actions.append(r.translated(origin));
      int lowest = areaTop;
      for (const QRect& r : out.actions) {
        for (const QRect& a : above) {
          if (!cvClear(r, a.adjusted(0, 0, 0, kCvGap))) lowest = std::max(lowest, a.bottom() + 1 + kCvGap);
        }
      }
      if (lowest == areaTop) break;
      areaTop = lowest;
    }
  }

  if (parts.rtl) {
    for (QRect* r : {&out.close, &out.newGame, &out.presence, &out.taskPanel, &out.roleChip, &out.sabotageChip,
                     &out.ghost, &out.stick, &out.mapButton}) {
      *r = cvMirrored(*r, w);
    }
    for (QRect& r : out.actions) r = cvMirrored(r, w);
  }
  return out;
}

}  // namespace tavrune
