/*
 * Maps each chat operation on one channel to a service path plus a query or JSON body, and leaves
 * sending and reply checks to the shared request helpers. Reads name the channel through
 * channelQuery(); sends, read marks and polls start from channelBody(). The methods are plain
 * functions that return the helper's task, so no coroutine frame here holds on to the source
 * during a wait. matches() is the way in for realtime events, and nothing is cached between calls.
 */
#include "core/chat_source/channel_chat_source.h"

#include "core/chat_source/chat_requests.h"
#include "core/network/query_encoding.h"
#include "core/realtime/gw_event.h"

#include <QJsonArray>

namespace tavrune {

namespace {
// The path and the reply member differ only by the slash. Pins and search replies keep their list
// under the same member as history.
const QString kMessages = QStringLiteral("/messages");
const QString kMessagesKey = QStringLiteral("messages");
}  // namespace

ChannelChatSource::ChannelChatSource(QString channelId, QString channelName)
    : channelId_(std::move(channelId)), channelName_(std::move(channelName)) {}

// Without an extra item the query holds the channel alone, as load() and pins() need it.
QUrlQuery ChannelChatSource::channelQuery(std::optional<std::pair<QString, QString>> extra) const {
  if (!extra) return encodedQuery({{QStringLiteral("channel"), channelId_}});
  return encodedQuery({{QStringLiteral("channel"), channelId_}, *extra});
}

QJsonObject ChannelChatSource::channelBody() const { return QJsonObject{{QStringLiteral("channel"), channelId_}}; }

QCoro::Task<std::optional<ChatPage>> ChannelChatSource::load() {
  return fetchChatPage(kMessages, channelQuery(), /*withLastRead=*/true);
}

// Asks for messages before the oldest one held: with oldestId 120 the query carries the channel
// and "before" as the text "120".
QCoro::Task<QList<QJsonObject>> ChannelChatSource::loadOlder(qint64 oldestId) {
  return fetchMessageList(kMessages, channelQuery({{QStringLiteral("before"), QString::number(oldestId)}}),
                          kMessagesKey);
}

QCoro::Task<PostJsonResult> ChannelChatSource::send(QString text, QString nonce, ChatSendOptions options) {
  // Channels are the kind that sends stickers, so messageBody() is told to include one when the
  // options hold it.
  return postMessage(kMessages, messageBody(channelBody(), text, nonce, options, /*withSticker=*/true));
}

// Edits, deletes, reactions and pins identify the message by its id alone; the channel is not part
// of their bodies.
QCoro::Task<bool> ChannelChatSource::edit(qint64 messageId, QString text) {
  return postExpectingOk(QStringLiteral("/messages/edit"),
                         QJsonObject{{QStringLiteral("messageId"), messageId}, {QStringLiteral("text"), text}});
}

QCoro::Task<bool> ChannelChatSource::deleteMessage(qint64 messageId) {
  return postExpectingOk(QStringLiteral("/messages/delete"), QJsonObject{{QStringLiteral("messageId"), messageId}});
}

QCoro::Task<bool> ChannelChatSource::react(qint64 messageId, QString emoji) {
  return postExpectingOk(QStringLiteral("/messages/react"),
                         QJsonObject{{QStringLiteral("messageId"), messageId}, {QStringLiteral("emoji"), emoji}});
}

QCoro::Task<bool> ChannelChatSource::setPinned(qint64 messageId, bool pinned) {
  return postExpectingOk(QStringLiteral("/messages/pin"),
                         QJsonObject{{QStringLiteral("messageId"), messageId}, {QStringLiteral("pinned"), pinned}});
}

QCoro::Task<QList<QJsonObject>> ChannelChatSource::pins() {
  return fetchMessageList(QStringLiteral("/messages/pins"), channelQuery(), kMessagesKey);
}

QCoro::Task<QList<QJsonObject>> ChannelChatSource::search(QString query) {
  return fetchMessageList(QStringLiteral("/messages/search"), channelQuery({{QStringLiteral("q"), query}}),
                          kMessagesKey);
}

QCoro::Task<> ChannelChatSource::markRead() { return postIgnoringErrors(QStringLiteral("/channels/read"), channelBody()); }

QCoro::Task<bool> ChannelChatSource::markUnread(qint64 firstUnreadId) {
  QJsonObject body = channelBody();
  // The id of the first unread message itself goes out as "beforeId", with no subtraction on this
  // side.
  body.insert(QStringLiteral("beforeId"), firstUnreadId);
  return postExpectingOk(QStringLiteral("/channels/unread"), body);
}

QCoro::Task<QStringList> ChannelChatSource::typingList() { return fetchTyping(channelId_); }

QCoro::Task<> ChannelChatSource::sendTyping() { return postTyping(channelId_); }

QCoro::Task<bool> ChannelChatSource::createPoll(QString question, QStringList options, bool multi, bool anonymous) {
  QJsonObject body = channelBody();
  body.insert(QStringLiteral("question"), question);
  // The array keeps the options in the order given.
  body.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
  body.insert(QStringLiteral("multi"), multi);
  body.insert(QStringLiteral("anonymous"), anonymous);
  return postExpectingOk(QStringLiteral("/polls/create"), body);
}

bool ChannelChatSource::matches(const GwEvent& event) const {
  static const QStringList kTypes{QStringLiteral("MESSAGE_CREATE"), QStringLiteral("MESSAGE_UPDATE"),
                                  QStringLiteral("MESSAGE_DELETE"), QStringLiteral("REACTION_UPDATE")};
  // Both tests must hold: a MESSAGE_CREATE from another channel is refused, and so is an event of
  // this channel whose type is not listed.
  return event.c == channelId_ && kTypes.contains(event.t);
}

}  // namespace tavrune
