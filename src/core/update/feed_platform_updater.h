#pragma once

#include "core/update/platform_updater.h"

#include <QNetworkAccessManager>

#include <memory>

class QUrl;

namespace tavrune {

class Timer;
class UpdateInstaller;
struct UpdateFeedItem;

// Reads the appcast feed, downloads the newest newer installer over https,
// checks it against an Ed25519 signature from the feed with the client's
// own public key, and only then announces "before-quit-for-update" and
// starts it. A refused installer is deleted and never started.
class FeedPlatformUpdater final : public PlatformUpdater {
  Q_OBJECT
 public:
  static constexpr int kTransferTimeoutMs = 60'000;

  explicit FeedPlatformUpdater(std::unique_ptr<UpdateInstaller> installer, QObject* parent = nullptr);
  ~FeedPlatformUpdater() override;

  void setFeedUrl(const QString& url) override;
  void setScheduledCheckInterval(int seconds) override;
  QCoro::Task<> checkInBackground() override;
  // Same check; throws when the feed cannot be read, so the caller can fall
  // back to the installer address.
  QCoro::Task<> checkWithUi() override;

  const QString& feedUrl() const { return feedUrl_; }
  // Where the last verified installer was written ("" when none).
  const QString& lastInstallerPath() const { return lastInstallerPath_; }

  // Tests serve installers from a loopback http server; nothing else may
  // lift the https rule.
  void allowLoopbackHttpForTesting(bool allow) { loopbackHttpAllowed_ = allow; }

 private:
  QCoro::Task<> check();
  QCoro::Task<QByteArray> fetch(QUrl url);
  bool acceptableInstallerUrl(const QUrl& url) const;
  void reject(const QString& reason);
  QCoro::Task<> install(UpdateFeedItem item);

  std::unique_ptr<UpdateInstaller> installer_;
  QNetworkAccessManager network_;
  QString feedUrl_;
  QString lastInstallerPath_;
  Timer* timer_ = nullptr;
  bool checking_ = false;
  // The latest check reported "error" (a refused, failed or unstartable installer).
  bool checkFailed_ = false;
  bool loopbackHttpAllowed_ = false;
};

}  // namespace tavrune
