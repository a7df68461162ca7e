#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/quests/domain/entities/quests_reads.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class QuestsRepository {
 public:
  virtual ~QuestsRepository() = default;
  virtual QCoro::Task<Result<QuestBoard>> getQuests() = 0;
  virtual QCoro::Task<Result<PostJsonResult>> claim(QString questId) = 0;
};

}  // namespace tavrune
