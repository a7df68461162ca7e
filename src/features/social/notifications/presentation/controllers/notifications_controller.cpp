#include "features/social/notifications/presentation/controllers/notifications_controller.h"

#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"
#include "features/social/notifications/domain/usecases/notifications_usecases.h"
#include "features/social/notifications/notifications_providers.h"

#include <QHash>

namespace tavrune {

namespace {

// What AppSettings holds for one scope key.
struct ScopeSnapshot {
  std::optional<QString> level;
  std::optional<QDateTime> mutedUntil;
  bool suppressed = false;

  static ScopeSnapshot take(const QString& key) {
    ScopeSnapshot s;
    if (auto it = AppSettings::notifLevels.constFind(key); it != AppSettings::notifLevels.constEnd()) s.level = *it;
    if (auto it = AppSettings::notifMutedUntil.constFind(key); it != AppSettings::notifMutedUntil.constEnd()) {
      s.mutedUntil = *it;
    }
    s.suppressed = AppSettings::notifSuppressEveryone.contains(key);
    return s;
  }

  void restore(const QString& key) const {
    if (level) {
      AppSettings::notifLevels.insert(key, *level);
    } else {
      AppSettings::notifLevels.remove(key);
    }
    if (mutedUntil) {
      AppSettings::notifMutedUntil.insert(key, *mutedUntil);
    } else {
      AppSettings::notifMutedUntil.remove(key);
    }
    if (suppressed) {
      AppSettings::notifSuppressEveryone.insert(key);
    } else {
      AppSettings::notifSuppressEveryone.remove(key);
    }
  }
};

// Saves in flight per scope key: the state the service last confirmed (to
// roll back to) and the newest save (only it may roll back).
struct InFlight {
  ScopeSnapshot confirmed;
  quint64 newest = 0;
  int count = 0;
};

QHash<QString, InFlight>& inFlight() {
  static QHash<QString, InFlight> saves;
  return saves;
}

quint64 nextGeneration() {
  static quint64 generation = 0;
  return ++generation;
}

}  // namespace

NotificationsController::NotificationsController(std::shared_ptr<NotificationsRemoteDataSource> source,
                                                 ProviderContainer* container)
    : source_(std::move(source)), container_(container) {}

NotificationsController::~NotificationsController() = default;

void NotificationsController::watch() {
  if (watched_) return;
  watched_ = true;
  load();
}

QCoro::Task<> NotificationsController::refresh() {
  watched_ = true;
  return load();
}

QCoro::Task<> NotificationsController::load() {
  QPointer<NotificationsController> self(this);
  if (!container_) co_return;
  const quint64 number = ++loadNumber_;
  auto useCase = container_->read(getNotificationsUseCaseProvider);
  QCoro::Task<Result<QList<AppNotification>>> request = useCase->call(NoParams{});
  const Result<QList<AppNotification>> result = co_await request;
  // An older answer never overwrites a newer one.
  if (!self || number != loadNumber_) co_return;
  if (result.isRight()) {
    inbox_ = result.value();
    error_.reset();
  } else {
    inbox_.reset();
    error_ = result.failure();
  }
  Q_EMIT changed();
}

QCoro::Task<std::optional<QList<AppNotification>>> NotificationsController::fetch() {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(getNotificationsUseCaseProvider);
  QCoro::Task<Result<QList<AppNotification>>> request = useCase->call(NoParams{});
  const Result<QList<AppNotification>> result = co_await request;
  if (result.isLeft()) co_return std::nullopt;
  co_return result.value();
}

QCoro::Task<> NotificationsController::markRead(std::optional<qint64> id) {
  if (!container_) co_return;
  auto useCase = container_->read(markReadUseCaseProvider);
  QCoro::Task<VoidResult> request = useCase->call(id);
  co_await request;
}

QCoro::Task<> NotificationsController::dismiss(qint64 id) {
  QPointer<NotificationsController> self(this);
  QCoro::Task<> request = markRead(id);
  co_await request;
  if (!self || !inbox_) co_return;
  const qsizetype before = inbox_->size();
  inbox_->removeIf([id](const AppNotification& n) { return n.id == id; });
  if (inbox_->size() != before) Q_EMIT changed();
}

QCoro::Task<> NotificationsController::markAllReadOnOpen() {
  QCoro::Task<> request = markRead(std::nullopt);
  co_await request;
}

QCoro::Task<QJsonObject> NotificationsController::getPrefs() {
  // The source is held by the frame so a released controller cannot cut the call short.
  auto source = source_;
  co_return co_await source->getPrefs();
}

QCoro::Task<bool> NotificationsController::savePrefs(QJsonObject record) {
  auto source = source_;
  co_return co_await source->savePrefs(std::move(record));
}

QCoro::Task<bool> NotificationsController::saveKeywords(QStringList keywords) {
  auto source = source_;
  co_return co_await source->saveKeywords(std::move(keywords));
}

QJsonObject NotificationsController::prefRecord(const QString& kind, const QString& id, const QString& level,
                                                const NotifPrefChange& change) {
  QJsonObject record{{QStringLiteral("scopeType"), kind}, {QStringLiteral("scopeId"), id},
                     {QStringLiteral("level"), level}};
  if (change.mutedUntil) {
    record.insert(QStringLiteral("mutedUntil"), change.mutedUntil->toUTC().toString(Qt::ISODateWithMs));
  } else if (change.clearMute) {
    record.insert(QStringLiteral("mutedUntil"), QString());
  }
  if (change.suppressEveryone) record.insert(QStringLiteral("suppressEveryone"), *change.suppressEveryone);
  return record;
}

QCoro::Task<bool> NotificationsController::savePref(QString kind, QString id, QString level, NotifPrefChange change) {
  const QString key = AppSettings::scopeKey(kind, id);
  const quint64 generation = nextGeneration();
  {
    InFlight& pending = inFlight()[key];
    if (pending.count == 0) pending.confirmed = ScopeSnapshot::take(key);
    pending.newest = generation;
    ++pending.count;
  }
  AppSettings::applyNotifPref(kind, id, level, change);
  const ScopeSnapshot applied = ScopeSnapshot::take(key);

  auto source = source_;
  const bool ok = co_await source->savePrefs(prefRecord(kind, id, level, change));

  InFlight& pending = inFlight()[key];
  if (ok) {
    pending.confirmed = applied;
  } else if (pending.newest == generation) {
    pending.confirmed.restore(key);
  }
  if (--pending.count == 0) inFlight().remove(key);
  co_return ok;
}

}  // namespace tavrune
