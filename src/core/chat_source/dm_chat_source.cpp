/*
 * Serves the chat page for a one-to-one conversation, turning each operation into a "/dm" request
 * through the shared helpers. Requests about messages name the peer or a message id, while typing
 * goes by a key derived from both names. Paging back, search, unread marks and polls are not
 * handled here. matches() decides which realtime events concern the conversation.
 */
#include "core/chat_source/dm_chat_source.h"

#include "core/chat_source/chat_requests.h"
#include "core/network/query_encoding.h"
#include "core/realtime/gw_event.h"

#include <algorithm>

namespace tavrune {

namespace {

// Lower-casing and sorting give both sides the same key: "Zoe" writing to "adam" and "adam"
// writing to "Zoe" both get "dm:adam:zoe".
QString dmKeyOf(const QString& me, const QString& peer) {
  QStringList names{me.toLower(), peer.toLower()};
  std::sort(names.begin(), names.end());
  return QStringLiteral("dm:") + names.join(QLatin1Char(':'));
}

}  // namespace

// The key is built from the members because the parameters have been moved from by then. Members
// initialise in declaration order, so peer_ and me_ must stay declared before dmKey_.
DmChatSource::DmChatSource(QString peer, QString me)
    : peer_(std::move(peer)), me_(std::move(me)), dmKey_(dmKeyOf(me_, peer_)) {}

QCoro::Task<std::optional<ChatPage>> DmChatSource::load() {
  const QUrlQuery query = encodedQuery({{QStringLiteral("with"), peer_}});
  return fetchChatPage(QStringLiteral("/dm/history"), query, /*withLastRead=*/false);
}

// A sticker in the options is left out of the body without an error.
QCoro::Task<PostJsonResult> DmChatSource::send(QString text, QString nonce, ChatSendOptions options) {
  return postMessage(QStringLiteral("/dm/send"), messageBody(QJsonObject{{QStringLiteral("to"), peer_}}, text, nonce,
                                                              options, /*withSticker=*/false));
}

QCoro::Task<bool> DmChatSource::edit(qint64 messageId, QString text) {
  return postExpectingOk(QStringLiteral("/dm/edit"),
                         QJsonObject{{QStringLiteral("id"), messageId}, {QStringLiteral("text"), text}});
}

QCoro::Task<bool> DmChatSource::deleteMessage(qint64 messageId) {
  return postExpectingOk(QStringLiteral("/dm/delete"), QJsonObject{{QStringLiteral("id"), messageId}});
}

QCoro::Task<bool> DmChatSource::react(qint64 messageId, QString emoji) {
  return postExpectingOk(QStringLiteral("/dm/react"),
                         QJsonObject{{QStringLiteral("id"), messageId}, {QStringLiteral("emoji"), emoji}});
}

// Unlike the other message writes here, this path takes the id as "messageId" and needs a "kind"
// beside it.
QCoro::Task<bool> DmChatSource::setPinned(qint64 messageId, bool pinned) {
  return postExpectingOk(QStringLiteral("/dm/pin"), QJsonObject{{QStringLiteral("messageId"), messageId},
                                                                {QStringLiteral("kind"), QStringLiteral("dm")},
                                                                {QStringLiteral("pinned"), pinned}});
}

QCoro::Task<QList<QJsonObject>> DmChatSource::pins() {
  const QUrlQuery query = encodedQuery({{QStringLiteral("peer"), peer_}});
  // The list sits under "pins" here, not under "messages" as in a channel's reply.
  return fetchMessageList(QStringLiteral("/dm/pins"), query, QStringLiteral("pins"));
}

QCoro::Task<> DmChatSource::markRead() {
  return postIgnoringErrors(QStringLiteral("/dm/read"), QJsonObject{{QStringLiteral("with"), peer_}});
}

QCoro::Task<QStringList> DmChatSource::typingList() { return fetchTyping(dmKey_); }

QCoro::Task<> DmChatSource::sendTyping() { return postTyping(dmKey_); }

bool DmChatSource::matches(const GwEvent& event) const {
  // Friend and name changes can alter who the conversation shows, whoever
  // they are about.
  if (event.t == QLatin1String("FRIEND_UPDATE") || event.t == QLatin1String("USERNAME_CHANGE")) return true;
  static const QStringList kTypes{QStringLiteral("DM_CREATE"), QStringLiteral("DM_UPDATE"),
                                  QStringLiteral("DM_PIN_UPDATE")};
  if (!kTypes.contains(event.t)) return false;
  // The peer may be on either side: "from" covers messages received, "to" those sent to them. An
  // absent member equals no text, so it cannot match.
  const QJsonValue peer(peer_);
  return event.d.value(QStringLiteral("from")) == peer || event.d.value(QStringLiteral("to")) == peer;
}

}  // namespace tavrune
