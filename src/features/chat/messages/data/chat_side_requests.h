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

// The chat page's calls beyond its chat source: the user's AI provider and
// translation (the channel assistant and catch-up go through the assistant's
// source and controller, bot interactions through DevelopersController).
// Each is the whole request; none throws.

// GET "/ai/key": the user's AI provider ("openai", ...), "" when unknown or on failure.
QCoro::Task<QString> fetchAiProvider();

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
