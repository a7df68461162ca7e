/*
 * Checks how PingService samples a media host, how a result becomes a quality, a text key and a
 * colour, and how ServerRegion derives the host from the API base. The sampling rules run on a
 * scripted probe passed in through the factory argument of measure, while the loopback tests send
 * real requests to a FakeService. Probes use https unless told otherwise, so those tests switch
 * plain http on, and the last test points the API at a plain http service instead. Both settings
 * are process-wide and are put back afterwards.
 */
#include "core/server/ping_service.h"
#include "core/server/server_region.h"
#include "core/server/server_config.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;

namespace {

// Answers the scripted samples in order and notes what it was asked.
struct ScriptedProbeLog {
  // Entry n answers request n, counted from 0. An empty entry is a failed sample.
  QList<std::optional<qint64>> samples;
  QStringList urls;
  bool closed = false;
};

// Writes to a log it does not own, because measure takes ownership of the probe and the test reads
// the log after the measurement. The log must outlive the probe.
class ScriptedProbe : public PingProbe {
 public:
  explicit ScriptedProbe(ScriptedProbeLog* log) : log_(log) {}
  QCoro::Task<std::optional<qint64>> sample(QString url) override {
    log_->urls << url;
    // The URL was appended just before, so size() - 1 is this request's index. Past the end,
    // value() gives an empty optional, which counts as a failure.
    co_return log_->samples.value(log_->urls.size() - 1);
  }
  void close() override { log_->closed = true; }

 private:
  ScriptedProbeLog* log_;
};

PingResult measureScripted(ScriptedProbeLog& log) {
  // The log is captured by reference, which holds because await returns after the measurement has
  // finished.
  return await(PingService::measure(QStringLiteral("livekit.example"),
                                    [&log] { return std::make_unique<ScriptedProbe>(&log); }));
}

}  // namespace

TEST(PingService, KeepsTheBestOfTheLaterSamples) {
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char* what;
    QList<std::optional<qint64>> samples;
    std::optional<qint64> ms;
    int requests;
  };
  // In the first row 140 is dropped and the smallest of 45, 50, 47 and 300 wins. In the second no
  // later sample succeeds, so the first, 80, is used. When the first sample fails, measuring stops
  // after one request and the tens are not fetched.
  const QList<Case> cases = {
      {"the first sample is ignored", {140, 45, 50, 47, 300}, 45, 5},
      {"only the first succeeds", {80, none, none, none, none}, 80, 5},
      {"later failures are ignored", {90, none, 70, none, 65}, 65, 5},
      {"a failing first sample ends it", {none, 10, 10, 10, 10}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    ScriptedProbeLog log;
    log.samples = c.samples;
    EXPECT_EQ(measureScripted(log).ms, c.ms) << c.what;
    EXPECT_EQ(log.urls.size(), c.requests) << c.what;
    // The probe has to be closed on the early exit as well as after five samples.
    EXPECT_TRUE(log.closed) << c.what;
    // The bare host gets the https scheme and a trailing slash.
    EXPECT_EQ(log.urls.value(0), QStringLiteral("https://livekit.example/")) << c.what;
  }
}

TEST(PingService, GradesLinesAndColours) {
  struct Case {
    std::optional<qint64> ms;
    PingQuality quality;
    const char* line;
  };
  // The pairs sit on both sides of each limit: 59 and 60, 119 and 120, 199 and 200. Excellent and
  // good share a text key, so the quality is checked separately.
  const QList<Case> cases = {
      {0, PingQuality::excellent, "ping_line_smooth"},  {59, PingQuality::excellent, "ping_line_smooth"},
      {60, PingQuality::good, "ping_line_smooth"},      {119, PingQuality::good, "ping_line_smooth"},
      {120, PingQuality::okay, "ping_line_okay"},       {199, PingQuality::okay, "ping_line_okay"},
      {200, PingQuality::high, "ping_line_hard"},       {5000, PingQuality::high, "ping_line_hard"},
      {std::nullopt, PingQuality::unreachable, "ping_line_unreachable"},
  };
  for (const Case& c : cases) {
    const PingQuality q = pingQualityOf(PingResult{c.ms});
    EXPECT_EQ(q, c.quality) << c.ms.value_or(-1);
    EXPECT_EQ(pingQualityLineKey(q), QString::fromLatin1(c.line)) << c.ms.value_or(-1);
  }
  // Colours are ARGB with the alpha byte first; 0xFF there means opaque.
  EXPECT_EQ(pingQualityArgb(PingQuality::excellent), 0xFF43B581u);
  EXPECT_EQ(pingQualityArgb(PingQuality::unreachable), 0xFF8E9297u);
  EXPECT_EQ(pingQualityDot(PingQuality::high), QStringLiteral("\U0001F534"));
}

