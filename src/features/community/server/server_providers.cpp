#include "features/community/server/server_providers.h"

namespace tavrune {

RegionMeasure& regionMeasure() {
  static RegionMeasure measure = [](QString host) { return PingService::measure(std::move(host)); };
  return measure;
}

}  // namespace tavrune
