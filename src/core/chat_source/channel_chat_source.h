/*
 * Binds the general chat source interface to a single channel whose id and name are fixed at
 * construction. The overrides cover the whole interface, including the operations the base class
 * answers with empty or false defaults. Requests are built from the id through two private
 * helpers, one for queries and one for bodies.
 */
#pragma once

#include "core/chat_source/chat_source.h"

#include <QUrlQuery>

#include <optional>
#include <utility>

namespace tavrune {

// The chat source of a guild text channel; the only kind that pages backwards
// and reports a read marker.
class ChannelChatSource final : public ChatSource {
 public:
  ChannelChatSource(QString channelId, QString channelName);

  const QString& channelId() const { return channelId_; }
  const QString& channelName() const { return channelName_; }

  // Typing requests use this same id, so both name the conversation alike.
  QString conversationKey() const override { return channelId_; }

  QCoro::Task<std::optional<ChatPage>> load() override;
  QCoro::Task<QList<QJsonObject>> loadOlder(qint64 oldestId) override;
  // Default arguments follow the static type of the call, so this one has to stay equal to the one
  // in ChatSource.
  QCoro::Task<PostJsonResult> send(QString text, QString nonce, ChatSendOptions options = {}) override;
  QCoro::Task<bool> edit(qint64 messageId, QString text) override;
  QCoro::Task<bool> deleteMessage(qint64 messageId) override;
  QCoro::Task<bool> react(qint64 messageId, QString emoji) override;
  QCoro::Task<bool> setPinned(qint64 messageId, bool pinned) override;
  QCoro::Task<QList<QJsonObject>> pins() override;
  QCoro::Task<QList<QJsonObject>> search(QString query) override;
  QCoro::Task<> markRead() override;
  QCoro::Task<bool> markUnread(qint64 firstUnreadId) override;
  QCoro::Task<QStringList> typingList() override;
  QCoro::Task<> sendTyping() override;
  QCoro::Task<bool> createPoll(QString question, QStringList options, bool multi, bool anonymous) override;

  bool matches(const GwEvent& event) const override;

 private:
  // "channel" and, when given, one more item.
  QUrlQuery channelQuery(std::optional<std::pair<QString, QString>> extra = std::nullopt) const;
  QJsonObject channelBody() const;

  QString channelId_;
  // Kept for channelName() only; no request or event match reads it.
  QString channelName_;
};

}  // namespace tavrune
