/*
 * Fits a group conversation to the ChatSource interface, with an id, a title and a key that are
 * set in the constructor. The id selects the group in requests and events, and the key derived
 * from it serves typing; the title is only carried for callers.
 */
#pragma once

#include "core/chat_source/chat_source.h"

namespace tavrune {

// The chat source of a group conversation.
class GroupChatSource final : public ChatSource {
 public:
  GroupChatSource(QString groupId, QString title);

  const QString& groupId() const { return groupId_; }
  const QString& title() const { return title_; }

  QString conversationKey() const override { return key_; }

  QCoro::Task<std::optional<ChatPage>> load() override;
  QCoro::Task<PostJsonResult> send(QString text, QString nonce, ChatSendOptions options = {}) override;
  QCoro::Task<bool> edit(qint64 messageId, QString text) override;
  QCoro::Task<bool> deleteMessage(qint64 messageId) override;
  QCoro::Task<bool> react(qint64 messageId, QString emoji) override;
  QCoro::Task<bool> setPinned(qint64 messageId, bool pinned) override;
  QCoro::Task<QList<QJsonObject>> pins() override;
  // Afterwards the group inbox reloads, so its unread count follows.
  QCoro::Task<> markRead() override;
  QCoro::Task<QStringList> typingList() override;
  QCoro::Task<> sendTyping() override;

  bool matches(const GwEvent& event) const override;

 private:
  // The JSON body of the requests that name just the group, and the base of a sent message.
  QJsonObject groupBody() const;

  // Must stay declared before key_, whose initialiser reads it.
  QString groupId_;
  QString title_;
  QString key_;
};

}  // namespace tavrune
