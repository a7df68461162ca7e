#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The account's safety mode as the service holds it. Never throws:
// a read answers none and a write false unless the service answered 2xx with
// the expected body.
class SettingsRemoteDataSource {
 public:
  explicit SettingsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/account/safety": "safetyMode" of a 2xx map reply.
  QCoro::Task<std::optional<bool>> getSafetyMode();
  // POST "/account/safety" with {"on"}: true on 2xx.
  QCoro::Task<bool> setSafetyMode(bool on);

 private:
  // The reply map of a 2xx answer; none otherwise.
  QCoro::Task<std::optional<QJsonObject>> readMap(QString path);
  QCoro::Task<std::optional<QJsonObject>> postMap(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
