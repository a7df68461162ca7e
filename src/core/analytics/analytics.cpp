/*
 * Collects usage events into one queue that is both saved in the preferences and uploaded in
 * batches. init() must come first: it restores the ids, the last event time and the unsent queue,
 * then starts recording if the user's switch is on. From there log(), the engagement timer and the
 * lifecycle calls lead to record(), which opens a session when needed, stamps the event, saves the
 * queue and may start a flush(). A batch leaves the queue once the server accepts it or answers
 * 400.
 */
#include "core/analytics/analytics.h"

#include "core/analytics/analytics_logic.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "core/update/app_version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QSet>

namespace tavrune {

namespace {

const QString kEnabledKey = QStringLiteral("analyticsEnabled");
const QString kAnonIdKey = QStringLiteral("analytics_anon_id");
const QString kSessionIdKey = QStringLiteral("analytics_session_id");
const QString kLastEventKey = QStringLiteral("analytics_last_event_ms");
const QString kAnalyticsQueueKey = QStringLiteral("analytics_queue");
const QString kFirstOpenKey = QStringLiteral("analytics_first_open_sent");
const QString kLastVersionKey = QStringLiteral("analytics_last_version");
const QString kEngagementParam = QStringLiteral("engagement_time_msec");

// "und" is the standard tag for an undetermined language, used when the system names none.
QString systemLocale() {
  const QString first = QLocale::system().uiLanguages().value(0);
  return first.isEmpty() ? QStringLiteral("und") : first;
}

}  // namespace

Analytics::Analytics(const QUrl& apiBase, QObject* parent) : QObject(parent) {
  HttpClientOptions options;
  options.baseUrl = apiBase;
  options.connectTimeoutMs = 10'000;
  options.sendTimeoutMs = 15'000;
  options.receiveTimeoutMs = 15'000;
  http_ = buildSessionlessClient(options);
}

Analytics::~Analytics() = default;

Analytics& Analytics::instance() {
  static auto* analytics = new Analytics(QUrl(ServerConfig::apiBase()));
  return *analytics;
}

QCoro::Task<> Analytics::init(TokenGetter tokenGetter) { co_await init(std::move(tokenGetter), Prefs::store()); }

// A second call returns at once. Recording starts last because startRecording() records events
// itself, and those need the restored session id and last event time to decide whether the old
// session goes on.
QCoro::Task<> Analytics::init(TokenGetter tokenGetter, std::shared_ptr<PreferencesStore> store) {
  if (initialised_) co_return;
  initialised_ = true;
  tokenGetter_ = std::move(tokenGetter);
  prefs_ = std::move(store);
  try {
    anonId_ = prefs_ ? prefs_->getString(kAnonIdKey).value_or(QString()) : QString();
    if (anonId_.isEmpty()) {
      anonId_ = newAnalyticsId();
      if (prefs_) prefs_->setString(kAnonIdKey, anonId_);
    }
    if (prefs_) {
      sessionId_ = prefs_->getString(kSessionIdKey).value_or(QString());
      const qint64 last = prefs_->getInt(kLastEventKey).value_or(0);
      if (last > 0) lastEventMs_ = last;
      // Restored events get fresh ids, as ids are not saved. Entries that are not JSON objects are
      // skipped.
      for (const QString& entry : prefs_->getStringList(kAnalyticsQueueKey).value_or(QStringList())) {
        const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8());
        if (doc.isObject()) enqueueEvent(doc.object());
      }
    }
    if (AppSettings::analyticsEnabled) startRecording();
  } catch (...) {
  }
}

QList<QJsonObject> Analytics::queue() const {
  QList<QJsonObject> events;
  events.reserve(queue_.size());
  for (const QueuedEvent& e : queue_) events.append(e.event);
  return events;
}

void Analytics::enqueueEvent(QJsonObject event) { queue_.append(QueuedEvent{nextEventId_++, std::move(event)}); }

