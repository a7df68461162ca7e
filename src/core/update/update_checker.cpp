/*
 * Asks the service for its version reply and turns it into an update verdict, maintenance state
 * and two cached sign-in settings. check() is limited by time and fills all of these; the setting
 * getters share its fetch but store only their own value. A failed fetch yields no reply and
 * leaves the earlier state alone. infoChanged is emitted only when the verdict or installer
 * address really differs, and a forced verdict is not lowered again.
 */
#include "core/update/update_checker.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"
#include "core/update/app_version.h"

#include <QPointer>
#include <QStringList>

#include <array>

namespace tavrune {

namespace {

const QString kTurnstileSitekeyKey = QStringLiteral("turnstileSitekey");
const QString kGoogleClientId = QStringLiteral("googleClientId");

// Gives major, minor, patch and build, with 0 for missing or unreadable pieces: "2.x.3+7" becomes
// {2, 0, 3, 7}, and "1.2" becomes {1, 2, 0, 0}. A fourth dotted piece is ignored.
std::array<qint64, 4> parseVersion(const QString& text) {
  const QStringList plus = text.split(QLatin1Char('+'));
  std::array<qint64, 4> out{0, 0, 0, 0};
  const QStringList dots = plus.value(0).split(QLatin1Char('.'));
  for (int i = 0; i < 3 && i < dots.size(); ++i) {
    bool ok = false;
    const qint64 n = dots[i].trimmed().toLongLong(&ok);
    out[i] = ok ? n : 0;
  }
  if (plus.size() > 1) {
    bool ok = false;
    const qint64 build = plus[1].trimmed().toLongLong(&ok);
    out[3] = ok ? build : 0;
  }
  return out;
}

}  // namespace

// Must cover no field that operator== leaves out, so that equal infos keep equal hashes.
size_t qHash(const UpdateInfo& info, size_t seed) {
  return qHashMulti(seed, static_cast<int>(info.status), info.installerUrl);
}

int compareVersions(const QString& appVersion, const QString& serverVersion) {
  const auto app = parseVersion(appVersion);
  const auto server = parseVersion(serverVersion);
  // The first differing piece decides: 1.0.0+1 against 1.2.0 gives -1 at the minor number. Against
  // a plain 1.0.0 it gives 1, as the missing build counts as 0.
  for (int i = 0; i < 4; ++i) {
    if (app[i] != server[i]) return app[i] < server[i] ? -1 : 1;
  }
  return 0;
}

int compareVersions(const QString& serverVersion) { return compareVersions(kAppVersionText, serverVersion); }

UpdateChecker::UpdateChecker(const QUrl& apiBase, ServiceStatus& status, QObject* parent)
    : QObject(parent), status_(status) {
  HttpClientOptions options;
  options.baseUrl = apiBase;
  options.connectTimeoutMs = 8'000;
  options.receiveTimeoutMs = 8'000;
  http_ = buildSessionlessClient(options);
}

UpdateChecker::~UpdateChecker() = default;

UpdateChecker& UpdateChecker::instance() {
  // The base address is read once, at the first call; a later change of the configuration does not
  // reach this object.
  static UpdateChecker* checker = new UpdateChecker(QUrl(ServerConfig::apiBase()), ServiceStatus::instance());
  return *checker;
}

QCoro::Task<std::optional<QJsonObject>> UpdateChecker::fetchVersion() {
  try {
    const HttpResponse reply = co_await http_->get(QStringLiteral("/client/version"));
    if (reply.status < 200 || reply.status >= 300) co_return std::nullopt;
    // A successful reply without a body counts as an empty object, not as a failure, so check()
    // goes on with its fields absent.
    if (reply.body.trimmed().isEmpty()) co_return QJsonObject{};
    co_return json::parseObject(reply.body);
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<> UpdateChecker::check() {
  const qint64 now = Clock::instance().nowMs();
  if (lastCheckMs_ && now - *lastCheckMs_ < kMinIntervalMs) co_return;
  // Stored before the request, so overlapping calls are held back and a failed request also uses
  // up the interval. After a check at 0 ms, one at 119,999 ms returns and one at 120,000 ms runs.
  lastCheckMs_ = now;
  QPointer<UpdateChecker> self(this);
  const auto reply = co_await fetchVersion();
  if (!self || !reply) co_return;
  const QJsonObject& r = *reply;
  turnstileSitekey_ = json::text(r.value(kTurnstileSitekeyKey));
  googleClientId_ = json::text(r.value(kGoogleClientId));
  status_.setMaintenance(json::text(r.value(QStringLiteral("maintenance"))),
                         json::isTrue(r.value(QStringLiteral("maintenanceBlocking"))));
  const QString min = json::text(r.value(QStringLiteral("min")));
  const QString current = json::text(r.value(QStringLiteral("current")));
  UpdateStatus verdict = UpdateStatus::None;
  // The minimum is tested first, since a client below it is usually below the current version too
  // and must get the stronger verdict.
  if (!min.isEmpty() && compareVersions(min) < 0) {
    verdict = UpdateStatus::Forced;
  } else if (!current.isEmpty() && compareVersions(current) < 0) {
    verdict = UpdateStatus::Available;
  }
  // Deliberately not awaited: the task runs on by itself, so a slow report does not delay the
  // verdict. It swallows its request errors and uses no members after its co_await.
  reportSeen();
  // A block, once shown, stays for the rest of the run.
  if (info_.status == UpdateStatus::Forced && verdict != UpdateStatus::Forced) co_return;
  setInfo(UpdateInfo{verdict, json::text(r.value(QStringLiteral("installerUrl")))});
}

QCoro::Task<> UpdateChecker::reportSeen() {
  const auto token = SecureTokenStore::currentToken();
  if (!token) co_return;
  RequestOptions options;
  options.headers.insert("Authorization", "Bearer " + token->toUtf8());
  const QJsonObject body{{QStringLiteral("version"), kAppVersionText},
                         {QStringLiteral("platform"), appPlatformText()}};
  try {
    co_await http_->postJson(QStringLiteral("/client/seen"), body, options);
  } catch (...) {
  }
}

void UpdateChecker::setInfo(const UpdateInfo& info) {
  if (info_ == info) return;
  info_ = info;
  Q_EMIT infoChanged(info_);
}

// The key is taken by value so that it survives the fetch. This path neither reads nor sets
// lastCheckMs_, so it works between checks and does not postpone the next one.
QCoro::Task<std::optional<QString>> UpdateChecker::cached(QString key) {
  std::optional<QString>& slot = key == kTurnstileSitekeyKey ? turnstileSitekey_ : googleClientId_;
  // A copy: co_return would move the cache out of its reference.
  if (slot) co_return std::optional<QString>(*slot);
  QPointer<UpdateChecker> self(this);
  const auto reply = co_await fetchVersion();
  if (!self || !reply) co_return std::nullopt;
  std::optional<QString>& fresh = key == kTurnstileSitekeyKey ? turnstileSitekey_ : googleClientId_;
  // A missing field is stored as an empty text, which counts as cached and prevents another fetch
  // by the getter. A failed fetch stores nothing, so the next call tries again.
  fresh = json::text(reply->value(key));
  co_return std::optional<QString>(*fresh);
}

QCoro::Task<std::optional<QString>> UpdateChecker::turnstileSitekey() { co_return co_await cached(kTurnstileSitekeyKey); }

QCoro::Task<std::optional<QString>> UpdateChecker::googleClientId() { co_return co_await cached(kGoogleClientId); }

}  // namespace tavrune
