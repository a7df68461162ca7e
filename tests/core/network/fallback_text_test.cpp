#include "core/network/post_or_throw.h"
#include "core/network/read_list.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/logging/app_logger.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Failures without a message of their own, read in each of the languages.
class FallbackTextTest : public ::testing::Test {
 protected:
  FallbackTextTest() {
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    client = std::make_shared<HttpClient>(
        options, [] { return std::optional<QString>(); }, HttpClient::TokenCallback{}, &log, &status);
    service.on("GET", "/r", FakeReply::raw("<html>oops</html>", 500, "text/html"));
    service.on("POST", "/w", FakeReply::empty(400));
  }
  ~FallbackTextTest() override { L10n::resetForTesting(); }

  QString readFailure() {
    try {
      await(dioGetMap(*client, "/r"));
    } catch (const ServerException& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }
  QString writeFailure() {
    try {
      await(postOrThrow(client, "/w", {}));
    } catch (const ServerException& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }
  static QString networkFailure() {
    try {
      throwNetwork(TransportError(TransportError::Kind::Other, QString()));
    } catch (const NetworkException& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<HttpClient> client;
};

}  // namespace

TEST_F(FallbackTextTest, FailuresWithoutAMessageSpeakTheUsersLanguage) {
  struct Case {
    const char* lang;
    QString failed;
    QString network;
  };
  const Case cases[] = {
      {"tr", QStringLiteral("İşlem başarısız"), QStringLiteral("Ağ hatası")},
      {"en", QStringLiteral("Operation failed"), QStringLiteral("Network error")},
      {"ar", QStringLiteral("فشلت العملية"), QStringLiteral("خطأ في الشبكة")},
      {"de", QStringLiteral("Vorgang fehlgeschlagen"), QStringLiteral("Netzwerkfehler")},
      {"ru", QStringLiteral("Операция не выполнена"), QStringLiteral("Ошибка сети")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    L10n::restoreLang(QString::fromLatin1(c.lang));
    EXPECT_EQ(readFailure(), c.failed);
    EXPECT_EQ(writeFailure(), c.failed);
    EXPECT_EQ(QString(kDefaultFailText), c.failed);
    EXPECT_EQ(networkFailure(), c.network);
  }
}

TEST_F(FallbackTextTest, TheServicesOwnMessageAndTheClientsMessageStayAsTheyCame) {
  L10n::restoreLang(QStringLiteral("en"));
  service.on("GET", "/r", FakeReply::error("Sunucu bulunamadı", 404));
  EXPECT_EQ(readFailure(), "Sunucu bulunamadı");
  try {
    throwNetwork(TransportError(TransportError::Kind::Refused, QStringLiteral("Connection refused")));
  } catch (const NetworkException& e) {
    EXPECT_EQ(e.message(), "Connection refused");
  }
}
