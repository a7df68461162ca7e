#pragma once

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/result.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/failure_of.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::testing {

// One operation driven through its controller: the request it must send and
// the answer it must give on a 200 reply.
struct WireCase {
  const char* name;
  std::function<QCoro::Task<bool>()> call;  // true when the controller answered success
  QString method;
  QString path;
  QJsonObject body;                          // POST: the exact JSON body
  QList<QPair<QString, QString>> query = {}; // GET: the exact query, decoded
  FakeReply reply = FakeReply::json(QJsonObject{});
};

// One reply and what each layer must make of it.
struct Outcome {
  const char* name;
  FakeReply reply;
  std::optional<Failure> failure;  // none: success
};

// The three layers of one operation, each reduced to what the test compares.
struct LayerCalls {
  std::function<QCoro::Task<>()> remote;                           // may throw
  std::function<QCoro::Task<std::optional<Failure>>()> repository; // the failure side, if any
  std::function<QCoro::Task<bool>()> controller;                   // true when it answered success
};

template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
  co_await std::move(task);
}

// A read answered (a list, possibly empty) rather than none.
template <typename T>
QCoro::Task<bool> answered(QCoro::Task<std::optional<T>> task) {
  const std::optional<T> value = co_await std::move(task);
  co_return value.has_value();
}

// The write outcomes every guild-administration operation shares.
inline QList<Outcome> writeOutcomes() {
  return {
      {"200 with a body", FakeReply::json(QJsonObject{{"error", "ignored"}}), std::nullopt},
      {"204 without a body", FakeReply::empty(204), std::nullopt},
      {"299", FakeReply::json(QJsonObject{}, 299), std::nullopt},
      {"300", FakeReply::json(QJsonObject{}, 300), ServerFailure(kDefaultFailText, 300)},
      {"404 with an error text", FakeReply::error("Kanal bulunamadı", 404), ServerFailure("Kanal bulunamadı", 404)},
      {"500 with html", FakeReply::raw("<html>oops</html>", 500), ServerFailure(kDefaultFailText, 500)},
      {"403 with a list body", FakeReply::json(QJsonArray{1, 2}, 403), ServerFailure(kDefaultFailText, 403)},
      {"400 whose error is not a text", FakeReply::json(QJsonObject{{"error", 5}}, 400),
       ServerFailure(kDefaultFailText, 400)},
  };
}

// The outcomes of a list read under `key`. A list member of the wrong kind
// fails as an unexpected error: a ServerFailure without status.
inline QList<Outcome> listOutcomes(const QString& key) {
  return {
      {"absent member", FakeReply::json(QJsonObject{}), std::nullopt},
      {"null member", FakeReply::json(QJsonObject{{key, QJsonValue::Null}}), std::nullopt},
      {"member not a list", FakeReply::json(QJsonObject{{key, "x"}}), ServerFailure("", std::nullopt)},
      {"403 with an error text", FakeReply::error("Yetkin yok", 403), ServerFailure("Yetkin yok", 403)},
      {"500 with html", FakeReply::raw("<html>oops</html>", 500), ServerFailure(kDefaultFailText, 500)},
  };
}

// An app container whose shared HTTP client talks to a FakeService, on a
// virtual clock so time-outs are driven, not waited for.
class GuildAdminEnv : public ::testing::Test {
 protected:
  GuildAdminEnv() { useBaseUrl(QUrl(service.baseUrl())); }
  ~GuildAdminEnv() override { resetAppContainerForTests(); }

