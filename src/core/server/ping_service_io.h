#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

// One client for the samples of one measurement.
class PingProbe {
 public:
  static constexpr qint64 kPhaseTimeoutMs = 3'000;

  virtual ~PingProbe() = default;
  // Whole milliseconds of one GET to `url` (any status), or none on an error
  // or a time-out.
  virtual QCoro::Task<std::optional<qint64>> sample(QString url) = 0;
  // Drops the connection at once.
  virtual void close() = 0;
};

using PingProbeFactory = std::function<std::unique_ptr<PingProbe>()>;

// A fresh HTTP client with 3 s to connect, to get the reply's head and to
// read its body.
std::unique_ptr<PingProbe> createProbe();

}  // namespace tavrune
