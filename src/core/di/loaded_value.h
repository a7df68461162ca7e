#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "core/error/result.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

// A value a controller fetches once in its life: loading until the first
// answer, then the value or the failure's error. A feature's controller
// says how to fetch it; a fresh controller (the provider built anew) is
// the way to fetch again.
template <typename T>
class LoadedValue : public NotifierBase {
 public:
  using State = AsyncValue<T>;

  const State& state() const { return state_; }
  // Starts the fetch on the first call; later calls do nothing.
  void ensureLoaded() {
    if (started_) return;
    started_ = true;
    load();
  }

 protected:
  using NotifierBase::NotifierBase;
  virtual QCoro::Task<Result<T>> fetch() = 0;

 private:
  QCoro::Task<> load() {
    QPointer<LoadedValue> self(this);
    QCoro::Task<Result<T>> request = fetch();
    Result<T> result = co_await request;
    if (!self) co_return;
    self->state_ = result.isLeft() ? State::error(result.failure().message) : State::data(result.value());
    Q_EMIT self->changed();
  }

  State state_ = State::loading();
  bool started_ = false;
};

}  // namespace tavrune
