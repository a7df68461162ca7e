#pragma once

#include "features/chat/messages/presentation/views/component_press.h"
#include "features/chat/messages/presentation/views/row_part_walk.h"
#include "features/chat/threads/presentation/views/thread_message_layout.h"
#include "shared/a11y/painted_accessible.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QListView>

#include <memory>

namespace tavrune {

// The thread's messages as one painted list: one row layout per (message,
// width), reused by painting, sizing and clicks. Assistive technology reads
// each row and presses its chips and parts as a tap on them would.
class ThreadMessageList : public QListView, public PaintedContent {
  Q_OBJECT
 public:
  ThreadMessageList(QString viewer, QWidget* parent = nullptr);

  void setMessages(QList<QJsonObject> messages);
  const QList<QJsonObject>& messages() const { return messages_; }
  // The layout of a row at the current width (tests click into it).
  std::shared_ptr<const ThreadRowLayout> rowLayout(int row) const;
  QRect rowRect(int row) const;
  void scrollToEnd();
  bool atEnd() const;

  QStringList paintedKeys() const override;
  std::optional<PaintedNode> paintedNode(const QString& key) const override;
  QString paintedKeyAt(const QPoint& local) const override;
  QStringList paintedFocus() const override;

 Q_SIGNALS:
  void actionsRequested(const QJsonObject& message);
  void reactRequested(const QJsonObject& message, const QString& emoji);
  void linkActivated(const QString& url);
  // A bot button or select of a message (the page fires it).
  void componentPressed(const tavrune::ComponentPress& press);

 protected:
  bool viewportEvent(QEvent* event) override;
  // Up and Down go from message to message; along a message the arrows walk
  // its pieces as in the channel's list.
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Model;
  class Delegate;
  void handleClick(const QPoint& at, Qt::MouseButton button, bool longPress);

  QString viewer_;
  QList<QJsonObject> messages_;
  Model* model_ = nullptr;
  Delegate* delegate_ = nullptr;
  std::optional<PaintedNode> currentRowNode() const;

  qint64 pressedAt_ = -1;
  RowPartWalk partWalk_;
};

}  // namespace tavrune
