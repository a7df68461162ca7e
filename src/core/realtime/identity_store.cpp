/*
 * Holds the latest identity values per user in parallel hashes that share one lower-cased key.
 * Loaded lists write through seed(), local edits through update() and setActivityLocal(), and
 * gateway events through onEvent() once start() has subscribed. Event changes are announced
 * together by scheduleNotify(), while seed() and clear() announce nothing. Presence events are
 * numbered with events_, which lets seed() recognise a status that is older than the one already
 * stored.
 */
#include "core/realtime/identity_store.h"

#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"

#include <array>

namespace tavrune {

namespace {

// Reads and writes must both use this form, or "Anna" and "anna" would become two users.
QString key(const QString& username) { return username.toLower(); }

QString lookup(const QHash<QString, QString>& map, const QString& username, const QString& fallback) {
  const auto it = map.constFind(key(username));
  // The fallback serves only users without an entry; a stored empty text is returned as it is.
  return it == map.constEnd() ? fallback : *it;
}

QString payloadText(const GwEvent& event, const char* name) {
  return json::text(event.d.value(QLatin1String(name)));
}

}  // namespace

IdentityStore::IdentityStore(GatewayClient* gateway, QObject* parent) : QObject(parent), gateway_(gateway) {}

IdentityStore& IdentityStore::instance() {
  // Never deleted, so references to it stay valid until the process ends.
  static auto* store = new IdentityStore();
  return *store;
}

void IdentityStore::start() {
  if (subscription_) return;
  // The guarded pointer is also null when the given gateway has been destroyed; the process client
  // is used then.
  GatewayClient* gateway = gateway_ ? gateway_.data() : &GatewayClient::instance();
  subscription_ = connect(gateway, &GatewayClient::event, this, &IdentityStore::onEvent);
}

void IdentityStore::seed(const QString& username, const std::optional<QString>& avatar,
                         const std::optional<QString>& colour, const std::optional<QString>& nickname,
                         const std::optional<QString>& status, std::optional<quint64> sentAt) {
  if (username.isEmpty()) return;
  const QString k = key(username);
  if (avatar) avatar_.insert(k, *avatar);
  if (colour) colour_.insert(k, *colour);
  if (nickname) nickname_.insert(k, *nickname);
  // With sentAt 7, a presence event that arrived later is numbered 8 or more, so the seeded status
  // is skipped. An event numbered 7 was already counted when the read was sent, so the seeded
  // status wins. A user without presence events counts as 0, which is never newer.
  const bool newerEvent = sentAt && presenceAt_.value(k, 0) > *sentAt;
  if (status && !newerEvent) status_.insert(k, *status);
}

void IdentityStore::update(const QString& username, const std::optional<QString>& avatar,
                           const std::optional<QString>& colour) {
  if (username.isEmpty()) return;
  const QString k = key(username);
  if (avatar) avatar_.insert(k, *avatar);
  if (colour) colour_.insert(k, *colour);
  // Sent even when the values are the same as before.
  Q_EMIT changed();
}

void IdentityStore::setActivityLocal(const QString& username, const QString& activity) {
  if (username.isEmpty()) return;
  const QString k = key(username);
  // An unknown user reads as empty, so setting an empty activity for one stores nothing and sends
  // no signal.
  if (activity_.value(k) == activity) return;
  activity_.insert(k, activity);
  Q_EMIT changed();
}

// events_ keeps its count, so marks taken earlier still compare correctly with later events.
void IdentityStore::clear() {
  avatar_.clear();
  colour_.clear();
  nickname_.clear();
  status_.clear();
  activity_.clear();
  activityType_.clear();
  presenceAt_.clear();
}

// A stored nickname goes before the fallback even when it is empty, and an empty result gives the
// user name. With "" stored and "Bob" as fallback, "anna" is shown as "anna".
QString IdentityStore::displayName(const QString& username, const std::optional<QString>& fallbackNick) const {
  const auto it = nickname_.constFind(key(username));
  const QString nick = it != nickname_.constEnd() ? *it : fallbackNick.value_or(QString());
  return nick.isEmpty() ? username : nick;
}

QString IdentityStore::colourFor(const QString& username, const QString& fallback) const {
  return lookup(colour_, username, fallback);
}

QString IdentityStore::statusFor(const QString& username, const QString& fallback) const {
  return lookup(status_, username, fallback);
}

QString IdentityStore::avatarFor(const QString& username, const QString& fallback) const {
  return lookup(avatar_, username, fallback);
}

QString IdentityStore::activityFor(const QString& username) const { return lookup(activity_, username, {}); }

QString IdentityStore::activityTypeFor(const QString& username) const {
  return lookup(activityType_, username, {});
}

void IdentityStore::onEvent(const GwEvent& event) {
  if (event.t == QLatin1String("USERNAME_CHANGE")) {
    const QString from = key(payloadText(event, "old"));
    const QString to = key(payloadText(event, "new"));
    // Names that differ only in case have the same key, so there is nothing to move.
    if (from.isEmpty() || to.isEmpty() || from == to) return;
    renameUser(from, to);
  } else if (event.t == QLatin1String("MEMBER_UPDATE")) {
    const QString user = key(payloadText(event, "username"));
    if (user.isEmpty()) return;
    nickname_.insert(user, payloadText(event, "nickname"));
  } else if (event.t == QLatin1String("PRESENCE_UPDATE")) {
    const QString user = key(payloadText(event, "user"));
    if (user.isEmpty()) return;
    // Counted before it is stored, so the first event gets 1 and stays above the default 0 used in
    // seed().
    presenceAt_.insert(user, ++events_);
    status_.insert(user, payloadText(event, "status"));
    activity_.insert(user, payloadText(event, "activity"));
    activityType_.insert(user, payloadText(event, "activityType"));
  } else if (event.t == QLatin1String("USER_UPDATE")) {
    const QString user = key(payloadText(event, "user"));
    if (user.isEmpty()) return;
    avatar_.insert(user, payloadText(event, "avatar"));
    colour_.insert(user, payloadText(event, "color"));
  } else {
    // Other event types change nothing here and must not wake the views.
    return;
  }
  scheduleNotify();
}

// Moves each value to the new key and overwrites what was there. Where the old name has no entry,
// the new name keeps its own.
void IdentityStore::renameUser(const QString& from, const QString& to) {
  const std::array maps{&avatar_, &colour_, &nickname_, &status_, &activity_, &activityType_};
  for (QHash<QString, QString>* map : maps) {
    const auto it = map->constFind(from);
    if (it == map->constEnd()) continue;
    // Copied first, because erasing invalidates the iterator.
    const QString value = *it;
    map->erase(it);
    map->insert(to, value);
  }
  // The event number moves along with the status; without it, an older read could overwrite the
  // status under the new name.
  if (const auto at = presenceAt_.constFind(from); at != presenceAt_.constEnd()) {
    const quint64 mark = *at;
    presenceAt_.erase(at);
    presenceAt_.insert(to, mark);
  }
}

void IdentityStore::scheduleNotify() {
  // A burst of events in one pass of the event loop gives a single changed().
  if (notifyScheduled_) return;
  notifyScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before the signal, so a change made by a listener can schedule another one.
        notifyScheduled_ = false;
        Q_EMIT changed();
      },
      Qt::QueuedConnection);
}

}  // namespace tavrune
