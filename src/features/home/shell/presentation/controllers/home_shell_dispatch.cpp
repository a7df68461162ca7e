/*
 * Routes gateway events into the frame's state and outward requests. An event first gets its
 * chance at a desktop notice, then runs through a chain of type checks in which a matching branch
 * returns; what no branch claims goes on to the tail, which handles member changes and schedules
 * reloads. Handlers either change fields and call update(), emit a signal for the views, or call a
 * port, which may be empty and is then skipped. Loads are coroutines started without waiting for
 * them, so their results arrive after the handler has returned. Bursts that call for the same
 * reload share one single-shot timer.
 */
#include "features/home/shell/presentation/controllers/home_shell_controller.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/realtime/identity_store.h"
#include "core/sound/soundboard_fx.h"
#include "core/time/clock.h"

#include <QSet>

namespace tavrune {

namespace {

QString dispatchText(const GwEvent& e, const char* key) { return json::text(e.d.value(QLatin1String(key))); }

// Event types after which the guild list is loaded again. "__ready" is among them, so a fresh
// gateway session also refreshes the list. Adding a type here has an effect only if handleEvent
// and dispatchTail do not return before the lookup.
const QSet<QString>& guildReloadTypes() {
  static const QSet<QString> types{QStringLiteral("MESSAGE_CREATE"), QStringLiteral("GUILD_UPDATE"),
                                   QStringLiteral("GUILD_REMOVED"),  QStringLiteral("CHANNEL_READ"),
                                   QStringLiteral("GUILD_READ"),     QStringLiteral("VOICE_UPDATE"),
                                   QStringLiteral("CHANNEL_STATUS"), QStringLiteral("__ready")};
  return types;
}

}  // namespace

void HomeShellController::handleEvent(const GwEvent& e) {
  // Must stay ahead of the chain: most branches return, so a later call would miss their events.
  maybeDesktopNotify(e);
  const QString& t = e.t;
  if (t == QLatin1String("__auth_failed")) {
    // Code 4002 selects the signed_out_by_server text; another code gives signed_out_token. Both
    // end in the same sign-out.
    const bool byServer = json::toInt(e.d.value(QStringLiteral("code"))) == 4002;
    Q_EMIT snackRequested(L10n::t(byServer ? QStringLiteral("signed_out_by_server") : QStringLiteral("signed_out_token")),
                          8000);
    if (deps_.ports.signOut) deps_.ports.signOut();
    return;
  }
  if (t == QLatin1String("PREMIUM_UPDATE")) {
    loadMe();
    return;
  }
  if (t == QLatin1String("SOUNDBOARD")) {
    QString channel = dispatchText(e, "channel");
    // The event's own channel field is the fallback only when the payload has no "channel" key; a
    // key that is present wins even if its text is empty.
    if (!e.d.contains(QStringLiteral("channel"))) channel = e.c;
    const QString url = SoundboardFx::clipUrl(dispatchText(e, "url"));
    const QString voice = deps_.ports.voiceChannelId ? deps_.ports.voiceChannelId() : QString();
    if (url.isEmpty() || channel != voice) return;
    // The sender played its own clip when it asked for it.
    if (dispatchText(e, "user").compare(username_, Qt::CaseInsensitive) == 0 && !username_.isEmpty()) return;
    if (deps_.ports.playSoundboard) deps_.ports.playSoundboard(url);
    return;
  }
  if (t == QLatin1String("NOTIFICATION")) {
    const QJsonValue id = e.d.value(QStringLiteral("id"));
    if (id.isDouble()) {
      const qint64 n = json::numberInt(id);
      // Drops an immediate repeat only: ids 7, 7, 8 raise the count by two. A notification without
      // a numeric id is counted each time.
      if (n == lastNotifId_) return;
      lastNotifId_ = n;
    }
    ++notifCount_;
    update();
    return;
  }
  if (t == QLatin1String("GAME_INVITE")) {
    Q_EMIT gameInviteRequested(e.d);
    return;
  }
  if (t == QLatin1String("VOICE_VOTE")) {
    const bool inMatch = deps_.ports.voiceInMatch && deps_.ports.voiceInMatch();
    if (!inMatch || voteSheetOpen_) return;
    const qint64 deadline = json::toInt(e.d.value(QStringLiteral("deadline")));
    // A vote whose deadline has been reached opens nothing. The flag is set before the signal so
    // that further votes are ignored until voteSheetClosed() clears it.
    if (Clock::instance().nowMs() < deadline) {
      voteSheetOpen_ = true;
      Q_EMIT voteSheetRequested();
    }
    return;
  }
  if (t == QLatin1String("GAME_INVITE_DECLINE") || t == QLatin1String("PARTY_INVITE_DECLINE")) {
    const QString user = dispatchText(e, "user");
    if (!user.isEmpty()) Q_EMIT snackRequested(user + QLatin1Char(' ') + L10n::t(QStringLiteral("gi_declined")), 4000);
    return;
  }
  if (t == QLatin1String("PARTY_INVITE")) {
    Q_EMIT partyInviteRequested(e.d);
    return;
  }
  if (t == QLatin1String("PARTY_UPDATE")) {
    if (deps_.ports.partyUpdate) deps_.ports.partyUpdate(e.d, username_);
    return;
  }
  if (t == QLatin1String("PARTY_DISBANDED")) {
    if (deps_.ports.clearParty) deps_.ports.clearParty();
    return;
  }
  if (t == QLatin1String("PARTY_MATCH") || t == QLatin1String("TOURNAMENT_MATCH")) {
    Q_EMIT partyMatchRequested(e.d);
    return;
  }
  if (t == QLatin1String("RDUEL_UPDATE")) {
    if (deps_.ports.storeDuelEvent) deps_.ports.storeDuelEvent(e.d);
    return;
  }
  if (t == QLatin1String("FRIEND_LIVE")) {
    const QString streamer = dispatchText(e, "streamer");
    if (!streamer.isEmpty()) {
      Q_EMIT snackRequested(QStringLiteral("🔴 ") + streamer + QLatin1Char(' ') + L10n::t(QStringLiteral("friend_live")),
                            4000);
    }
    return;
  }
  if (t == QLatin1String("GIFT_CODE_READY")) {
    const QString code = dispatchText(e, "code");
    if (!code.isEmpty()) Q_EMIT giftCodeRequested(code, static_cast<int>(json::toInt(e.d.value(QStringLiteral("days")))));
    return;
  }
  if (t == QLatin1String("FRIEND_UPDATE")) {
    if (deps_.ports.refreshFriends) deps_.ports.refreshFriends();
    return;
  }
  if (t == QLatin1String("NOTIFICATION_READ")) {
    // lastNotifId_ is kept, so a repeat of the last counted id stays uncounted after the reset
    // too.
    notifCount_ = 0;
    update();
    return;
  }
  if (t == QLatin1String("NOTIF_PREF")) {
    applyNotifPrefEvent(e.d);
    return;
  }
  dispatchTail(e);
}

// The checks here are not exclusive: "__ready" runs its loads at once and then also restarts all
// three debounce timers. The member branches return early and so never reach the timers.
void HomeShellController::dispatchTail(const GwEvent& e) {
  const QString& t = e.t;
  const bool ready = t == QLatin1String("__ready");
  if (ready) {
    loadNotifs();
    loadMe();
    ping();
    if (deps_.ports.checkForUpdate) deps_.ports.checkForUpdate();
  }
  if (t == QLatin1String("USERNAME_CHANGE")) {
    if (const std::optional<Guild> guild = currentGuild()) loadMembers(guild->id());
  }
  if (t == QLatin1String("GUILD_MEMBER_ADD")) {
    const std::optional<Guild> guild = currentGuild();
    const QJsonValue member = e.d.value(QStringLiteral("member"));
    if (!guild || dispatchText(e, "guild") != guild->id() || !member.isObject()) return;
    const QJsonObject m = member.toObject();
    const QString name = json::text(m.value(QStringLiteral("username")));
    if (name.isEmpty()) return;
    if (deps_.identity) seedIdentityFromMember(*deps_.identity, m);
    QList<QJsonObject> next;
    // Drops an entry with the same name, ignoring case, before appending the new one. If "Ann" is
    // listed and "ann" arrives, the list ends with the new map alone rather than holding both.
    for (const QJsonObject& old : members_) {
      if (json::text(old.value(QStringLiteral("username"))).toLower() != name.toLower()) next.append(old);
    }
    next.append(m);
    members_ = next;
    update();
    return;
  }
  if (t == QLatin1String("GUILD_MEMBER_REMOVE")) {
    const std::optional<Guild> guild = currentGuild();
    if (!guild || dispatchText(e, "guild") != guild->id()) return;
    const QString name = dispatchText(e, "username").toLower();
    if (name.isEmpty()) return;
    QList<QJsonObject> next;
    for (const QJsonObject& old : members_) {
      if (json::text(old.value(QStringLiteral("username"))).toLower() != name) next.append(old);
    }
    members_ = next;
    update();
    return;
  }
  if (ready || t == QLatin1String("DM_CREATE") || t == QLatin1String("DM_UPDATE") || t == QLatin1String("DM_READ")) {
    restart(debounce(dmDebounce_, &HomeShellController::fireDmReload));
  }
  if (ready || t == QLatin1String("GROUP_CREATE") || t == QLatin1String("GROUP_UPDATE") ||
      t == QLatin1String("GROUP_READ")) {
    restart(debounce(groupDebounce_, &HomeShellController::fireGroupReload));
  }
  if (guildReloadTypes().contains(t)) restart(debounce(reloadDebounce_, &HomeShellController::fireReload));
}

// Creates the timer on first use and stores it in the caller's slot. The handler is connected only
// then, so a slot must be passed with the same handler every time; connecting on each call would
// make one timeout fire several reloads.
Timer* HomeShellController::debounce(Timer*& slot, void (HomeShellController::*onFire)()) {
  if (!slot) {
    slot = Clock::instance().createTimer(this);
    slot->setSingleShot(true);
    connect(slot, &Timer::timeout, this, onFire);
  }
  return slot;
}

// Each call starts the 300 ms wait afresh. Events at 0, 200 and 400 ms lead to a single reload at
// about 700 ms.
void HomeShellController::restart(Timer* timer) {
  timer->stop();
  timer->start(kReloadDebounceMs);
}

// These wrappers give the timers a void member function to call; the task each load returns is
// dropped, and the load carries on by itself.
void HomeShellController::fireReload() { load(); }
void HomeShellController::fireDmReload() { loadDmInbox(); }
void HomeShellController::fireGroupReload() { loadGroupInbox(); }

void HomeShellController::applyNotifPrefEvent(const QJsonObject& d) {
  const QString scopeType = json::text(d.value(QStringLiteral("scopeType")));
  const QString scopeId = json::text(d.value(QStringLiteral("scopeId")));
  if (scopeType.isEmpty()) return;
  NotifPrefChange change;
  const QJsonValue mutedUntil = d.value(QStringLiteral("mutedUntil"));
  // Three outcomes: an empty string clears the mute, a valid ISO date sets it in local time, and a
  // non-string or unreadable date leaves both mute fields of the change untouched.
  if (mutedUntil.isString()) {
    const QString s = mutedUntil.toString();
    if (s.isEmpty()) {
      change.clearMute = true;
    } else {
      const QDateTime when = QDateTime::fromString(s, Qt::ISODateWithMs);
      if (when.isValid()) change.mutedUntil = when.toLocalTime();
    }
  }
  // An event without a level counts as "all", so it overwrites a narrower level stored for that
  // scope.
  const QString level =
      d.contains(QStringLiteral("level")) ? json::text(d.value(QStringLiteral("level"))) : QStringLiteral("all");
  change.suppressEveryone = json::isTrue(d.value(QStringLiteral("suppressEveryone")));
  AppSettings::applyNotifPref(scopeType, scopeId, level, change);
  update();
}

}  // namespace tavrune
