/*
 * Reads and writes the safety mode over HTTP, folding transport errors, bad statuses and
 * unparsable bodies into one "no map" answer. The public calls build on readMap and postMap and
 * see only whether a map came back.
 */
#include "features/home/settings/data/datasources/settings_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

namespace {

std::optional<QJsonObject> mapOfSuccessfulReply(const HttpResponse& r) {
  if (r.status < 200 || r.status > 299) return std::nullopt;
  return json::parseObject(r.body);
}

}  // namespace

QCoro::Task<std::optional<QJsonObject>> SettingsRemoteDataSource::readMap(QString path) {
  // This local copy keeps the client alive if the data source is destroyed while the coroutine is
  // suspended.
  auto client = client_;
  try {
    const HttpResponse r = co_await client->get(path);
    co_return mapOfSuccessfulReply(r);
  } catch (const TransportError&) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QJsonObject>> SettingsRemoteDataSource::postMap(QString path, QJsonObject body) {
  auto client = client_;
  try {
    const HttpResponse r = co_await client->postJson(path, body);
    // A successful write may have no body; an empty map marks it as success, since parsing nothing
    // would read as failure.
    if (r.status >= 200 && r.status <= 299 && r.body.trimmed().isEmpty()) co_return QJsonObject{};
    co_return mapOfSuccessfulReply(r);
  } catch (const TransportError&) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<bool>> SettingsRemoteDataSource::getSafetyMode() {
  const std::optional<QJsonObject> map = co_await readMap(QStringLiteral("/account/safety"));
  if (!map) co_return std::nullopt;
  co_return json::isTrue(map->value(QStringLiteral("safetyMode")));
}

QCoro::Task<bool> SettingsRemoteDataSource::setSafetyMode(bool on) {
  QJsonObject body;
  body.insert(QStringLiteral("on"), on);
  const std::optional<QJsonObject> map = co_await postMap(QStringLiteral("/account/safety"), body);
  co_return map.has_value();
}

}  // namespace tavrune
