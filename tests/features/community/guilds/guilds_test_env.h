#pragma once

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/exceptions.h"
#include "core/error/result.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/failure_of.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::testing {

inline QJsonObject parseJsonObject(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The exception a task throws, as text: "" for none, the text form of our
// own exceptions, else "other: " and what().
template <typename T>
QCoro::Task<QString> thrownText(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const AppException& e) {
    co_return e.toString();
  } catch (const Failure& f) {
    co_return QStringLiteral("failure: ") + f.message;
  } catch (const std::exception& e) {
    co_return QStringLiteral("other: ") + QString::fromUtf8(e.what());
  }
  co_return QString();
}

// The Failure value a controller operation throws; none when it completes.
template <typename T>
QCoro::Task<std::optional<Failure>> thrownFailure(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const Failure& f) {
    co_return f;
  }
  co_return std::nullopt;
}

// An app container whose shared HTTP client talks to a FakeService, on a
// virtual clock so client time-outs are driven, not waited for.
class GuildsEnv : public ::testing::Test {
 protected:
  GuildsEnv() { useBaseUrl(QUrl(service.baseUrl())); }
  ~GuildsEnv() override { resetAppContainerForTests(); }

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

  template <typename T>
  std::shared_ptr<T> read(const Provider<T>& provider) {
    return container->read(provider);
  }

  // A loopback address nobody listens on.
  static QUrl refusedUrl() {
    quint16 port = 0;
    {
      FakeService gone;
      port = gone.port();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }

  // Runs `start` against a held reply and lets the client's receive
  // time-out fire on the virtual clock.
  template <typename T>
  T timedOut(std::function<QCoro::Task<T>()> start) {
    const int heldBefore = service.heldCount();
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await start(); });
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == heldBefore + 1; }));
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    service.releaseHeld();
    return result.value_or(T{});
  }

  // The one request the log holds for `method path`.
  RecordedRequest only(const QString& method, const QString& path) {
    EXPECT_EQ(service.count(method, path), 1) << method.toStdString() << " " << path.toStdString();
    return service.last(method, path).value_or(RecordedRequest{});
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<ProviderContainer> container;
};

}  // namespace tavrune::testing