TEST(ServerRegion, MeasuresTheMediaHostOfTheApi) {
  struct Case {
    const char* apiBase;
    const char* host;
  };
  // A leading "api." label is replaced by "livekit.", the path is dropped and a port is kept.
  // "myapi.example" stays as it is, because "api" must be the whole first label.
  const QList<Case> cases = {
      {"https://api.tavrune.app", "livekit.tavrune.app"},
      {"https://api.tavrune.app/v1", "livekit.tavrune.app"},
      {"https://backend.tavrune.app", "backend.tavrune.app"},
      {"https://myapi.example", "myapi.example"},
      {"http://127.0.0.1:8080", "127.0.0.1:8080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServerRegion::mediaHost(QString::fromLatin1(c.apiBase)), QString::fromLatin1(c.host)) << c.apiBase;
  }
}

TEST(ServerRegion, TheSelectedRegionFallsBackToTheFirst) {
  // Asserted rather than expected, because first() on an empty list is invalid.
  ASSERT_EQ(serverRegions().size(), 1);
  EXPECT_EQ(serverRegions().first().id, QStringLiteral("eu-fra"));
  EXPECT_EQ(serverRegions().first().labelKey, QStringLiteral("region_eu_fra_loc"));
  EXPECT_EQ(ServerRegionPrefs::selectedFor(std::nullopt).id, QStringLiteral("eu-fra"));
  EXPECT_EQ(ServerRegionPrefs::selectedFor(QStringLiteral("eu-fra")).id, QStringLiteral("eu-fra"));
  // An id that matches no region gives the first one, so a stale stored choice still yields a
  // usable region.
  EXPECT_EQ(ServerRegionPrefs::selectedFor(QStringLiteral("us-east")).id, QStringLiteral("eu-fra"));
}

namespace {

// Turns plain http on for probes, since FakeService is reached over http here. The switch is
// static, so TearDown has to turn it off for tests that expect https.
class LoopbackPing : public ::testing::Test {
 protected:
  void SetUp() override { PingService::usePlainHttpForTesting(true); }
  void TearDown() override { PingService::usePlainHttpForTesting(false); }
};

}  // namespace

TEST_F(LoopbackPing, ProbesTheStandInFiveTimesWhateverItAnswers) {
  FakeService service;
  // A 404 still completes a round trip, and the time is what gets measured.
  service.on("GET", "/", FakeReply::error("not here", 404));
  const QString host = QStringLiteral("127.0.0.1:%1").arg(service.port());
  const PingResult result = await(PingService::measure(host));
  ASSERT_TRUE(result.ms.has_value()) << "the status does not matter";
  // Zero is allowed, since a local round trip can take less than a millisecond.
  EXPECT_GE(*result.ms, 0);
  EXPECT_LT(*result.ms, 3000);
  EXPECT_EQ(service.count("GET", "/"), 5);
}

TEST_F(LoopbackPing, AHostThatRefusesIsUnreachable) {
  quint16 port = 0;
  {
    // Borrows a port from a service that is destroyed at the end of this block, leaving a port on
    // which that service no longer listens.
    FakeService gone;
    port = gone.port();
  }
  const PingResult result = await(PingService::measure(QStringLiteral("127.0.0.1:%1").arg(port)));
  EXPECT_FALSE(result.ms.has_value());
  EXPECT_EQ(pingQualityOf(result), PingQuality::unreachable);
}

// Against a service reached over plain http, as a local stand-in is, the
// region measured from its address answers: the probe speaks what the
// service's own address speaks, never https where only http listens.
TEST(PingService, ARegionOfAServiceOverPlainHttpIsMeasured) {
  FakeService service;
  service.on("GET", "/", FakeReply::error("not here", 404));
  tavrune::testing::pointApiAt(service.baseUrl());
  const PingResult result = await(PingService::measure(serverRegions().first().mediaHost()));
  // Restored before the assertions, because a failing ASSERT leaves the test at once and the
  // changed addresses would leak into later tests.
  ServerConfig::setAddresses(ServiceAddresses::defaults());
  ASSERT_TRUE(result.ms.has_value()) << "a region of the local service is unreachable";
  EXPECT_GE(service.count("GET", "/"), 1);
  EXPECT_EQ(PingService::probeUrl(QStringLiteral("livekit.example.org")), "https://livekit.example.org/")
      << "a service over https is probed over https";
}
