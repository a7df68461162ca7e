#include "features/chat/threads/presentation/views/thread_message_list.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/presentation/views/message_row_accessible.h"
#include "shared/a11y/accessible_control.h"
#include "shared/a11y/key_mark.h"
#include "shared/theme/theme.h"

#include <QAbstractListModel>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

namespace tavrune {

namespace {

constexpr qint64 kThreadLongPressMs = 500;

}  // namespace

class ThreadMessageList::Model : public QAbstractListModel {
 public:
  explicit Model(ThreadMessageList& list) : QAbstractListModel(&list), list_(list) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(list_.messages_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= list_.messages_.size()) return {};
    if (role == Qt::UserRole) return list_.messages_.at(index.row());
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
      const QJsonObject& m = list_.messages_.at(index.row());
      return m.value(QLatin1StringView("username")).toString() + QStringLiteral(": ") +
             m.value(QLatin1StringView("text")).toString();
    }
    return {};
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  ThreadMessageList& list_;
};

class ThreadMessageList::Delegate : public QStyledItemDelegate {
 public:
  Delegate(QString viewer, QObject* parent)
      : QStyledItemDelegate(parent), viewer_(std::move(viewer)), style_(ThreadRowStyle::fromTheme(currentTheme().dark)) {}

  std::shared_ptr<const ThreadRowLayout> layoutFor(const QJsonObject& message, int width) const {
    const QString key = QStringLiteral("%1/%2").arg(width).arg(
        qHash(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    auto layout = std::make_shared<const ThreadRowLayout>(
        layoutThreadRow(message, viewer_, width, style_, L10n::t(QStringLiteral("edited_mark"))));
    if (cache_.size() > 2000) cache_.clear();
    cache_.insert(key, layout);
    return layout;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto layout = layoutFor(index.data(Qt::UserRole).toJsonObject(), option.rect.width());
    paintThreadRow(*painter, *layout, option.rect.topLeft(), style_);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    const auto layout = layoutFor(index.data(Qt::UserRole).toJsonObject(), width);
    return QSize(width, int(std::ceil(layout->height)));
  }

 private:
  QString viewer_;
  ThreadRowStyle style_;
  mutable QHash<QString, std::shared_ptr<const ThreadRowLayout>> cache_;
};

ThreadMessageList::ThreadMessageList(QString viewer, QWidget* parent) : QListView(parent), viewer_(std::move(viewer)) {
  setObjectName(QStringLiteral("thread_messages"));
  model_ = new Model(*this);
  delegate_ = new Delegate(viewer_, this);
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(false);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  // Read by its painted rows, not as the toolkit reads a list view.
  adoptAccessibleInterface(this);
}

void ThreadMessageList::setMessages(QList<QJsonObject> messages) {
  messages_ = std::move(messages);
  model_->reset();
}

std::shared_ptr<const ThreadRowLayout> ThreadMessageList::rowLayout(int row) const {
  if (row < 0 || row >= messages_.size()) return nullptr;
  return delegate_->layoutFor(messages_.at(row), viewport()->width());
}

QRect ThreadMessageList::rowRect(int row) const { return visualRect(model_->index(row, 0)); }

void ThreadMessageList::scrollToEnd() {
  doItemsLayout();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool ThreadMessageList::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 4; }

void ThreadMessageList::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Row heights depend on the width.
  scheduleDelayedItemsLayout();
}

bool ThreadMessageList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) pressedAt_ = Clock::instance().nowMs();
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const bool longPress = e->button() == Qt::LeftButton && pressedAt_ >= 0 &&
                             Clock::instance().nowMs() - pressedAt_ >= kThreadLongPressMs;
      pressedAt_ = -1;
      handleClick(e->position().toPoint(), e->button(), longPress);
      return true;
    }
    default:
      break;
  }
  return QListView::viewportEvent(event);
}

void ThreadMessageList::handleClick(const QPoint& at, Qt::MouseButton button, bool longPress) {
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return;
  const QJsonObject message = messages_.at(index.row());
  const auto layout = rowLayout(index.row());
  if (!layout) return;
  const ThreadRowLayout::Hit hit = layout->hitTest(QPointF(at - visualRect(index).topLeft()));
  if (button == Qt::RightButton || longPress) {
    if (hit.kind == ThreadRowLayout::HitKind::Bubble || hit.kind == ThreadRowLayout::HitKind::Link) {
      Q_EMIT actionsRequested(message);
    }
    return;
  }
  if (button != Qt::LeftButton) return;
  if (hit.kind == ThreadRowLayout::HitKind::Part && hit.index >= 0) {
    const RowPart& part = layout->parts.parts.at(size_t(hit.index));
    const bool component = part.kind == RowPart::Kind::Button || part.kind == RowPart::Kind::Select;
    if (component && part.enabled && (part.link || !part.customId.isEmpty())) {
      ComponentPress press;
      press.messageId = chat::messageId(message);
      press.select = part.kind == RowPart::Kind::Select;
      press.link = part.link;
      press.customId = part.customId;
      press.url = part.url;
      press.optionValues = part.optionValues;
      press.optionTexts = part.optionTexts;
      const QRect rowRect = visualRect(index);
      press.globalRect = QRect(viewport()->mapToGlobal(part.rect.translated(rowRect.topLeft()).toRect().topLeft()),
                               part.rect.size().toSize());
      Q_EMIT componentPressed(press);
      return;
    }
  }
  if (hit.kind == ThreadRowLayout::HitKind::Chip) {
    Q_EMIT reactRequested(message, layout->chips.at(size_t(hit.index)).emoji);
  } else if ((hit.kind == ThreadRowLayout::HitKind::Link || hit.kind == ThreadRowLayout::HitKind::Part) &&
             !hit.url.isEmpty()) {
    Q_EMIT linkActivated(hit.url);
  }
}

}  // namespace tavrune