void Analytics::startRecording() {
  if (started_) return;
  started_ = true;
  engagementStartMs_ = Clock::instance().nowMs();
  backgrounded_ = false;
  if (!flushTimer_) {
    flushTimer_ = Clock::instance().createTimer(this);
    connect(flushTimer_, &Timer::timeout, this, [this] { flush(); });
    engagementTimer_ = Clock::instance().createTimer(this);
    connect(engagementTimer_, &Timer::timeout, this, &Analytics::emitEngagement);
  }
  flushTimer_->start(kFlushEveryMs);
  engagementTimer_->start(kEngagementEveryMs);

  // Compares with what an earlier start stored, so the current version is written only after this
  // check. Without a store, a start always looks like a first open.
  const bool firstOpenSent = prefs_ && prefs_->getBool(kFirstOpenKey).value_or(false);
  const QString lastVersion = prefs_ ? prefs_->getString(kLastVersionKey).value_or(QString()) : QString();
  const LaunchTransitions launch = analyticsLaunchTransitions(firstOpenSent, lastVersion, kAppVersionText);
  if (launch.firstOpen) {
    record(QStringLiteral("first_open"), {});
    if (prefs_) prefs_->setBool(kFirstOpenKey, true);
  }
  if (launch.update) record(QStringLiteral("app_update"), QJsonObject{{QStringLiteral("previous_app_version"), lastVersion}});
  if (prefs_) prefs_->setString(kLastVersionKey, kAppVersionText);
  record(QStringLiteral("app_open"), {});
}

void Analytics::stopRecording() {
  started_ = false;
  if (flushTimer_) flushTimer_->stop();
  if (engagementTimer_) engagementTimer_->stop();
}

void Analytics::log(const QString& name, const std::optional<QVariantMap>& params) {
  try {
    if (!started_ || !AppSettings::analyticsEnabled || !isValidAnalyticsName(name)) return;
    record(name, sanitizeAnalyticsParams(params));
  } catch (...) {
  }
}

// Must run before record() moves lastEventMs_, as expiry is measured from the previous event.
// session_start goes straight into the queue; through record() it would call back in here.
void Analytics::maybeStartSession(qint64 nowMs) {
  if (!sessionId_.isEmpty() && !analyticsSessionExpired(lastEventMs_, nowMs)) return;
  sessionId_ = newAnalyticsId();
  if (prefs_) prefs_->setString(kSessionIdKey, sessionId_);
  enqueueEvent(QJsonObject{{QStringLiteral("name"), QStringLiteral("session_start")},
                            {QStringLiteral("ts"), nowMs},
                            {QStringLiteral("sessionId"), sessionId_},
                            {QStringLiteral("params"), QJsonObject{}}});
}

void Analytics::record(const QString& name, QJsonObject params) {
  const qint64 now = Clock::instance().nowMs();
  maybeStartSession(now);
  // The time since the previous event is attached as engagement unless the caller gave its own
  // figure: 10 seconds gives 10000, two hours gives the cap of 1800000.
  if (!params.contains(kEngagementParam) && !backgrounded_ && lastEventMs_) {
    const qint64 gap = now - *lastEventMs_;
    if (gap > 0) params.insert(kEngagementParam, std::min(gap, kMaxEngagementGapMs));
  }
  // One call can add two events, this one and a session_start, so the cap below is applied in a
  // loop that drops the oldest.
  enqueueEvent(QJsonObject{{QStringLiteral("name"), name},
                            {QStringLiteral("ts"), now},
                            {QStringLiteral("sessionId"), sessionId_},
                            {QStringLiteral("params"), params}});
  while (queue_.size() > kMaxQueue) queue_.removeFirst();
  lastEventMs_ = now;
  persistQueue(false);
  if (queue_.size() >= kFlushAt) flush();
}

// Writes the whole queue, but unforced calls are throttled: after a write at 0 ms, a call at 1500
// ms is skipped and one at 2001 ms writes. A skipped call schedules nothing; its events are saved
// by the next write.
void Analytics::persistQueue(bool force) {
  const qint64 now = Clock::instance().nowMs();
  if (!force && lastPersistMs_ && now - *lastPersistMs_ <= kPersistEveryMs) return;
  lastPersistMs_ = now;
  if (!prefs_) return;
  QStringList entries;
  for (const QueuedEvent& e : std::as_const(queue_)) {
    entries.append(QString::fromUtf8(QJsonDocument(e.event).toJson(QJsonDocument::Compact)));
  }
  prefs_->setStringList(kAnalyticsQueueKey, entries);
  if (lastEventMs_) prefs_->setInt(kLastEventKey, *lastEventMs_);
}

QJsonObject Analytics::uploadBody(const QList<QJsonObject>& batch) const {
  QJsonArray events;
  for (const QJsonObject& e : batch) events.append(e);
  return QJsonObject{{QStringLiteral("anonId"), anonId_},
                     {QStringLiteral("appVersion"), kAppVersionText},
                     {QStringLiteral("platform"), appPlatformText()},
                     {QStringLiteral("os"), appOsText()},
                     {QStringLiteral("locale"), systemLocale()},
                     {QStringLiteral("events"), events}};
}

