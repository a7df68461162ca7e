#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The platform updater that reads an appcast feed, downloads and starts an
// installer. It reports its events ("before-quit-for-update", "error",
// "checking-for-update", ...) through `event`.
class PlatformUpdater : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void setFeedUrl(const QString& url) = 0;
  virtual void setScheduledCheckInterval(int seconds) = 0;
  virtual QCoro::Task<> checkInBackground() = 0;
  // A check with the updater's own user interface.
  virtual QCoro::Task<> checkWithUi() = 0;

  // The process's updater (the portable one until a native updater exists).
  static PlatformUpdater& instance();

 Q_SIGNALS:
  void event(const QString& name);
  // A downloaded installer was refused (not https, or its signature failed)
  // and deleted; the user should hear of it.
  void installerRejected();
};

// Keeps the feed and the schedule and logs each background check: there is
// no installer to run on this platform yet, so it never reports
// "before-quit-for-update", and a check with its own interface fails.
class PortablePlatformUpdater final : public PlatformUpdater {
  Q_OBJECT
 public:
  explicit PortablePlatformUpdater(QObject* parent = nullptr);

  void setFeedUrl(const QString& url) override;
  void setScheduledCheckInterval(int seconds) override;
  QCoro::Task<> checkInBackground() override;
  QCoro::Task<> checkWithUi() override;

  const QString& feedUrl() const { return feedUrl_; }
  int intervalSeconds() const { return intervalSeconds_; }
  int checks() const { return checks_; }

 private:
  QString feedUrl_;
  int intervalSeconds_ = 0;
  int checks_ = 0;
  class Timer* timer_ = nullptr;
};

}  // namespace tavrune
