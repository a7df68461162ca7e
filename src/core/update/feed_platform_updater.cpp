/*
 * Turns an appcast feed into a running installer. Scheduled, background and manual checks all go
 * through check(), which fetches the feed, picks an item and hands it to install(); that
 * downloads, verifies, writes and rereads the file before starting it. Progress and failures
 * travel as event signals, and checkFailed_ carries a failure back to the manual check. checking_
 * admits one run at a time. The object may be destroyed during a co_await, so a QPointer is tested
 * before members are used again.
 */
#include "core/update/feed_platform_updater.h"

#include "core/logging/app_logger.h"
#include "core/time/clock.h"
#include "core/update/installer_signature.h"
#include "core/update/update_feed.h"
#include "core/update/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcoronetworkreply.h>

#include <stdexcept>

namespace tavrune {

namespace {

bool isLoopbackHost(const QString& host) {
  return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// Only the file name of the address, so a crafted path cannot leave the
// download folder.
QString installerFileName(const QUrl& url) {
  const QString name = QFileInfo(url.path()).fileName();
  // A path ending in "/files/setup.exe" gives "setup.exe"; "/files/" gives an empty name and "/.."
  // gives "..", and both of these become "installer.exe".
  return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("installer.exe") : name;
}

}  // namespace

FeedPlatformUpdater::FeedPlatformUpdater(std::unique_ptr<UpdateInstaller> installer, QObject* parent)
    : PlatformUpdater(parent), installer_(std::move(installer)) {
  // install() reports its failures as events and does not throw them, so the updater listens to
  // its own signal to let checkWithUi() learn of them.
  connect(this, &PlatformUpdater::event, this, [this](const QString& name) {
    if (name == QLatin1String("error")) checkFailed_ = true;
  });
}

FeedPlatformUpdater::~FeedPlatformUpdater() = default;

void FeedPlatformUpdater::setFeedUrl(const QString& url) { feedUrl_ = url; }

void FeedPlatformUpdater::setScheduledCheckInterval(int seconds) {
  if (!timer_) {
    timer_ = Clock::instance().createTimer(this);
    connect(timer_, &Timer::timeout, this, [this] {
      // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
      // while captures would die with this temporary lambda at the first suspension.
      [](QPointer<FeedPlatformUpdater> self) -> QCoro::Task<> {
        if (!self) co_return;
        try {
          co_await self->check();
        } catch (...) {
          // A scheduled check that fails waits for the next one.
        }
      }(this);
    });
  }
  if (seconds > 0) {
    // Widened before multiplying, since an int would overflow above 2,147,483 seconds. An interval
    // of 3600 gives 3,600,000 ms.
    timer_->start(static_cast<qint64>(seconds) * 1000);
  } else {
    timer_->stop();
  }
}

QCoro::Task<> FeedPlatformUpdater::checkInBackground() { co_await check(); }

QCoro::Task<> FeedPlatformUpdater::checkWithUi() {
  // Where no installer can run, a check would end with nothing to see; the
  // failure sends the block screen's button to the installer page instead.
  if (!installer_ || !installer_->available()) throw std::runtime_error("no installer can run on this system");
  QPointer<FeedPlatformUpdater> self(this);
  co_await check();
  // A feed that cannot be read has already thrown out of check(); this line covers the failures
  // that were only announced as "error".
  if (self && checkFailed_) throw std::runtime_error("the update could not be installed");
}

QCoro::Task<QByteArray> FeedPlatformUpdater::fetch(QUrl url) {
  QNetworkRequest request(url);
  // The limit applies to a stalled transfer, not to the whole download: it runs out when no bytes
  // move for 60 seconds.
  request.setTransferTimeout(kTransferTimeoutMs);
  // This policy refuses a redirect from https to http, so the scheme checked by
  // acceptableInstallerUrl() also holds for the address that finally answers.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  std::unique_ptr<QNetworkReply> reply(network_.get(request));
  co_await qCoro(reply.get()).waitForFinished();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP answer the status attribute is missing and reads as 0, which also counts as a
  // failure. The message leaves out the query and user info of the address, as it can end up in
  // the log.
  if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
    throw std::runtime_error(QStringLiteral("%1 answered %2 %3")
                                 .arg(url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo))
                                 .arg(status)
                                 .arg(reply->errorString())
                                 .toStdString());
  }
  co_return reply->readAll();
}

