/*
 * Turns each operation of a group conversation into one call of the shared chat request helpers,
 * with a body or query built from the group id or a message id. Apart from marking as read, which
 * also refreshes the inbox, the helper's task is returned as it is, so its result goes straight to
 * the caller. Typing goes by the conversation key instead of the bare group id.
 */
#include "core/chat_source/group_chat_source.h"

#include "core/chat_source/chat_requests.h"
#include "core/chat_source/group_dm_inbox_provider.h"
#include "core/di/provider_container.h"
#include "core/network/query_encoding.h"
#include "core/realtime/gw_event.h"

namespace tavrune {

// key_ reads the member groupId_, because the parameter has already been moved from by then; the
// id "42" gives "group:42".
GroupChatSource::GroupChatSource(QString groupId, QString title)
    : groupId_(std::move(groupId)), title_(std::move(title)), key_(QStringLiteral("group:") + groupId_) {}

QJsonObject GroupChatSource::groupBody() const { return QJsonObject{{QStringLiteral("group"), groupId_}}; }

QCoro::Task<std::optional<ChatPage>> GroupChatSource::load() {
  const QUrlQuery query = encodedQuery({{QStringLiteral("group"), groupId_}});
  return fetchChatPage(QStringLiteral("/dm/groups/history"), query, /*withLastRead=*/false);
}

QCoro::Task<PostJsonResult> GroupChatSource::send(QString text, QString nonce, ChatSendOptions options) {
  return postMessage(QStringLiteral("/dm/groups/send"),
                     messageBody(groupBody(), text, nonce, options, /*withSticker=*/false));
}

QCoro::Task<bool> GroupChatSource::edit(qint64 messageId, QString text) {
  return postExpectingOk(QStringLiteral("/dm/groups/edit"),
                         QJsonObject{{QStringLiteral("id"), messageId}, {QStringLiteral("text"), text}});
}

QCoro::Task<bool> GroupChatSource::deleteMessage(qint64 messageId) {
  return postExpectingOk(QStringLiteral("/dm/groups/delete"), QJsonObject{{QStringLiteral("id"), messageId}});
}

QCoro::Task<bool> GroupChatSource::react(qint64 messageId, QString emoji) {
  return postExpectingOk(QStringLiteral("/dm/groups/react"),
                         QJsonObject{{QStringLiteral("id"), messageId}, {QStringLiteral("emoji"), emoji}});
}

// The path is not one of the group paths, so the body has to say through "kind" that the message
// id belongs to a group conversation.
QCoro::Task<bool> GroupChatSource::setPinned(qint64 messageId, bool pinned) {
  return postExpectingOk(QStringLiteral("/dm/pin"), QJsonObject{{QStringLiteral("messageId"), messageId},
                                                                {QStringLiteral("kind"), QStringLiteral("group")},
                                                                {QStringLiteral("pinned"), pinned}});
}

QCoro::Task<QList<QJsonObject>> GroupChatSource::pins() {
  const QUrlQuery query = encodedQuery({{QStringLiteral("group"), groupId_}});
  return fetchMessageList(QStringLiteral("/dm/pins"), query, QStringLiteral("pins"));
}

namespace {

// Takes the body by value, so the coroutine needs nothing from the GroupChatSource after it
// suspends, and the source may be destroyed meanwhile.
QCoro::Task<> markGroupRead(QJsonObject body) {
  co_await postIgnoringErrors(QStringLiteral("/dm/groups/read"), body);
  // Comes after the request, so that a reload does not overtake the read mark. The check is needed
  // because appContainer() throws when no container is set.
  if (hasAppContainer()) appContainer().invalidate(groupDmInboxProvider);
}

}  // namespace

QCoro::Task<> GroupChatSource::markRead() { return markGroupRead(groupBody()); }

QCoro::Task<QStringList> GroupChatSource::typingList() { return fetchTyping(key_); }

QCoro::Task<> GroupChatSource::sendTyping() { return postTyping(key_); }

bool GroupChatSource::matches(const GwEvent& event) const {
  static const QStringList kTypes{QStringLiteral("GROUP_CREATE"), QStringLiteral("GROUP_UPDATE"),
                                  QStringLiteral("DM_PIN_UPDATE")};
  // Compared as JSON values: an event whose group is missing or is a number does not match, even
  // if the digits are the same.
  return kTypes.contains(event.t) && event.d.value(QStringLiteral("group")) == QJsonValue(groupId_);
}

}  // namespace tavrune
