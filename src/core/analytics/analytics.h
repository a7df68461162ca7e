#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;
class PreferencesStore;
class Timer;

enum class AppLifecycle { Resumed, Inactive, Hidden, Paused, Detached };

// Records named usage events in sessions, keeps them in a queue in the
// preferences and uploads them in batches of 50 on an HTTP client of its
// own. Off by the user's switch, which also drops the queue.
class Analytics : public QObject {
  Q_OBJECT
 public:
  using TokenGetter = std::function<std::optional<QString>()>;

  static constexpr int kMaxQueue = 500;
  static constexpr int kBatch = 50;
  static constexpr int kFlushAt = 20;
  static constexpr qint64 kFlushEveryMs = 30'000;
  static constexpr qint64 kEngagementEveryMs = 300'000;
  static constexpr qint64 kPersistEveryMs = 2'000;
  static constexpr qint64 kMaxEngagementGapMs = 1'800'000;

  explicit Analytics(const QUrl& apiBase, QObject* parent = nullptr);
  ~Analytics() override;

  // Built on the API base URL of ServerConfig at first use.
  static Analytics& instance();

  // Once per process; uses the store Prefs opened (none: nothing persists).
  QCoro::Task<> init(TokenGetter tokenGetter);
  QCoro::Task<> init(TokenGetter tokenGetter, std::shared_ptr<PreferencesStore> store);
  // Never throws; does nothing unless started, enabled and the name is valid.
  void log(const QString& name, const std::optional<QVariantMap>& params = std::nullopt);
  QCoro::Task<> flush();
  void setEnabled(bool on);
  // The application's lifecycle (the UI layer forwards the toolkit's).
  void onLifecycle(AppLifecycle state);

  bool started() const { return started_; }
  // The queued events, oldest first.
  QList<QJsonObject> queue() const;
  const QString& anonId() const { return anonId_; }
  const QString& sessionId() const { return sessionId_; }

 private:
  void startRecording();
  void stopRecording();
  void record(const QString& name, QJsonObject params);
  void maybeStartSession(qint64 nowMs);
  void persistQueue(bool force);
  void accrueEngagement(qint64 nowMs, bool keepRunning);
  void emitEngagement();
  QJsonObject uploadBody(const QList<QJsonObject>& batch) const;

  // The id is ours alone (never sent): an upload removes exactly the events
  // it sent, whatever the cap or the switch did to the queue meanwhile.
  struct QueuedEvent {
    quint64 id = 0;
    QJsonObject event;
  };
  void enqueueEvent(QJsonObject event);

  std::unique_ptr<HttpClient> http_;
  std::shared_ptr<PreferencesStore> prefs_;
  TokenGetter tokenGetter_;
  QList<QueuedEvent> queue_;
  quint64 nextEventId_ = 1;
  bool initialised_ = false;
  bool started_ = false;
  bool flushing_ = false;
  QString anonId_;
  QString sessionId_;
  std::optional<qint64> lastEventMs_;
  Timer* flushTimer_ = nullptr;
  Timer* engagementTimer_ = nullptr;
  std::optional<qint64> engagementStartMs_;
  qint64 engagementMs_ = 0;
  bool backgrounded_ = false;
  std::optional<qint64> lastPersistMs_;
};

}  // namespace tavrune