  void useBaseUrl(const QUrl& base) {
    resetAppContainerForTests();
    container = std::make_shared<ProviderContainer>();
    HttpClientOptions options;
    options.baseUrl = base;
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(
                                             options, [this] { return token; },
                                             HttpClient::TokenCallback{}, &log, &status));
    setAppContainer(container);
  }

  // Read at every call: switching the base URL builds a new chain.
  template <typename T>
  std::shared_ptr<T> read(const Provider<T>& provider) {
    return appContainer().read(provider);
  }

  static QUrl refusedUrl() {
    quint16 port = 0;
    {
      FakeService gone;
      port = gone.port();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }

  // Each case: exactly one request, with this method, path, body or query,
  // and the bearer token; the controller answers success.
  void expectWire(const QList<WireCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      service.on(c.method, c.path, c.reply);
      service.clearLog();
      EXPECT_TRUE(await(c.call()));
      ASSERT_EQ(service.requests().size(), 1);
      const RecordedRequest& r = service.requests().first();
      EXPECT_EQ(r.method, c.method);
      EXPECT_EQ(r.path, c.path);
      EXPECT_EQ(r.header("authorization"), token ? "Bearer " + *token : QString());
      if (c.method == QLatin1String("POST")) {
        EXPECT_EQ(r.json, QJsonValue(c.body)) << r.body.toStdString();
        EXPECT_TRUE(r.query.isEmpty());
      } else {
        EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded), c.query) << r.query.toString().toStdString();
        EXPECT_TRUE(r.body.isEmpty());
      }
    }
  }

  // Every outcome through the three layers, then a refused connection and a
  // receive time-out, which all three must treat as transport failures.
  void expectOutcomes(const QString& method, const QString& path, const QList<Outcome>& outcomes,
                      const LayerCalls& calls) {
    for (const auto& o : outcomes) {
      SCOPED_TRACE(o.name);
      service.on(method, path, o.reply);
      expectThrown(await(thrownBy(calls.remote)), o.failure);
      expectFailure(await(calls.repository()), o.failure);
      EXPECT_EQ(await(calls.controller()), !o.failure.has_value());
    }
    {
      SCOPED_TRACE("refused connection");
      const QUrl served(service.baseUrl());
      useBaseUrl(refusedUrl());
      const QString thrown = await(thrownBy(calls.remote));
      EXPECT_TRUE(thrown.startsWith("NetworkException: ")) << thrown.toStdString();
      const auto failure = await(calls.repository());
      ASSERT_TRUE(failure);
      EXPECT_TRUE(failure->isNetwork());
      EXPECT_FALSE(failure->message.isEmpty());
      EXPECT_FALSE(failure->statusCode);
      EXPECT_FALSE(await(calls.controller()));
      useBaseUrl(served);
    }
    {
      SCOPED_TRACE("receive time-out");
      service.on(method, path, FakeReply::held());
      const QString thrown = timedOut<QString>([&] { return thrownBy(calls.remote); });
      EXPECT_TRUE(thrown.startsWith("NetworkException: ")) << thrown.toStdString();
      const auto failure = timedOut<std::optional<Failure>>(calls.repository);
      ASSERT_TRUE(failure);
      EXPECT_TRUE(failure->isNetwork());
      EXPECT_TRUE(timedOut<std::optional<bool>>([&]() -> QCoro::Task<std::optional<bool>> {
                    co_return co_await calls.controller();
                  }) == std::optional<bool>(false));
    }
  }

  ScopedVirtualClock clock;
  // The session token each request carries; none sends no bearer header.
  std::optional<QString> token = QStringLiteral("tok");
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<ProviderContainer> container;

 private:
  // "" when the call succeeds, else the exception's text form; an unexpected
  // error shows as "other: " and its what().
  static QCoro::Task<QString> thrownBy(std::function<QCoro::Task<>()> call) {
    try {
      co_await call();
    } catch (const AppException& e) {
      co_return e.toString();
    } catch (const std::exception& e) {
      co_return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    co_return QString();
  }

  static void expectThrown(const QString& thrown, const std::optional<Failure>& expected) {
    if (!expected) {
      EXPECT_EQ(thrown, QString());
    } else if (expected->statusCode) {
      EXPECT_EQ(thrown, QStringLiteral("ServerException(%1): %2").arg(*expected->statusCode).arg(expected->message));
    } else {
      EXPECT_TRUE(thrown.startsWith("other: ")) << thrown.toStdString();
    }
  }

  static void expectFailure(const std::optional<Failure>& actual, const std::optional<Failure>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << (actual ? actual->message.toStdString() : "success");
    if (!expected) return;
    EXPECT_EQ(actual->kind, expected->kind);
    EXPECT_EQ(actual->statusCode, expected->statusCode);
    // A decoding fault carries the error's own text, which is not ours to fix.
    if (expected->statusCode) {
      EXPECT_EQ(actual->message, expected->message);
    } else {
      EXPECT_FALSE(actual->message.isEmpty());
    }
  }

  // Runs `start` against a held reply and lets the client's time-out fire.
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
};

}  // namespace tavrune::testing
