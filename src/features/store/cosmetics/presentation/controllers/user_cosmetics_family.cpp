#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

#include "core/di/providers.h"
#include "core/time/clock.h"
#include "features/store/cosmetics/cosmetics_providers.h"

namespace tavrune {

UserCosmeticsFamily::UserCosmeticsFamily(ProviderContainer& container) : container_(&container) {
  session_ = container.read(sessionUsernameProvider);
  lastUser_ = session_->value();
  connect(session_.get(), &NotifierBase::changed, this, [this] {
    const std::optional<QString> now = session_->value();
    const bool same = now && lastUser_ && now->compare(*lastUser_, Qt::CaseInsensitive) == 0;
    lastUser_ = now;
    if (!same) clear();
  });
}

UserCosmeticsFamily::~UserCosmeticsFamily() = default;

void UserCosmeticsFamily::clear() {
  entries_.clear();
  ++generation_;
  Q_EMIT changed();
}

bool UserCosmeticsFamily::known(const QString& username) const {
  auto it = entries_.constFind(username.trimmed().toLower());
  return it != entries_.constEnd() && it->value.has_value();
}

UserCosmetics UserCosmeticsFamily::lookup(const QString& username) {
  const QString trimmed = username.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString key = trimmed.toLower();
  Entry& e = entries_[key];
  if (e.value) return *e.value;
  if (e.loading) return {};
  if (e.failedAtMs >= 0 && Clock::instance().nowMs() - e.failedAtMs < kRetryAfterMs) return {};
  load(key, trimmed);
  return {};
}

void UserCosmeticsFamily::refresh(const QString& username) {
  const QString trimmed = username.trimmed();
  if (trimmed.isEmpty()) return;
  const QString key = trimmed.toLower();
  Entry& e = entries_[key];
  e.failedAtMs = -1;
  load(key, trimmed);
}

QCoro::Task<> UserCosmeticsFamily::load(QString key, QString username) {
  if (!container_) co_return;
  Entry& e = entries_[key];
  e.loading = true;
  const int generation = ++e.generation;
  const int familyGeneration = generation_;
  ++requestsSent_;
  QPointer<UserCosmeticsFamily> self(this);
  std::shared_ptr<GetUserCosmetics> useCase = container_->read(getUserCosmeticsUseCaseProvider);
  QCoro::Task<Result<UserCosmetics>> request = useCase->call(username);
  const Result<UserCosmetics> r = co_await request;
  if (!self || familyGeneration != generation_) co_return;
  auto it = entries_.find(key);
  if (it == entries_.end() || it->generation != generation) co_return;
  it->loading = false;
  if (r.isLeft()) {
    it->failedAtMs = Clock::instance().nowMs();
    Q_EMIT changed();
    co_return;
  }
  it->failedAtMs = -1;
  it->value = r.value();
  Q_EMIT filled(key);
  Q_EMIT changed();
}

}  // namespace tavrune
