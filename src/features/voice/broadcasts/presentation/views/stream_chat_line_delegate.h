#pragma once

#include <QCache>
#include <QStyledItemDelegate>

class QListView;

namespace tavrune {

struct ChatLineLayout;

// Paints one chat line of a broadcast, its sender bold before the text,
// wrapped to the list's width. Painted, not a label per line: a burst of
// hundreds of lines is laid out as text, with no widget made for each.
// The line is the item's Qt::UserRole: the sender, a newline, the text.
class StreamChatLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit StreamChatLineDelegate(QListView* view);
  ~StreamChatLineDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int lineWidth() const;
  // The line laid out at a width, kept per line, width and font: the view
  // asks for each line's size and paint again at every scroll and repaint.
  const ChatLineLayout& layoutOf(const QString& line, const QFont& font, int width) const;

  QListView* view_;
  mutable QCache<QString, ChatLineLayout> layouts_;
};

}  // namespace tavrune