namespace tavrune {

QStringList ThreadMessageList::paintedKeys() const {
  QStringList keys;
  for (int row = 0; row < messages_.size(); ++row) keys << QString::number(row);
  return keys;
}

std::optional<PaintedNode> ThreadMessageList::paintedNode(const QString& key) const {
  bool ok = false;
  const int row = key.toInt(&ok);
  const auto layout = ok ? rowLayout(row) : nullptr;
  if (!layout) return std::nullopt;
  const QPoint origin = rowRect(row).topLeft() + viewport()->pos();
  PaintedNode node;
  node.key = key;
  node.role = QAccessible::ListItem;
  const QString text = layout->body ? layout->body->plainText() : QString();
  const QString author = layout->own ? viewer_ : layout->name;
  node.name = author.isEmpty() ? text : text.isEmpty() ? author : author + QStringLiteral(": ") + text;
  node.rect = QRect(origin, QSize(int(layout->width), int(std::ceil(layout->height))));
  // A press is the tap at the piece's middle, through the list's own clicks.
  QPointer<ThreadMessageList> self(const_cast<ThreadMessageList*>(this));
  const QPoint rowTop = rowRect(row).topLeft();
  const RowTap tap = [self, rowTop](const RowLayout::Hit&, const QPointF& local) {
    if (self) self->handleClick(rowTop + local.toPoint(), Qt::LeftButton, false);
  };
  for (int i = 0; i < static_cast<int>(layout->parts.parts.size()); ++i) {
    if (layout->parts.parts[i].kind == RowPart::Kind::Frame) continue;
    node.children.push_back(messagePartNode(layout->parts.parts[i], i, origin, tap));
  }
  for (const ThreadRowLayout::Chip& chip : layout->chips) {
    PaintedNode c;
    c.key = QStringLiteral("chip:") + chip.emoji;
    c.role = QAccessible::Button;
    c.name = L10n::t(QStringLiteral("add_reaction")) + QStringLiteral(": ") + chip.label;
    c.rect = chip.rect.toAlignedRect().translated(origin);
    c.state.focusable = true;
    c.state.checkable = true;
    c.state.checked = chip.mine;
    const QPointF middle = chip.rect.center();
    c.press = [tap, middle] { tap(RowLayout::Hit{}, middle); };
    node.children.push_back(std::move(c));
  }
  if (hasFocus() && currentIndex().row() == row) {
    node.state.focused = true;
    partWalk_.markFocus(node);
  }
  return node;
}

QStringList ThreadMessageList::paintedFocus() const {
  const QModelIndex current = currentIndex();
  if (!hasFocus() || !current.isValid()) return {};
  QStringList path{QString::number(current.row())};
  if (partWalk_.current(currentRowNode())) path += partWalk_.path();
  return path;
}

std::optional<PaintedNode> ThreadMessageList::currentRowNode() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? paintedNode(QString::number(current.row())) : std::nullopt;
}

void ThreadMessageList::keyPressEvent(QKeyEvent* event) {
  QPointer<ThreadMessageList> self(this);
  if (partWalk_.key(event, currentRowNode(), layoutDirection() == Qt::RightToLeft,
                    [self] { return self ? self->currentRowNode() : std::nullopt; })) {
    if (!self) return;
    viewport()->update();
    PaintedAccessible::announceFocus(this);
    return;
  }
  QListView::keyPressEvent(event);
}

void ThreadMessageList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  if (current != previous) partWalk_.clear();
  if (hasFocus()) PaintedAccessible::announceFocus(this);
}

void ThreadMessageList::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (!hasFocus()) return;
  if (const std::optional<PaintedNode> part = partWalk_.current(currentRowNode())) {
    QPainter painter(viewport());
    paintKeyMark(painter, part->rect.translated(-viewport()->pos()));
  }
}

QString ThreadMessageList::paintedKeyAt(const QPoint& local) const {
  const QModelIndex index = indexAt(local - viewport()->pos());
  return index.isValid() ? QString::number(index.row()) : QString();
}

}  // namespace tavrune