bool FeedPlatformUpdater::acceptableInstallerUrl(const QUrl& url) const {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  return loopbackHttpAllowed_ && url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

// Callers must return right after this. The "error" event also sets checkFailed_, so a manual
// check fails too.
void FeedPlatformUpdater::reject(const QString& reason) {
  AppLogger::instance().w(QStringLiteral("auto-updater: installer refused: ") + reason);
  Q_EMIT installerRejected();
  Q_EMIT event(QStringLiteral("error"));
}

QCoro::Task<> FeedPlatformUpdater::check() {
  if (feedUrl_.isEmpty()) throw std::runtime_error("no feed address set");
  // A call that overlaps a running check ends here without events and without a second download.
  if (checking_) co_return;
  checking_ = true;
  checkFailed_ = false;
  QPointer<FeedPlatformUpdater> self(this);
  Q_EMIT event(QStringLiteral("checking-for-update"));
  QByteArray feed;
  std::exception_ptr failure;
  try {
    const QUrl feedUrl(feedUrl_);
    feed = co_await fetch(feedUrl);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    // Cleared before the event, so that a slot may start a new check from it.
    checking_ = false;
    Q_EMIT event(QStringLiteral("error"));
    std::rethrow_exception(failure);
  }
  const std::optional<UpdateFeedItem> item = newestUpdate(parseUpdateFeed(feed));
  if (!item) {
    checking_ = false;
    Q_EMIT event(QStringLiteral("update-not-available"));
    co_return;
  }
  Q_EMIT event(QStringLiteral("update-available"));
  co_await install(*item);
  // The flag stays set throughout install(), so a check started from one of its events does
  // nothing.
  if (self) checking_ = false;
}

// The item is taken by value because the coroutine frame must keep it across the download. The
// failures handled here end in an "error" event and a normal return.
QCoro::Task<> FeedPlatformUpdater::install(UpdateFeedItem item) {
  const QUrl url(item.url);
  if (!acceptableInstallerUrl(url)) {
    reject(QStringLiteral("not an https address"));
    co_return;
  }
  QPointer<FeedPlatformUpdater> self(this);
  QByteArray bytes;
  bool downloaded = true;
  try {
    bytes = co_await fetch(url);
  } catch (const std::exception& e) {
    downloaded = false;
    AppLogger::instance().w(QStringLiteral("auto-updater: download failed: ") + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  if (!downloaded) {
    Q_EMIT event(QStringLiteral("error"));
    co_return;
  }

  // The file is written only after the bytes were checked, into a fresh
  // folder of its own, so nothing unchecked ever lies there to be started.
  QTemporaryDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                           .filePath(QStringLiteral("tavrune-update-XXXXXX")));
  // The temporary folder is removed when it goes out of scope, so each return before
  // setAutoRemove(false) takes the folder and its contents along.
  const bool verified = verifyInstallerSignature(bytes, item.signature, updatePublicKey());
  if (!verified) {
    reject(QStringLiteral("signature check failed"));
    co_return;
  }
  if (!folder.isValid()) {
    AppLogger::instance().w(QStringLiteral("auto-updater: no folder for the installer"));
    Q_EMIT event(QStringLiteral("error"));
    co_return;
  }
  const QString path = folder.filePath(installerFileName(url));
  QFile file(path);
  // A short write counts as a failure too, for instance when the disk is full.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    file.remove();
    AppLogger::instance().w(QStringLiteral("auto-updater: could not write the installer"));
    Q_EMIT event(QStringLiteral("error"));
    co_return;
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Closing flushes QFile's buffer; otherwise the read-back below could miss the last bytes and
  // refuse a good installer.
  file.close();
  // A file changed on disk after the check is not the file that was checked.
  QFile reread(path);
  if (!reread.open(QIODevice::ReadOnly) || reread.readAll() != bytes) {
    reread.close();
    QFile::remove(path);
    reject(QStringLiteral("installer changed on disk"));
    co_return;
  }
  reread.close();
  Q_EMIT event(QStringLiteral("update-downloaded"));
  lastInstallerPath_ = path;
  // A background check can get this far without a usable installer, whereas checkWithUi() refuses
  // before it downloads.
  if (!installer_ || !installer_->available()) {
    AppLogger::instance().i(QStringLiteral("auto-updater: verified installer kept; no installer can run here"));
    folder.setAutoRemove(false);
    co_return;
  }
  // The installer runs from this folder after the coroutine has ended, so the automatic removal is
  // switched off before the start.
  folder.setAutoRemove(false);
  // The app quits on this event, so it comes only once the installer runs:
  // a failed start must leave the user a working app.
  if (!installer_->start(path)) {
    AppLogger::instance().w(QStringLiteral("auto-updater: the installer did not start"));
    Q_EMIT event(QStringLiteral("error"));
    co_return;
  }
  Q_EMIT event(QStringLiteral("before-quit-for-update"));
}

}  // namespace tavrune
