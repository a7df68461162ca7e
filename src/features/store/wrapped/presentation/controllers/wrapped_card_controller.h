#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/store/wrapped/domain/entities/wrapped_card.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The summary card of one opening of its page: released with the page, so
// the next opening asks the service again. A failure holds an error.
class WrappedCardController : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<WrappedCard>;

  explicit WrappedCardController(ProviderContainer& container, QObject* parent = nullptr);

  const State& state() const { return state_; }
  void ensureLoaded();

 private:
  QCoro::Task<> load();

  QPointer<ProviderContainer> container_;
  State state_ = State::loading();
  bool started_ = false;
};

}  // namespace tavrune
