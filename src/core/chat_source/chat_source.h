#pragma once

#include "core/chat_source/chat_page.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

struct GwEvent;

// What a sent message may carry besides its text.
struct ChatSendOptions {
  std::optional<QString> attachment;  // URL
  std::optional<QJsonObject> replyTo;  // the message replied to
  std::optional<QString> sticker;  // URL; only channels send it
};

// The back end of the chat page: one conversation's history, writes, read
// state, typing and the realtime events that concern it. Sources keep no
// message state and reach the service through chatRemoteDataSourceProvider
// of the app container at each call.
class ChatSource {
 public:
  virtual ~ChatSource() = default;

  // Names the conversation to typing, drafts and message links.
  virtual QString conversationKey() const = 0;

  // None when the request failed (any status but 200).
  virtual QCoro::Task<std::optional<ChatPage>> load() = 0;
  virtual QCoro::Task<QList<QJsonObject>> loadOlder(qint64 oldestId);
  // The reply pair whatever its status; (empty, 408) for a time-out.
  virtual QCoro::Task<PostJsonResult> send(QString text, QString nonce, ChatSendOptions options = {}) = 0;
  // The writes give true only for exactly 200 (false for 408 on a time-out);
  // another transport error reaches the caller as TransportError.
  virtual QCoro::Task<bool> edit(qint64 messageId, QString text) = 0;
  virtual QCoro::Task<bool> deleteMessage(qint64 messageId) = 0;
  virtual QCoro::Task<bool> react(qint64 messageId, QString emoji) = 0;
  virtual QCoro::Task<bool> setPinned(qint64 messageId, bool pinned) = 0;
  virtual QCoro::Task<QList<QJsonObject>> pins() = 0;
  virtual QCoro::Task<QList<QJsonObject>> search(QString query);
  // Swallows every error.
  virtual QCoro::Task<> markRead() = 0;
  virtual QCoro::Task<bool> markUnread(qint64 firstUnreadId);
  // Empty on any failure at all.
  virtual QCoro::Task<QStringList> typingList() = 0;
  // Swallows every error.
  virtual QCoro::Task<> sendTyping() = 0;
  virtual QCoro::Task<bool> createPoll(QString question, QStringList options, bool multi, bool anonymous);

  virtual bool matches(const GwEvent& event) const = 0;
};

}  // namespace tavrune
