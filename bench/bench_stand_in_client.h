#pragma once

// The app's container with its shared REST client pointed at a loopback
// stand-in, for benches that drive pages as they run against the service.
#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "support/fake_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace tavrune::bench {

class StandInClient {
 public:
  explicit StandInClient(testing::FakeService& service) {
    AppSettings::resetForTesting();
    resetAppContainerForTests();
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    container = std::make_shared<ProviderContainer>();
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(
                                             options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                             HttpClient::TokenCallback{}, &log_, &status_));
    setAppContainer(container);
  }
  ~StandInClient() {
    resetAppContainerForTests();
    AppSettings::resetForTesting();
  }
  StandInClient(const StandInClient&) = delete;
  StandInClient& operator=(const StandInClient&) = delete;

  // Runs the event loop until `done` holds; false after `ms`.
  static bool settle(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  std::shared_ptr<ProviderContainer> container;

 private:
  AppLogger log_;
  ServiceStatus status_;
};

}  // namespace tavrune::bench
