/*
 * Saves one voice channel as compact JSON text under a single preference key and rebuilds it from
 * such text. store() encodes by itself, while stored() hands back the raw text, which the caller
 * passes to decode(). A new store() replaces the earlier channel.
 */
#include "core/voice_session/active_voice.h"

#include "core/app_kernel/prefs.h"
#include "core/json/json_read.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tavrune {

namespace {
const QString kKey = QStringLiteral("activeVoice");
}  // namespace

QString ActiveVoice::encode() const {
  // The key names must match those read in decode().
  const QJsonObject o{{"channelId", channelId},       {"channelName", channelName},
                      {"guildName", guildName},       {"isStage", isStage},
                      {"afkChannelId", afkChannelId}, {"afkTimeoutMin", afkTimeoutMin}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<ActiveVoice> ActiveVoice::decode(const QString& text) {
  const auto o = json::parseObject(text.toUtf8());
  // Only this check rejects a text; the single fields below cannot make decoding fail.
  if (!o) return std::nullopt;
  ActiveVoice v;
  v.channelId = json::text(o->value(QLatin1String("channelId")));
  v.channelName = json::text(o->value(QLatin1String("channelName")));
  v.guildName = json::text(o->value(QLatin1String("guildName")));
  v.isStage = json::isTrue(o->value(QLatin1String("isStage")));
  v.afkChannelId = json::text(o->value(QLatin1String("afkChannelId")));
  // Without a usable number the time-out falls back to 5 minutes.
  v.afkTimeoutMin = static_cast<int>(json::intOr(o->value(QLatin1String("afkTimeoutMin")), kDefaultAfkTimeoutMin));
  return v;
}

std::optional<QString> ActiveVoice::stored() { return Prefs::getString(kKey); }

void ActiveVoice::store(const ActiveVoice& value) { Prefs::setString(kKey, value.encode()); }

void ActiveVoice::remove() { Prefs::remove(kKey); }

}  // namespace tavrune
