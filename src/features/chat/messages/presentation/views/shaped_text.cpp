#include "features/chat/messages/presentation/views/shaped_text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>

namespace tavrune {

// The glyphs of one line with their places from its top left, as the
// toolkit's own one-line layout of plain text sets them (its leading kept,
// every direction starting at the left edge), and the line's size.
struct ShapedText::Line {
  QString text;
  QList<QGlyphRun> runs;
  QSizeF size;
  // An underlined font's line from the top left, and its thickness. The
  // toolkit's own line under a glyph run misses the painter's offset; this
  // is the line a text layout draws.
  QLineF underline;
  qreal underlineThickness = 0;
};

namespace {

struct LineKey {
  QString text;
  QFont font;
  int direction = 0;  // -1: only the advance is held
  bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& k, size_t seed) { return qHashMulti(seed, k.text, k.font, k.direction); }

// Only the GUI thread paints rows. Full, the hold starts afresh: the lines of
// the rows in view are shaped again as they are drawn.
template <typename Value>
QHash<LineKey, Value>& shared() {
  static QHash<LineKey, Value> lines;
  return lines;
}

template <typename Value>
Value& held(const LineKey& key, bool& fresh) {
  auto& lines = shared<Value>();
  if (lines.size() >= ShapedText::kSharedLimit && !lines.contains(key)) lines.clear();
  auto it = lines.find(key);
  fresh = it == lines.end();
  if (fresh) it = lines.insert(key, Value{});
  return *it;
}

}  // namespace

qreal ShapedText::advance(const QFont& font, const QString& text) {
  bool fresh = false;
  qreal& width = held<qreal>(LineKey{text, font, -1}, fresh);
  if (fresh) width = QFontMetricsF(font).horizontalAdvance(text);
  return width;
}

int ShapedText::sharedCount() { return static_cast<int>(shared<std::shared_ptr<const Line>>().size()); }

std::shared_ptr<const ShapedText::Line> ShapedText::shape(const QString& text, const QFont& font,
                                                          Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  // An unbounded line is aligned to its start at the left in either direction.
  line.setLineWidth(std::numeric_limits<qreal>::max());
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  auto shaped = std::make_shared<Line>();
  shaped->text = text;
  shaped->runs = layout.glyphRuns();
  shaped->size = layout.boundingRect().size();
  if (font.underline()) {
    // One line under runs of several faces (a fallback's letters, an emoji),
    // as low and as thick as the lowest and thickest of them asks.
    qreal position = 0;
    qreal thickness = 0;
    for (QGlyphRun& run : shaped->runs) {
      run.setUnderline(false);
      position = std::max(position, run.rawFont().underlinePosition());
      thickness = std::max(thickness, run.rawFont().lineThickness());
    }
    // The baseline is below the leading the line includes; the line keeps a
    // whole pixel clear of the text.
    const qreal y = line.ascent() + std::max<qreal>(0, line.leading()) + std::ceil(position) + 0.5;
    shaped->underline = QLineF(0, y, line.naturalTextWidth(), y);
    shaped->underlineThickness = thickness;
  }
  return shaped;
}

void ShapedText::draw(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text,
                      Qt::LayoutDirection direction) const {
  if (text.isEmpty()) return;
  if (!shaped_ || shaped_->text != text || direction_ != direction || font_ != painter.font()) {
    direction_ = direction;
    font_ = painter.font();
    bool fresh = false;
    std::shared_ptr<const Line>& line = held<std::shared_ptr<const Line>>(LineKey{text, font_, int(direction)}, fresh);
    if (fresh) line = shape(text, font_, direction);
    shaped_ = line;
  }
  const QSizeF size = shaped_->size;
  qreal x = rect.left();
  if (align & Qt::AlignRight) x = rect.right() - size.width();
  else if (align & Qt::AlignHCenter) x = rect.left() + (rect.width() - size.width()) / 2;
  qreal y = rect.top();
  if (align & Qt::AlignBottom) y = rect.bottom() - size.height();
  else if (align & Qt::AlignVCenter) y = rect.top() + (rect.height() - size.height()) / 2;
  for (const QGlyphRun& run : shaped_->runs) painter.drawGlyphRun(QPointF(x, y), run);
  if (shaped_->underlineThickness > 0) {
    const QLineF line = shaped_->underline.translated(x, y);
    const QPen pen = painter.pen();
    painter.setPen(QPen(pen.color(), shaped_->underlineThickness, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QLineF(std::floor(line.x1()), line.y1(), std::floor(line.x2()), line.y2()));
    painter.setPen(pen);
  }
}

}  // namespace tavrune
