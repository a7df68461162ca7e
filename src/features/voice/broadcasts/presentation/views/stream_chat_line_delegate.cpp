#include "features/voice/broadcasts/presentation/views/stream_chat_line_delegate.h"

#include <QListView>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

constexpr int kLinePadding = 2;
// The session keeps 500 lines; room for them at two widths while a resize
// goes on.
constexpr int kKeptLayouts = 1200;

}  // namespace

// The sender ("name: ") bold in the name colour, then the text.
struct ChatLineLayout {
  ChatLineLayout(const QString& line, const QFont& font, int width) : layout(QString(), font) {
    const qsizetype split = line.indexOf(QLatin1Char('\n'));
    const QString sender = split < 0 ? QString() : line.left(split) + QStringLiteral(": ");
    layout.setText(sender + (split < 0 ? line : line.mid(split + 1)));
    QTextCharFormat name;
    name.setFontWeight(QFont::Bold);
    name.setForeground(QColor(0xFF8EC5FF));
    QTextCharFormat text;
    text.setForeground(Qt::white);
    layout.setFormats({QTextLayout::FormatRange{0, static_cast<int>(sender.size()), name},
                       QTextLayout::FormatRange{static_cast<int>(sender.size()),
                                                static_cast<int>(layout.text().size() - sender.size()), text}});
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each line reads in its own direction, from its own side.
    const bool rtl = layout.text().isRightToLeft();
    wrap.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(wrap);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      l.setLineWidth(width);
      l.setPosition(QPointF(rtl ? width - l.naturalTextWidth() : 0, y));
      y += l.height();
    }
    layout.endLayout();
    height = static_cast<int>(std::ceil(y));
  }
  QTextLayout layout;
  int height = 0;
};

StreamChatLineDelegate::StreamChatLineDelegate(QListView* view)
    : QStyledItemDelegate(view), view_(view), layouts_(kKeptLayouts) {}

StreamChatLineDelegate::~StreamChatLineDelegate() = default;

const ChatLineLayout& StreamChatLineDelegate::layoutOf(const QString& line, const QFont& font, int width) const {
  const QString key = QString::number(width) + QLatin1Char('\x1f') + font.key() + QLatin1Char('\x1f') + line;
  if (ChatLineLayout* kept = layouts_.object(key)) return *kept;
  auto* made = new ChatLineLayout(line, font, width);
  layouts_.insert(key, made);
  return *made;
}

int StreamChatLineDelegate::lineWidth() const {
  return std::max(40, view_->viewport()->width() - 2 * kLinePadding);
}

QSize StreamChatLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = lineWidth();
  const ChatLineLayout& line = layoutOf(index.data(Qt::UserRole).toString(), option.font, width);
  return QSize(width, line.height + 2 * kLinePadding);
}

void StreamChatLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const ChatLineLayout& line =
      layoutOf(index.data(Qt::UserRole).toString(), option.font, option.rect.width() - 2 * kLinePadding);
  painter->save();
  line.layout.draw(painter, QPointF(option.rect.left() + kLinePadding, option.rect.top() + kLinePadding));
  painter->restore();
}

}  // namespace tavrune
