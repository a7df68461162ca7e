#pragma once

#include "core/chat_source/chat_source.h"

namespace tavrune {

// The chat source of a one-to-one conversation with `peer`.
class DmChatSource final : public ChatSource {
 public:
  DmChatSource(QString peer, QString me);

  const QString& peer() const { return peer_; }
  const QString& me() const { return me_; }

  // "dm:" and both names lower-cased, sorted and joined with ":", so both
  // sides name the conversation alike.
  QString conversationKey() const override { return dmKey_; }

  QCoro::Task<std::optional<ChatPage>> load() override;
  QCoro::Task<PostJsonResult> send(QString text, QString nonce, ChatSendOptions options = {}) override;
  QCoro::Task<bool> edit(qint64 messageId, QString text) override;
  QCoro::Task<bool> deleteMessage(qint64 messageId) override;
  QCoro::Task<bool> react(qint64 messageId, QString emoji) override;
  QCoro::Task<bool> setPinned(qint64 messageId, bool pinned) override;
  QCoro::Task<QList<QJsonObject>> pins() override;
  QCoro::Task<> markRead() override;
  QCoro::Task<QStringList> typingList() override;
  QCoro::Task<> sendTyping() override;

  bool matches(const GwEvent& event) const override;

 private:
  QString peer_;
  QString me_;
  QString dmKey_;
};

}  // namespace tavrune