// Without a token the events stay queued for a later try. flushing_ keeps a timer tick or a new
// event from starting a second upload of the same events during the wait.
QCoro::Task<> Analytics::flush() {
  if (!initialised_ || flushing_ || queue_.isEmpty() || !AppSettings::analyticsEnabled) co_return;
  const std::optional<QString> token = tokenGetter_ ? tokenGetter_() : std::nullopt;
  if (!token || token->isEmpty()) co_return;
  flushing_ = true;
  QPointer<Analytics> self(this);
  RequestOptions options;
  options.headers.insert("Authorization", "Bearer " + token->toUtf8());
  // With successful replies and no new events, 120 queued events go out as 50, 50 and 20, and the
  // short batch ends the loop.
  while (!queue_.isEmpty()) {
    const qsizetype n = std::min<qsizetype>(kBatch, queue_.size());
    QList<QJsonObject> batch;
    QSet<quint64> batchIds;
    for (qsizetype i = 0; i < n; ++i) {
      batch.append(queue_[i].event);
      batchIds.insert(queue_[i].id);
    }
    const QJsonObject body = uploadBody(batch);
    int status = 0;
    try {
      const HttpResponse reply = co_await http_->postJson(QStringLiteral("/analytics/collect"), body, options);
      status = reply.status;
    } catch (...) {
      status = 0;
    }
    // The object may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self) co_return;
    // Switched off meanwhile: the queue is gone and nothing more goes out.
    if (!AppSettings::analyticsEnabled) break;
    const bool ok = status >= 200 && status < 300;
    // A 400 goes on to be removed like a sent batch, since the same refused events would otherwise
    // hold up the queue. Other failures, including status 0 after an exception, keep the batch for
    // a later flush.
    if (!ok && status != 400) break;
    queue_.removeIf([&batchIds](const QueuedEvent& e) { return batchIds.contains(e.id); });
    // Forced, because a throttled write would leave the uploaded events in the store to be loaded
    // and sent again after a restart.
    persistQueue(true);
    if (ok && n < kBatch) break;
  }
  flushing_ = false;
}

void Analytics::setEnabled(bool on) {
  AppSettings::analyticsEnabled = on;
  if (prefs_) {
    prefs_->setBool(kEnabledKey, on);
  } else {
    Prefs::setBool(kEnabledKey, on);
  }
  if (!on) {
    stopRecording();
    queue_.clear();
    if (prefs_) prefs_->remove(kAnalyticsQueueKey);
  } else if (initialised_ && !started_) {
    startRecording();
  }
}

// Adds the time since the last mark to engagementMs_, ignoring a clock that went backwards, then
// moves the mark to now or clears it. With the mark at 1000 and now at 4000, it adds 3000.
void Analytics::accrueEngagement(qint64 nowMs, bool keepRunning) {
  if (engagementStartMs_) {
    const qint64 spent = nowMs - *engagementStartMs_;
    if (spent > 0) engagementMs_ += spent;
  }
  engagementStartMs_ = keepRunning ? std::optional<qint64>(nowMs) : std::nullopt;
}

void Analytics::emitEngagement() {
  if (!started_ || !AppSettings::analyticsEnabled) return;
  if (!backgrounded_) accrueEngagement(Clock::instance().nowMs(), true);
  if (engagementMs_ <= 0) return;
  const qint64 amount = engagementMs_;
  // Reset before recording, so the same time is not reported twice. Passing the amount as the
  // parameter also stops record() from putting the gap there.
  engagementMs_ = 0;
  record(QStringLiteral("user_engagement"), QJsonObject{{kEngagementParam, amount}});
}

void Analytics::onLifecycle(AppLifecycle state) {
  if (!started_ || !AppSettings::analyticsEnabled) return;
  const qint64 now = Clock::instance().nowMs();
  if ((state == AppLifecycle::Paused || state == AppLifecycle::Hidden || state == AppLifecycle::Detached) &&
      !backgrounded_) {
    // Time is accrued before backgrounded_ is set, so emitEngagement() skips its own accrual and
    // only reports. Hidden followed by Paused is handled once; Inactive changes nothing.
    accrueEngagement(now, false);
    backgrounded_ = true;
    emitEngagement();
    if (prefs_) prefs_->setInt(kLastEventKey, lastEventMs_.value_or(now));
    persistQueue(true);
    flush();
  } else if (state == AppLifecycle::Resumed && backgrounded_) {
    backgrounded_ = false;
    engagementStartMs_ = now;
    record(QStringLiteral("app_open"), {});
  }
}

}  // namespace tavrune
