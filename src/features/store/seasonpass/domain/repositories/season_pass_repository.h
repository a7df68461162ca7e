#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/seasonpass/domain/entities/season_pass.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class SeasonPassRepository {
 public:
  virtual ~SeasonPassRepository() = default;
  // Only a 2xx reply is a ladder; any other status or no reply is a failure.
  virtual QCoro::Task<Result<SeasonPass>> getSeason() = 0;
  virtual QCoro::Task<Result<PostJsonResult>> claim(qint64 tier) = 0;
};

}  // namespace tavrune
