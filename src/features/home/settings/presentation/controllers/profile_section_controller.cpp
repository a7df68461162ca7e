/*
 * Reads a profile into editable fields and sends them back as one whole body. load() must succeed
 * first, because it sets the flag that save() and the avatar and banner setters test. Saves run
 * one at a time: a request during a running save only marks another round, which builds its body
 * afresh. Linked accounts take a separate path, where the service's answer replaces the list at
 * once and no profile save is needed.
 */
#include "features/home/settings/presentation/controllers/profile_section_controller.h"

#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/realtime/identity_store.h"
#include "features/account/account/account_providers.h"
#include "features/account/account/presentation/controllers/account_controller.h"
#include "features/social/connections/connections_providers.h"
#include "features/social/connections/presentation/controllers/connections_controller.h"
#include "features/social/profile/presentation/controllers/profile_notifier.h"
#include "features/social/profile/profile_providers.h"

#include <QJsonObject>
#include <QPointer>

namespace tavrune {

namespace {

// Empty text counts as "not set" in the fields; profileBody() turns it back into an empty string
// for the service.
std::optional<QString> noneWhenEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

ProfileSectionController::ProfileSectionController(ProviderContainer& container, std::optional<QString> token,
                                                   std::optional<QString> username, QObject* parent)
    : QObject(parent), container_(container), token_(std::move(token)), username_(std::move(username)) {}

QCoro::Task<> ProfileSectionController::load() {
  // Also guards the dereference of username_ below.
  if (!available()) co_return;
  QPointer<ProfileSectionController> self(this);
  const auto& provider = profileProvider(*username_);
  // A fresh read, not what another view cached.
  container_.invalidate(provider);
  std::shared_ptr<ProfileNotifier> notifier = container_.read(provider);
  try {
    const Profile p = co_await notifier->future();
    if (!self) co_return;
    avatarColor = noneWhenEmpty(p.avatarColor);
    avatarUrl = noneWhenEmpty(p.avatarUrl);
    bannerUrl = noneWhenEmpty(p.bannerUrl);
    statusText = p.statusText;
    bio = p.bio;
    pronouns = p.pronouns;
    linked = p.connections;
    // Set only after the fields are filled, so a save cannot pass its guard with a half-read
    // profile.
    loaded_ = true;
    Q_EMIT changed();
  } catch (...) {
    // The fields stay empty and saving stays off until a reload succeeds.
  }
}

// Trims only what is sent; the fields keep the text as typed. Unset values go out as empty
// strings, so the body has the same six keys each time.
QJsonObject ProfileSectionController::profileBody() const {
  QJsonObject body;
  body.insert(QStringLiteral("avatarColor"), avatarColor.value_or(QString()));
  body.insert(QStringLiteral("avatarUrl"), avatarUrl.value_or(QString()));
  body.insert(QStringLiteral("bannerUrl"), bannerUrl.value_or(QString()));
  body.insert(QStringLiteral("statusText"), statusText.trimmed());
  body.insert(QStringLiteral("bio"), bio.trimmed());
  body.insert(QStringLiteral("pronouns"), pronouns.trimmed());
  return body;
}

QCoro::Task<bool> ProfileSectionController::save() {
  if (!loaded_) co_return false;
  if (saving_) {
    // Answers true at once, before the extra round has run. Its outcome reaches the page through
    // message().
    saveAgain_ = true;
    co_return true;
  }
  QPointer<ProfileSectionController> self(this);
  saving_ = true;
  Q_EMIT changed();
  std::shared_ptr<AccountController> account = container_.read(accountControllerProvider);
  bool ok = false;
  do {
    // Cleared before the body is built, so a request that arrives during the wait sets it again.
    // If a new avatar comes in while the first round waits, the flag turns true and a second round
    // sends the new path.
    saveAgain_ = false;
    const QJsonObject body = profileBody();
    auto task = account->updateProfile(body);
    try {
      ok = co_await task;
    } catch (...) {
      ok = false;
    }
    if (!self) co_return ok;
    // A refused round leaves the identity store as it was.
    if (ok && username_) {
      IdentityStore& identities = *keptValue(container_, identityStoreProvider);
      identities.update(*username_, avatarUrl.value_or(QString()), avatarColor.value_or(QString()));
    }
    Q_EMIT message(ok ? QStringLiteral("profile_saved") : QStringLiteral("error_short"));
  } while (saveAgain_);
  saving_ = false;
  Q_EMIT changed();
  co_return ok;
}

QCoro::Task<bool> ProfileSectionController::setAvatar(QString path) {
  // Tested before the field is touched, so a change made ahead of loading does not appear on the
  // page and then vanish when load() fills the fields.
  if (!loaded_) co_return false;
  avatarUrl = path;
  Q_EMIT changed();
  co_return co_await save();
}

QCoro::Task<bool> ProfileSectionController::setBanner(QString path) {
  if (!loaded_) co_return false;
  bannerUrl = path;
  Q_EMIT changed();
  co_return co_await save();
}

QCoro::Task<bool> ProfileSectionController::removeBanner() {
  if (!loaded_) co_return false;
  // An empty string is how removal is sent: the bannerUrl key stays in the body with no text.
  bannerUrl = QString();
  Q_EMIT changed();
  co_return co_await save();
}

QCoro::Task<bool> ProfileSectionController::addConnection(QString handle) {
  const QString name = handle.trimmed();
  if (name.isEmpty()) co_return false;
  QPointer<ProfileSectionController> self(this);
  std::shared_ptr<ConnectionsController> connections = container_.read(connectionsControllerProvider);
  auto task = connections->add(connType, name);
  const std::optional<QList<Connection>> list = co_await task;
  if (!self) co_return false;
  // No list means failure, whereas an empty list is a valid answer and is taken over below.
  if (!list) {
    Q_EMIT message(QStringLiteral("error_short"));
    co_return false;
  }
  linked = *list;
  Q_EMIT changed();
  co_return true;
}

QCoro::Task<bool> ProfileSectionController::removeConnection(QString type) {
  QPointer<ProfileSectionController> self(this);
  std::shared_ptr<ConnectionsController> connections = container_.read(connectionsControllerProvider);
  auto task = connections->remove(type);
  const std::optional<QList<Connection>> list = co_await task;
  // A failed removal keeps the shown list and emits nothing; the caller learns of it from the
  // answer.
  if (!self || !list) co_return false;
  linked = *list;
  Q_EMIT changed();
  co_return true;
}

QString ProfileSectionController::withEmoji(const QString& emoji, const QString& status) {
  // Trimming the joined text drops the separating space when the status is empty, so the result is
  // the emoji alone.
  return (emoji + QLatin1Char(' ') + status).trimmed();
}

}  // namespace tavrune
