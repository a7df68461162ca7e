#pragma once

#include "core/server/ping_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// How the region views measure a host: PingService::measure, unless a test
// puts its own in.
using RegionMeasure = std::function<QCoro::Task<PingResult>(QString host)>;
RegionMeasure& regionMeasure();

}  // namespace tavrune
