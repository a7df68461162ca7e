/*
 * Reads the assistant's state from a service reply and maps the service's error codes to localised
 * messages.
 */
#include "features/chat/assistant/domain/entities/channel_assistant.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

#include <QHash>

namespace tavrune {

// Each field is read by itself, so an absent key does not stop the others from being read.
ChannelAssistant ChannelAssistant::fromJson(const QJsonObject& json) {
  ChannelAssistant a;
  a.active = json::isTrue(json.value(QLatin1StringView("active")));
  a.mode = json::text(json.value(QLatin1StringView("mode")));
  a.scope = json::text(json.value(QLatin1StringView("scope")));
  a.speech = json::isTrue(json.value(QLatin1StringView("speech")));
  a.addedBy = json::text(json.value(QLatin1StringView("addedBy")));
  return a;
}

// The lookup is exact, including case and punctuation, which is why the full sentence about too
// many requests is a key beside "rate_limited". Text outside the table, such as the data source's
// own "request failed" or an empty string, gives "ai_err_generic". The table is built once, on the
// first call.
QString aiaErrorKey(const QString& code) {
  static const QHash<QString, QString> keys{
      {QStringLiteral("no_key"), QStringLiteral("aia_err_nokey")},
      {QStringLiteral("already_active"), QStringLiteral("aia_err_exists")},
      {QStringLiteral("not_active"), QStringLiteral("aia_err_gone")},
      {QStringLiteral("scope_restricted"), QStringLiteral("aia_err_scope")},
      {QStringLiteral("owner_key_missing"), QStringLiteral("aia_err_owner_key")},
      {QStringLiteral("voice_needs_openai"), QStringLiteral("aia_err_voice_openai")},
      {QStringLiteral("voice_unavailable"), QStringLiteral("aia_err_voice_unavailable")},
      {QStringLiteral("key_invalid"), QStringLiteral("ai_err_invalid")},
      {QStringLiteral("quota"), QStringLiteral("ai_err_quota")},
      {QStringLiteral("rate_limited"), QStringLiteral("ai_err_rate")},
      {QStringLiteral("too many requests, slow down"), QStringLiteral("ai_err_rate")},
  };
  return keys.value(code, QStringLiteral("ai_err_generic"));
}

// For example, "quota" becomes the key "ai_err_quota", whose text is then looked up.
QString aiaErrorText(const QString& code) { return L10n::t(aiaErrorKey(code)); }

}  // namespace tavrune
