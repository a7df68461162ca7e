/*
 * Caches what users wear, one entry per trimmed, lower-case name. A caller of lookup gets the
 * known value or an empty one at once; the first call starts load, which fills the entry later and
 * signals the views.
 */
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

#include "features/store/cosmetics/cosmetics_providers.h"

namespace tavrune {

UserCosmeticsFamily::UserCosmeticsFamily(ProviderContainer& container) : container_(&container) {}

UserCosmeticsFamily::~UserCosmeticsFamily() = default;

bool UserCosmeticsFamily::known(const QString& username) const {
  // constFind leaves the cache as it is, so asking does not create an entry.
  auto it = entries_.constFind(username.trimmed().toLower());
  return it != entries_.constEnd() && it->value.has_value();
}

UserCosmetics UserCosmeticsFamily::lookup(const QString& username) {
  const QString trimmed = username.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString key = trimmed.toLower();
  Entry& e = entries_[key];
  if (e.value) return *e.value;
  if (!e.loading) load(key, username);
  return {};
}

QCoro::Task<> UserCosmeticsFamily::load(QString key, QString username) {
  if (!container_) co_return;
  // Set before the request goes out, so further lookups of this name do not send another.
  entries_[key].loading = true;
  ++requestsSent_;
  QPointer<UserCosmeticsFamily> self(this);
  std::shared_ptr<GetUserCosmetics> useCase = container_->read(getUserCosmeticsUseCaseProvider);
  QCoro::Task<Result<UserCosmetics>> request = useCase->call(username);
  const Result<UserCosmetics> r = co_await request;
  if (!self) co_return;
  // Fetched again because names added during the wait can move QHash entries, which would leave an
  // earlier reference dangling.
  Entry& e = entries_[key];
  e.loading = false;
  e.value = r.isLeft() ? UserCosmetics{} : r.value();
  // A failure leaves the plain look the views already show: nothing to redraw.
  if (r.isRight()) Q_EMIT filled(key);
  Q_EMIT changed();
}

}  // namespace tavrune
