#include "core/chat_source/chat_requests.h"

#include "core/chat_source/chat_source.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/network/query_encoding.h"
#include "core/platform/idle_heap_trim.h"
#include "core/chat_source/chat_remote_data_source.h"

#include <memory>

namespace tavrune {

namespace {

// Read at every call: the container decides which client is current.
std::shared_ptr<ChatRemoteDataSource> net() { return appContainer().read(chatRemoteDataSourceProvider); }

// A page is parsed, folded into the list's compact records and its parse
// dropped; once the reader stops paging, what that left free goes back.
void afterPage() { IdleHeapTrim::instance().request(); }

}  // namespace

QCoro::Task<std::optional<ChatPage>> fetchChatPage(QString path, QUrlQuery query, bool withLastRead) {
  const auto source = net();
  const PostJsonResult reply = co_await source->getJson(path, query);
  if (reply.status != 200) co_return std::nullopt;
  afterPage();
  co_return chatPageFrom(reply.json, withLastRead);
}

QCoro::Task<QList<QJsonObject>> fetchMessageList(QString path, QUrlQuery query, QString key) {
  const auto source = net();
  const PostJsonResult reply = co_await source->getJson(path, query);
  if (reply.status != 200) co_return QList<QJsonObject>{};
  afterPage();
  co_return messageList(reply.json, key);
}

QCoro::Task<bool> postExpectingOk(QString path, QJsonObject body) {
  const auto source = net();
  co_return (co_await source->postStatus(path, body)) == 200;
}

QCoro::Task<> postIgnoringErrors(QString path, QJsonObject body) {
  try {
    const auto source = net();
    co_await source->postStatus(path, body);
  } catch (...) {
    // Read marks and typing pings are best effort; the next one repeats it.
  }
}

QCoro::Task<PostJsonResult> postMessage(QString path, QJsonObject body) {
  const auto source = net();
  co_return co_await source->postJson(path, body);
}

QCoro::Task<QStringList> fetchTyping(QString conversation) {
  try {
    const auto source = net();
    const QUrlQuery query = encodedQuery({{QStringLiteral("channel"), conversation}});
    const QString path = QStringLiteral("/presence/typing/list");
    const PostJsonResult reply = co_await source->getJson(path, query);
    if (reply.status != 200) co_return QStringList{};
    co_return typingNames(reply.json);
  } catch (...) {
    // A typing indicator that cannot be read shows nobody typing.
    co_return QStringList{};
  }
}

QCoro::Task<> postTyping(QString conversation) {
  return postIgnoringErrors(QStringLiteral("/presence/typing"), QJsonObject{{QStringLiteral("channel"), conversation}});
}

QJsonObject messageBody(QJsonObject target, const QString& text, const QString& nonce,
                        const ChatSendOptions& options, bool withSticker) {
  QJsonObject body = std::move(target);
  if (!text.isEmpty()) body.insert(QStringLiteral("text"), text);
  if (options.attachment) body.insert(QStringLiteral("attachment"), *options.attachment);
  if (withSticker && options.sticker) body.insert(QStringLiteral("sticker"), *options.sticker);
  if (options.replyTo) {
    const QJsonValue id = options.replyTo->value(QStringLiteral("id"));
    body.insert(QStringLiteral("replyTo"), id.isDouble() ? QJsonValue(json::numberInt(id)) : QJsonValue(QJsonValue::Null));
  }
  body.insert(QStringLiteral("nonce"), nonce);
  return body;
}

}  // namespace tavrune
