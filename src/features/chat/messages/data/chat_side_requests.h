#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The chat page's calls beyond its chat source: the channel assistant,
// catch-up and translation (bot interactions go through DevelopersController).
// Each is the whole request; none throws.

// GET "/ai/assistant/status"; the reply map for 200, else none.
QCoro::Task<std::optional<QJsonObject>> fetchAssistantStatus(QString channelId);
// POST "/ai/assistant/ask"; none on success, else the error code ("error" without one).
QCoro::Task<std::optional<QString>> askAssistant(QString channelId, QString question);
// POST "/ai/assistant/summon"; "scope" only when not empty, "speech" only when
// true. None on success, else the error code ("error" without one).
QCoro::Task<std::optional<QString>> summonAssistant(QString channelId, QString scope, bool speech);
// POST "/ai/assistant/dismiss"; as summonAssistant.
QCoro::Task<std::optional<QString>> dismissAssistant(QString channelId);
// GET "/ai/key": the user's AI provider ("openai", ...), "" when unknown or on failure.
QCoro::Task<QString> fetchAiProvider();

// One unread message handed to the catch-up summary.
struct CatchUpTurn {
  QString text;
  QString user;
};
// What the summary call gave: on failure `error` holds the service's error
// code (or the transport's message, or "request failed") and the rest is empty.
struct CatchUpReply {
  bool ok = false;
  int redacted = 0;  // turns the service kept out of the summary
  QString summary;
  QString error;
};
// POST "/ai/catchup" {"turns": [{"u", "t"}, ...]} in the given order.
QCoro::Task<CatchUpReply> requestCatchUp(QList<CatchUpTurn> turns);

// What a translation request came back with: the text, or the key of why not.
struct TranslationReply {
  QString text;
  QString errorKey;  // "" on success, "tr_unavailable" or "tr_failed"
};
// The outcome of a reply to POST "/translate" (status 0: no reply at all).
TranslationReply translationOutcome(int status, const QJsonObject& body);
// POST "/translate" {"text", "to"} through the shared client.
QCoro::Task<TranslationReply> requestTranslation(QString text, QString to);

}  // namespace tavrune
