/*
 * Routes the finishing signal and the source's destruction into one relay that the coroutine frame
 * owns, so the awaited object outlives the source.
 */
#pragma once

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tavrune {

template <typename Source, typename Signal>
QCoro::Task<int> CompletionRelay::waitFor(Source* source, Signal finished, int onDestroyed) {
  auto relay = std::make_unique<CompletionRelay>();
  CompletionRelay* r = relay.get();
  QObject::connect(source, finished, r, [r](auto&&... args) {
    // The fold keeps the last argument; a signal without arguments gives 0.
    int result = 0;
    ((result = int(args)), ...);
    Q_EMIT r->done(result);
  });
  // Queued: the waiting code must not run inside the source's destructor.
  QObject::connect(source, &QObject::destroyed, r, [r, onDestroyed] { Q_EMIT r->done(onDestroyed); },
                   Qt::QueuedConnection);
  const std::optional<int> result = co_await qCoro(r, &CompletionRelay::done);
  co_return result.value_or(onDestroyed);
}

}  // namespace tavrune
