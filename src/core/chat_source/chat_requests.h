#pragma once

#include "core/chat_source/chat_page.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

struct ChatSendOptions;

// The request shapes the three chat sources share. Each takes its inputs by
// value, so a source destroyed during the wait leaves nothing dangling.

// GET of a first page: none unless the status is exactly 200.
QCoro::Task<std::optional<ChatPage>> fetchChatPage(QString path, QUrlQuery query, bool withLastRead);
// GET of the message list under `key`: empty unless the status is exactly 200.
QCoro::Task<QList<QJsonObject>> fetchMessageList(QString path, QUrlQuery query, QString key);
// Status POST: true only for exactly 200.
QCoro::Task<bool> postExpectingOk(QString path, QJsonObject body);
// Status POST whose outcome nobody waits for: every error is swallowed.
QCoro::Task<> postIgnoringErrors(QString path, QJsonObject body);
// Sends a message through the JSON POST and hands back the reply pair.
QCoro::Task<PostJsonResult> postMessage(QString path, QJsonObject body);
// GET "/presence/typing/list" for the conversation; empty on any failure.
QCoro::Task<QStringList> fetchTyping(QString conversation);
// POST "/presence/typing" for the conversation; every error is swallowed.
QCoro::Task<> postTyping(QString conversation);

// The body of a sent message: `target` plus "text" (only when not empty),
// "attachment" and, with `withSticker`, "sticker" (when given), "replyTo" (the
// replied message's "id" as an integer, or null without one) and "nonce".
QJsonObject messageBody(QJsonObject target, const QString& text, const QString& nonce,
                        const ChatSendOptions& options, bool withSticker);

}  // namespace tavrune
