#pragma once

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrune::testing {

// An app container whose shared HTTP client talks to a FakeService, on a
// virtual clock so time-outs are driven, not waited for.
class ChatTestEnv : public ::testing::Test {
 protected:
  ChatTestEnv() { useBaseUrl(QUrl(service.baseUrl())); }
  ~ChatTestEnv() override { resetAppContainerForTests(); }

  // Rebuilds the app container around a client for `base`.
  void useBaseUrl(const QUrl& base) {
    resetAppContainerForTests();
    container = std::make_shared<ProviderContainer>();
    HttpClientOptions options;
    options.baseUrl = base;
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(
                                             options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                             HttpClient::TokenCallback{}, &log, &status));
    setAppContainer(container);
  }

  // A loopback port nobody listens on.
  static QUrl refusedUrl() {
    quint16 port = 0;
    {
      FakeService gone;
      port = gone.port();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }

  // Runs `start` against a held reply and lets the client's time-out fire.
  template <typename T, typename Start>
  T timedOut(Start start) {
    const int heldBefore = service.heldCount();
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await start(); });
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == heldBefore + 1; }));
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    service.releaseHeld();
    return result.value_or(T{});
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<ProviderContainer> container;
};

}  // namespace tavrune::testing
