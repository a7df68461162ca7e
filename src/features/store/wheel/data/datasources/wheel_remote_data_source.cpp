/*
 * Reads the wheel and posts a spin over the shared HTTP client. Only the read is parsed here; the
 * spin's reply goes on as it came, for the caller to judge by status.
 */
#include "features/store/wheel/data/datasources/wheel_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

WheelRemoteDataSource::WheelRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<WheelSnapshot> WheelRemoteDataSource::getWheel() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/wheel"));
  const QJsonObject json = co_await request;
  co_return WheelSnapshot::fromJson(json);
}

QCoro::Task<PostJsonResult> WheelRemoteDataSource::spin() {
  return dioPostJson(client_, QStringLiteral("/wheel/spin"), QJsonObject{});
}

}  // namespace tavrune
