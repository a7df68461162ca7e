#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;
class ServiceStatus;

enum class UpdateStatus { None, Available, Forced };

struct UpdateInfo {
  UpdateStatus status = UpdateStatus::None;
  QString installerUrl;
  bool operator==(const UpdateInfo&) const = default;
};

size_t qHash(const UpdateInfo& info, size_t seed = 0);

// -1 when the application's version is older than `serverVersion`, 0 when
// equal, 1 when newer ("major.minor.patch+build"; unreadable pieces count 0).
int compareVersions(const QString& serverVersion);
int compareVersions(const QString& appVersion, const QString& serverVersion);

// Asks the service whether this client may still run, at most every 120 s,
// on an HTTP client of its own. Publishes the verdict, passes the
// maintenance fields on and caches the two sign-in settings of the reply.
class UpdateChecker : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMinIntervalMs = 120'000;

  UpdateChecker(const QUrl& apiBase, ServiceStatus& status, QObject* parent = nullptr);
  ~UpdateChecker() override;

  // Built on the API base URL of ServerConfig at first use.
  static UpdateChecker& instance();

  // Never fails; a failed request changes nothing.
  QCoro::Task<> check();
  // The cached values; without one, a single fetch fills the cache (the
  // empty text when the reply lacks the field). None when nothing could be
  // read.
  QCoro::Task<std::optional<QString>> turnstileSitekey();
  QCoro::Task<std::optional<QString>> googleClientId();

  const UpdateInfo& info() const { return info_; }

 Q_SIGNALS:
  void infoChanged(const tavrune::UpdateInfo& info);

 private:
  QCoro::Task<std::optional<QJsonObject>> fetchVersion();
  QCoro::Task<std::optional<QString>> cached(QString key);
  QCoro::Task<> reportSeen();
  void setInfo(const UpdateInfo& info);

  std::unique_ptr<HttpClient> http_;
  ServiceStatus& status_;
  UpdateInfo info_;
  std::optional<qint64> lastCheckMs_;
  std::optional<QString> turnstileSitekey_;
  std::optional<QString> googleClientId_;
};

}  // namespace tavrune
