#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavrune::testing {

// An app container whose shared client talks to a FakeService, on virtual
// time so request time-outs are driven, not waited for.
class ServiceClientEnv : public ::testing::Test {
 protected:
  ServiceClientEnv() {
    AppSettings::resetForTesting();
    resetAppContainerForTests();
    container = std::make_shared<ProviderContainer>();
    container->overrideWith(dioProvider, clientFor(QUrl(service.baseUrl())));
    setAppContainer(container);
  }
  ~ServiceClientEnv() override {
    service.releaseHeld(FakeReply::dropped());
    resetAppContainerForTests();
    AppSettings::resetForTesting();
  }

  std::shared_ptr<HttpClient> clientFor(const QUrl& base) {
    HttpClientOptions options;
    options.baseUrl = base;
    return std::make_shared<HttpClient>(options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                        HttpClient::TokenCallback{}, &log, &status);
  }

  // A base address where nothing listens.
  static QUrl refusedUrl() {
    quint16 port = 0;
    {
      FakeService gone;
      port = gone.port();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }

  // Runs a read and answers the failure it threw, none when it succeeded.
  template <typename T>
  std::optional<Failure> readFailure(QCoro::Task<T>&& task) {
    try {
      await(std::move(task));
    } catch (const Failure& f) {
      return f;
    }
    return std::nullopt;
  }

  // Runs a write whose reply the service holds past the client's request
  // time-out (driven on the virtual clock): what the write answered, none
  // when the request never reached the service or the write never answered.
  template <typename Run>
  std::optional<PostJsonResult> writeTimingOut(const char* path, Run run) {
    service.on("POST", path, FakeReply::held());
    std::optional<PostJsonResult> got;
    auto task = launch([&]() -> QCoro::Task<> { got = co_await run(); });
    if (spinUntil([&] { return service.heldCount() == 1; })) {
      clock->advance(30'000);
      spinUntil([&] { return got.has_value(); });
    }
    service.releaseHeld(FakeReply::dropped());
    return got;
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<ProviderContainer> container;
};

}  // namespace tavrune::testing
