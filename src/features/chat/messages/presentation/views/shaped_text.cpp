#include "features/chat/messages/presentation/views/shaped_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextOption>

namespace tavrune {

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

int ShapedText::sharedCount() { return static_cast<int>(shared<QStaticText>().size()); }

void ShapedText::draw(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text,
                      Qt::LayoutDirection direction) const {
  if (text.isEmpty()) return;
  if (!shaped_ || shaped_->text() != text || direction_ != direction || font_ != painter.font()) {
    direction_ = direction;
    font_ = painter.font();
    bool fresh = false;
    QStaticText& line = held<QStaticText>(LineKey{text, font_, int(direction)}, fresh);
    if (fresh) {
      line.setText(text);
      line.setTextFormat(Qt::PlainText);
      QTextOption option;
      option.setTextDirection(direction);
      option.setWrapMode(QTextOption::NoWrap);
      line.setTextOption(option);
      // Rows are painted under translations only, which a prepared text takes as it is.
      line.prepare(QTransform(), font_);
    }
    shaped_ = line;
  }
  const QSizeF size = shaped_->size();
  qreal x = rect.left();
  if (align & Qt::AlignRight) x = rect.right() - size.width();
  else if (align & Qt::AlignHCenter) x = rect.left() + (rect.width() - size.width()) / 2;
  qreal y = rect.top();
  if (align & Qt::AlignBottom) y = rect.bottom() - size.height();
  else if (align & Qt::AlignVCenter) y = rect.top() + (rect.height() - size.height()) / 2;
  painter.drawStaticText(QPointF(x, y), *shaped_);
}

}  // namespace tavrune
