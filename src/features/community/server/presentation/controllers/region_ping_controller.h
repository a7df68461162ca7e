#pragma once

#include "core/server/ping_service.h"
#include "core/server/server_region.h"
#include "features/community/server/server_providers.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace tavrune {

// The results of the region views while they are shown: one measurement
// run at a time, the regions one after another. Nothing is stored.
class RegionPingController : public QObject {
  Q_OBJECT
 public:
  RegionPingController(QList<ServerRegion> regions, RegionMeasure measure, QObject* parent = nullptr);

  const QList<ServerRegion>& regions() const { return regions_; }
  // None while (re)measuring.
  std::optional<PingResult> result(const QString& regionId) const;
  bool running() const { return running_; }

  // Measures every region unless a run is going on.
  void measureAll();
  // Forgets every result and measures again.
  void remeasure();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> runAll();

  QList<ServerRegion> regions_;
  RegionMeasure measure_;
  QHash<QString, PingResult> results_;
  bool running_ = false;
};

}  // namespace tavrune
