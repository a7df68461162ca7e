#pragma once

#include "core/server/ping_service_io.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

struct PingResult {
  std::optional<qint64> ms;  // none when no sample succeeded
  bool operator==(const PingResult&) const = default;
};

enum class PingQuality { excellent, good, okay, high, unreachable };

PingQuality pingQualityOf(const PingResult& result);
// The coloured dot, the colour and the text key of the line under the card.
QString pingQualityDot(PingQuality quality);
// ARGB, as the views paint it (this layer has no GUI types).
quint32 pingQualityArgb(PingQuality quality);
QString pingQualityLineKey(PingQuality quality);

// Measures how long an HTTPS request to a host takes: five samples over one
// client; the first (which pays for the connection and TLS) counts only when
// none of the other four succeeds, and a failing first sample ends it.
class PingService {
 public:
  static constexpr int kSamples = 5;

  static QCoro::Task<PingResult> measure(QString host);
  static QCoro::Task<PingResult> measure(QString host, PingProbeFactory createProbe);

  // Tests probe the loopback stand-in, which speaks plain http.
  static void usePlainHttpForTesting(bool plain);
  static QString probeUrl(const QString& host);
};

}  // namespace tavrune
