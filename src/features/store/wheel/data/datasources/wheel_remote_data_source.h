#pragma once

#include "core/network/read_list.h"
#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The read throws ServerException or NetworkException; the spin answers
// every status (time-outs as 408) and throws other transport failures.
class WheelRemoteDataSource {
 public:
  explicit WheelRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<WheelSnapshot> getWheel();
  QCoro::Task<PostJsonResult> spin();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
