/*
 * Abstract boundary between the referral use cases and the data layer, with both operations
 * reporting their outcome through a Result.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/referrals/domain/entities/referral_info.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class ReferralsRepository {
 public:
  virtual ~ReferralsRepository() = default;
  virtual QCoro::Task<Result<ReferralInfo>> getInfo() = 0;
  virtual QCoro::Task<Result<PostJsonResult>> claim(QString code) = 0;
};

}  // namespace tavrune
