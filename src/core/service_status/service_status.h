/*
 * Keeps the failure count, busy deadline and maintenance notice from which state() is worked out
 * on demand. Callers feed it through the report methods and setMaintenance(), and listeners read
 * the state again on changed().
 */
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tavrune {

enum class ServiceState { Ok, Unreachable, Busy, Unavailable, Maintenance, MaintenanceBlocking };

// The service's health as the user sees it, condensed from every REST outcome
// and the version check's maintenance fields. One instance per process.
class ServiceStatus : public QObject {
  Q_OBJECT
 public:
  explicit ServiceStatus(QObject* parent = nullptr);

  static ServiceStatus& instance();

  void reportFailure();
  void reportReachable();
  void reportAtCapacity(bool unavailable, int seconds);
  void setMaintenance(const QString& text, bool blocking);

  ServiceState state() const;

  int consecutiveFailures() const { return consecutiveFailures_; }
  bool unreachable() const { return unreachable_; }
  const QString& maintenanceText() const { return maintenanceText_; }
  bool maintenanceBlocking() const { return maintenanceBlocking_; }
  std::optional<qint64> busyUntilMs() const { return busyUntilMs_; }
  int retryAfterSeconds() const { return retryAfterSeconds_; }
  bool unavailable() const { return unavailable_; }

 Q_SIGNALS:
  void changed();

 private:
  bool busy() const;

  // Failures in a row: reportReachable() and reportAtCapacity() both set it back to 0, since
  // either means the service answered.
  int consecutiveFailures_ = 0;
  bool unreachable_ = false;
  QString maintenanceText_;
  bool maintenanceBlocking_ = false;
  // Milliseconds on Clock's scale. It may lie in the past, so having a value does not by itself
  // mean busy.
  std::optional<qint64> busyUntilMs_;
  // The wait as reported, without the minimum that the deadline is given.
  int retryAfterSeconds_ = 0;
  bool unavailable_ = false;
};

}  // namespace tavrune
