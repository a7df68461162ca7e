#pragma once

#include "features/chat/threads/presentation/controllers/thread_message_ops.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace tavrune {

class ComponentInteractions;
class JumpToBottomFab;
class ThreadMessageList;
class ThreadsController;
struct GwEvent;

// The messages of one thread or forum post with a composer: replies,
// reactions, copying, editing and deleting one's own messages, reporting
// others'. Reloads on reconnect and on this thread's new messages, and ends
// every successful load at the newest message.
class ThreadViewPage : public QWidget {
  Q_OBJECT
 public:
  ThreadViewPage(QString threadId, QString title, QString viewer, QString token, ThreadMessageOps ops,
                 QWidget* parent = nullptr);

  const QList<QJsonObject>& messages() const { return messages_; }
  bool loaded() const { return loaded_; }
  const std::optional<QJsonObject>& replyTarget() const { return replyTarget_; }
  void setReplyTarget(std::optional<QJsonObject> message);
  QPlainTextEdit* composer() const { return composer_; }
  ThreadMessageList* list() const { return list_; }

  QCoro::Task<> load();
  QCoro::Task<> send();
  QCoro::Task<> attach();
  QCoro::Task<> react(qint64 messageId, QString emoji);
  // The action sheet of a message; nothing for a message without an id.
  void actions(const QJsonObject& message);
  QCoro::Task<> deleteMessage(qint64 messageId);
  QCoro::Task<> edit(qint64 messageId, QString text);
  QCoro::Task<> reportThreadMsg(QJsonObject message);

 Q_SIGNALS:
  void backRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEvent(const GwEvent& event);
  void showMessages();
  void refreshReplyBar();
  void fitComposer();
  void placeJump();

  static constexpr int kJumpInset = 16;

  QString threadId_;
  QString title_;
  QString viewer_;
  QString token_;
  ThreadMessageOps ops_;
  std::shared_ptr<ThreadsController> controller_;
  QList<QJsonObject> messages_;
  bool loaded_ = false;
  std::optional<QJsonObject> replyTarget_;
  QStackedLayout* area_ = nullptr;
  ThreadMessageList* list_ = nullptr;
  QLabel* empty_ = nullptr;
  JumpToBottomFab* jump_ = nullptr;
  QWidget* replyBar_ = nullptr;
  QLabel* replyText_ = nullptr;
  QPlainTextEdit* composer_ = nullptr;
};

}  // namespace tavrune
