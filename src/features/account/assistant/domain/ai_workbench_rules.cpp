#include "features/account/assistant/domain/ai_workbench_rules.h"

namespace tavrune {

QString aiErrorKey(const QString& errorCode) {
  if (errorCode == QLatin1String("no_key")) return QStringLiteral("ai_err_nokey");
  if (errorCode == QLatin1String("key_invalid")) return QStringLiteral("ai_err_invalid");
  if (errorCode == QLatin1String("quota")) return QStringLiteral("ai_err_quota");
  if (errorCode == QLatin1String("rate_limited")) return QStringLiteral("ai_err_rate");
  return QStringLiteral("ai_err_generic");
}

QString aiErrorCode(int status, const QJsonObject& body) {
  if (status == 0) return QString();
  const QJsonValue error = body.value(QLatin1StringView("error"));
  return error.isString() ? error.toString() : QString();
}

bool aiSucceeded(int status) { return status >= 200 && status < 300; }

QString aiProviderName(const QString& provider) {
  return provider == QLatin1String("anthropic") ? QStringLiteral("Anthropic") : QStringLiteral("OpenAI");
}

QJsonObject aiToolBody(const QString& kind, const QString& text, const QString& second) {
  const QString extra = second.trimmed();
  if (kind == QLatin1String("translate")) {
    return QJsonObject{{QStringLiteral("text"), text},
                       {QStringLiteral("to"), extra.isEmpty() ? QStringLiteral("English") : extra}};
  }
  if (kind == QLatin1String("coach")) {
    return QJsonObject{{QStringLiteral("game"), extra.isEmpty() ? QStringLiteral("chess") : extra},
                       {QStringLiteral("transcript"), text}};
  }
  return QJsonObject{{QStringLiteral("text"), text}};
}

QJsonArray AiChatHistory::sent() const {
  QJsonArray out;
  for (const Turn& turn : turns_) {
    out.append(QJsonObject{{QStringLiteral("role"), turn.role}, {QStringLiteral("content"), turn.content}});
  }
  return out;
}

}  // namespace tavrune
