/*
 * Decides how loud a channel, guild, group or direct message may be, from levels and timed mutes
 * stored under "kind:id" keys. scopeLevel() answers for one scope, and the effective functions
 * walk from the narrow scope to the wider ones until one answers. loadNotifPrefs() replaces the
 * whole state from JSON, while applyNotifPref() changes a single scope in memory; neither saves
 * anything here.
 */
#include "core/app_kernel/app_settings.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

namespace tavrune {

namespace {

const QString kAll = QStringLiteral("all");
const QString kNothing = QStringLiteral("nothing");

// Anything but a valid, non-empty ISO date text means there is no timed mute. The conversion to
// local time keeps the same instant.
std::optional<QDateTime> parseMuteEnd(const QJsonValue& v) {
  if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
  const QDateTime at = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
  if (!at.isValid()) return std::nullopt;
  return at.toLocalTime();
}

}  // namespace

QString AppSettings::scopeKey(const QString& kind, const QString& id) { return kind + QLatin1Char(':') + id; }

bool AppSettings::muteActive(const QString& key) {
  // No timer: every query compares with now, so a mute ends the moment it passes.
  auto it = notifMutedUntil.constFind(key);
  return it != notifMutedUntil.constEnd() && *it > Clock::instance().now();
}

// A running mute hides the stored level without overwriting it, so the old level applies again
// once the mute ends. No value means the scope has no opinion, which is what lets callers ask the
// next wider one.
std::optional<QString> AppSettings::scopeLevel(const QString& kind, const QString& id) {
  const QString key = scopeKey(kind, id);
  if (muteActive(key)) return kNothing;
  auto it = notifLevels.constFind(key);
  if (it == notifLevels.constEnd()) return std::nullopt;
  return *it;
}

// The first scope with an answer wins, even over a stricter wider one: a channel set to "all"
// stays audible in a guild set to "nothing". With no guild id the lookup goes from the channel
// straight to the global level.
QString AppSettings::effectiveChannelLevel(const QString& channelId, const QString& guildId) {
  std::optional<QString> level = scopeLevel(QStringLiteral("channel"), channelId);
  if (!level && !guildId.isEmpty()) level = scopeLevel(QStringLiteral("guild"), guildId);
  if (!level) level = scopeLevel(QStringLiteral("global"), QString());
  return level.value_or(kAll);
}

QString AppSettings::effectiveGuildLevel(const QString& guildId) {
  std::optional<QString> level = scopeLevel(QStringLiteral("guild"), guildId);
  if (!level) level = scopeLevel(QStringLiteral("global"), QString());
  return level.value_or(kAll);
}

// Reads the stored level directly, so a timed mute on the global scope does not show here,
// although the effective functions do honour it.
QString AppSettings::globalNotifLevel() { return notifLevels.value(scopeKey(QStringLiteral("global"), {}), kAll); }

bool AppSettings::isChannelMuted(const QString& channelId, const QString& guildId) {
  return effectiveChannelLevel(channelId, guildId) == kNothing;
}

bool AppSettings::isGuildMuted(const QString& guildId) { return effectiveGuildLevel(guildId) == kNothing; }

// Groups and direct messages do not fall back to the global level; a scope without an entry
// compares unequal to "nothing" and is not muted.
bool AppSettings::isGroupMuted(const QString& groupId) {
  return scopeLevel(QStringLiteral("group"), groupId) == kNothing;
}

bool AppSettings::isDmMuted(const QString& username) {
  // The lookup is in lower case, so it finds only entries whose id was stored in lower case.
  return scopeLevel(QStringLiteral("dm"), username.toLower()) == kNothing;
}

void AppSettings::applyNotifPref(const QString& kind, const QString& id, const QString& level,
                                 const NotifPrefChange& change) {
  const QString key = scopeKey(kind, id);
  notifLevels.insert(key, level);
  // clearMute wins if an end time is given as well. With neither, a mute already running stays,
  // even though the level above has changed.
  if (change.clearMute) {
    notifMutedUntil.remove(key);
  } else if (change.mutedUntil) {
    notifMutedUntil.insert(key, *change.mutedUntil);
  }
  // Unset leaves the flag as it is; only an explicit true or false changes it.
  if (change.suppressEveryone) {
    if (*change.suppressEveryone) {
      notifSuppressEveryone.insert(key);
    } else {
      notifSuppressEveryone.remove(key);
    }
  }
}

void AppSettings::loadNotifPrefs(const QJsonObject& prefs) {
  // Cleared first, so scopes absent from the new data fall back to their defaults. The migration
  // list is left alone.
  notifLevels.clear();
  notifMutedUntil.clear();
  notifSuppressEveryone.clear();
  notifKeywords.clear();
  for (const QJsonObject& entry : json::objects(prefs.value(QStringLiteral("prefs")))) {
    const QString kind = json::text(entry.value(QStringLiteral("scopeType")));
    if (kind.isEmpty()) continue;
    const QString key = scopeKey(kind, json::text(entry.value(QStringLiteral("scopeId"))));
    const QJsonValue level = entry.value(QStringLiteral("level"));
    // A missing or null level counts as "all".
    notifLevels.insert(key, level.isUndefined() || level.isNull() ? kAll : json::text(level));
    if (auto until = parseMuteEnd(entry.value(QStringLiteral("mutedUntil")))) notifMutedUntil.insert(key, *until);
    if (json::isTrue(entry.value(QStringLiteral("suppressEveryone")))) notifSuppressEveryone.insert(key);
  }
  for (const QJsonValue& keyword : json::array(prefs.value(QStringLiteral("keywords")))) {
    notifKeywords.append(json::text(keyword));
  }
}

}  // namespace tavrune
