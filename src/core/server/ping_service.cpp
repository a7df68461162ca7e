/*
 * Measures the latency to a host and turns it into a rating with its dot, colour and text key.
 * measure builds the URL, takes a probe from the factory and awaits its samples one after another,
 * so they do not compete with each other. pingQualityOf maps the result to a grade, from which the
 * display helpers pick their values.
 */
#include "core/server/ping_service.h"

#include "core/server/server_config.h"

namespace tavrune {

namespace {

// Returns a reference, so the setter writes the one flag that probeUrl reads.
bool& plainHttpProbes() {
  static bool plain = false;
  return plain;
}

// Closes the probe however the measurement ends.
struct ProbeCloser {
  // Borrowed: the unique_ptr in measure owns the probe.
  PingProbe* probe;
  ~ProbeCloser() {
    if (probe) probe->close();
  }
};

}  // namespace

// Upper bounds are exclusive: 59 ms is excellent, 60 good, 199 okay and 200 high.
PingQuality pingQualityOf(const PingResult& result) {
  if (!result.ms) return PingQuality::unreachable;
  if (*result.ms < 60) return PingQuality::excellent;
  if (*result.ms < 120) return PingQuality::good;
  if (*result.ms < 200) return PingQuality::okay;
  return PingQuality::high;
}

QString pingQualityDot(PingQuality quality) {
  switch (quality) {
    case PingQuality::excellent:
      return QStringLiteral("\U0001F7E2");
    case PingQuality::good:
      return QStringLiteral("\U0001F7E1");
    case PingQuality::okay:
      return QStringLiteral("\U0001F7E0");
    case PingQuality::high:
      return QStringLiteral("\U0001F534");
    case PingQuality::unreachable:
      // Leaves the switch for the fallback below. With no default case, compilers can warn when a
      // new grade is not handled.
      break;
  }
  return QStringLiteral("\u26A0\uFE0F");
}

quint32 pingQualityArgb(PingQuality quality) {
  switch (quality) {
    case PingQuality::excellent:
      return 0xFF43B581u;
    case PingQuality::good:
      return 0xFFFAA61Au;
    case PingQuality::okay:
      return 0xFFF57C00u;
    case PingQuality::high:
      return 0xFFED4245u;
    case PingQuality::unreachable:
      break;
  }
  return 0xFF8E9297u;
}

QString pingQualityLineKey(PingQuality quality) {
  switch (quality) {
    case PingQuality::excellent:
    case PingQuality::good:
      return QStringLiteral("ping_line_smooth");
    case PingQuality::okay:
      return QStringLiteral("ping_line_okay");
    case PingQuality::high:
      return QStringLiteral("ping_line_hard");
    case PingQuality::unreachable:
      break;
  }
  return QStringLiteral("ping_line_unreachable");
}

void PingService::usePlainHttpForTesting(bool plain) { plainHttpProbes() = plain; }

QString PingService::probeUrl(const QString& host) {
  // The media hosts speak what the service's own address speaks: a service
  // reached over plain http (a local one) has no https beside it to answer.
  const bool plain = plainHttpProbes() || ServerConfig::apiBase().startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
  return (plain ? QStringLiteral("http://") : QStringLiteral("https://")) + host + QLatin1Char('/');
}

QCoro::Task<PingResult> PingService::measure(QString host) {
  PingProbeFactory factory = &createProbe;
  QCoro::Task<PingResult> task = measure(std::move(host), std::move(factory));
  co_return co_await std::move(task);
}

QCoro::Task<PingResult> PingService::measure(QString host, PingProbeFactory factory) {
  const QString url = probeUrl(host);
  std::unique_ptr<PingProbe> probe = factory();
  // Declared after the probe and so destroyed before it: close() runs on a live object on every
  // exit, exceptions included.
  ProbeCloser closer{probe.get()};
  QCoro::Task<std::optional<qint64>> firstSample = probe->sample(url);
  const std::optional<qint64> first = co_await std::move(firstSample);
  if (!first) co_return PingResult{};
  std::optional<qint64> best;
  for (int i = 1; i < kSamples; ++i) {
    QCoro::Task<std::optional<qint64>> nextSample = probe->sample(url);
    const std::optional<qint64> ms = co_await std::move(nextSample);
    // A first sample of 180, then 40, none, 35 and 50 give 35. If the last four all fail, the
    // result is 180.
    if (ms && (!best || *ms < *best)) best = ms;
  }
  co_return PingResult{best ? best : first};
}

}  // namespace tavrune
