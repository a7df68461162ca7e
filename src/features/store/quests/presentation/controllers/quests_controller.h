#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/store/quests/domain/entities/quests_reads.h"
#include "core/di/reply_order.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// What a claim answered. The balance is left out when the reply has none, and
// when a claim sent later already showed a newer one.
struct QuestClaim {
  std::optional<qint64> balance;
  qint64 granted = 0;
  int status = 0;  // 0 for no reply, 408 for a time-out
  bool operator==(const QuestClaim&) const = default;
};

// The signed-in user's quest board. The service decides progress, rewards
// and who may claim; a claim applies only what its reply says.
class QuestsController : public NotifierBase {
  Q_OBJECT
 public:
  explicit QuestsController(ProviderContainer& container);
  ~QuestsController() override;

  const AsyncValue<QuestBoard>& state() const { return state_; }

  // The first load again (the retry of a failed one).
  QCoro::Task<> reload();
  // The board again, quietly: a failed read leaves it as it was.
  QCoro::Task<> resync();
  // 200 marks the quest claimed, 409 reads the board again; anything else
  // changes nothing.
  QCoro::Task<QuestClaim> claim(QString questId);

 private:
  void setState(AsyncValue<QuestBoard> s);

  QPointer<ProviderContainer> container_;
  AsyncValue<QuestBoard> state_ = AsyncValue<QuestBoard>::loading();
  ReplyOrder balanceOrder_;
  int loadGeneration_ = 0;
};

}  // namespace tavrune
