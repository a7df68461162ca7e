#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;
class PreferencesStore;
struct LogEntry;

// Sends uncaught errors to the service with the last log lines as
// breadcrumbs, keeps unsent reports in a queue in the preferences, and
// notices a previous run that did not end through a clean shutdown. Never
// throws to its callers. Has an HTTP client of its own (no token).
class CrashReporter : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxBreadcrumbs = 25;
  static constexpr int kMaxQueue = 30;
  static constexpr qint64 kSameErrorWindowMs = 30'000;
  static constexpr qint64 kBreadcrumbSaveMs = 2'000;

  explicit CrashReporter(const QUrl& apiBase, QObject* parent = nullptr);
  ~CrashReporter() override;

  // Built on the API base URL of ServerConfig at first use.
  static CrashReporter& instance();

  // Once per process; reads the store Prefs opened (none: nothing persists).
  QCoro::Task<> init();
  QCoro::Task<> init(std::shared_ptr<PreferencesStore> store);
  QCoro::Task<> report(QString error, std::optional<QString> stack, QString source);
  QCoro::Task<> markCleanShutdown();

  const QStringList& breadcrumbs() const { return breadcrumbs_; }
  bool initialised() const { return initialised_; }

 private:
  void addBreadcrumb(const QString& text);
  QJsonObject payload(const QString& message, const QString& stack, const QString& source) const;
  QCoro::Task<bool> send(QJsonObject payload);
  void enqueue(const QJsonObject& payload);
  QCoro::Task<> flushQueue();
  QString currentUser() const;
  void writeSession();
  QCoro::Task<> uploadMinidumps();

  std::unique_ptr<HttpClient> http_;
  std::shared_ptr<PreferencesStore> prefs_;
  QStringList breadcrumbs_;
  QHash<QString, qint64> lastSent_;
  bool initialised_ = false;
  std::optional<qint64> lastSaveMs_;
  QString lastNorm_;
  QString lastLine_;
  int repeats_ = 0;
};

// Hides object ids so errors that differ only in them share a fingerprint.
QString normalizeCrashLine(const QString& line);

}  // namespace tavrune
