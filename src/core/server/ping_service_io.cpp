/*
 * Times one GET request per sample over an HTTP client that is kept between samples, so later ones
 * can reuse its connection. The stopwatch covers the request alone, and an exception from it
 * becomes an empty sample.
 */
#include "core/server/ping_service_io.h"

#include "core/network/http_client.h"

#include <QElapsedTimer>
#include <QUrl>

namespace tavrune {

namespace {

// The latency is the user's real wait, so the stopwatch is the wall clock.
class HttpPingProbe final : public PingProbe {
 public:
  QCoro::Task<std::optional<qint64>> sample(QString url) override {
    const QUrl target(url);
    // The base is the URL without its path, so samples of one host share a client and another base
    // gets a new one.
    if (!client_ || client_->baseUrl() != target.adjusted(QUrl::RemovePath)) {
      HttpClientOptions options;
      options.baseUrl = target.adjusted(QUrl::RemovePath);
      options.connectTimeoutMs = kPhaseTimeoutMs;
      options.sendTimeoutMs = kPhaseTimeoutMs;
      options.receiveTimeoutMs = kPhaseTimeoutMs;
      client_ = buildSessionlessClient(options);
    }
    QElapsedTimer stopwatch;
    stopwatch.start();
    try {
      const QString path = target.path().isEmpty() ? QStringLiteral("/") : target.path();
      co_await client_->get(path);
    } catch (...) {
      co_return std::nullopt;
    }
    co_return stopwatch.elapsed();
  }

  // A sample taken after this builds a new client.
  void close() override { client_.reset(); }

 private:
  std::unique_ptr<HttpClient> client_;
};

}  // namespace

std::unique_ptr<PingProbe> createProbe() { return std::make_unique<HttpPingProbe>(); }

}  // namespace tavrune
