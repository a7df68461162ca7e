#include "features/community/server/presentation/controllers/region_ping_controller.h"

#include <QPointer>

namespace tavrune {

RegionPingController::RegionPingController(QList<ServerRegion> regions, RegionMeasure measure, QObject* parent)
    : QObject(parent), regions_(std::move(regions)), measure_(std::move(measure)) {}

std::optional<PingResult> RegionPingController::result(const QString& regionId) const {
  const auto it = results_.constFind(regionId);
  if (it == results_.constEnd()) return std::nullopt;
  return *it;
}

void RegionPingController::measureAll() {
  if (running_) return;
  runAll();
}

void RegionPingController::remeasure() {
  if (running_) return;
  results_.clear();
  Q_EMIT changed();
  runAll();
}

QCoro::Task<> RegionPingController::runAll() {
  running_ = true;
  Q_EMIT changed();
  QPointer<RegionPingController> self(this);
  const QList<ServerRegion> regions = regions_;
  for (const ServerRegion& region : regions) {
    QCoro::Task<PingResult> measuring = measure_(region.mediaHost());
    const PingResult result = co_await std::move(measuring);
    // The view went away while measuring: nothing is left to show it in.
    if (!self) co_return;
    results_.insert(region.id, result);
    Q_EMIT changed();
  }
  running_ = false;
  Q_EMIT changed();
}

}  // namespace tavrune
