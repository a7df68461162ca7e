#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Carries an outcome from a widget to the coroutine waiting for it. QCoro's
// signal awaiter drops its wake-up when the sender dies, so a waiter on a
// widget that can be destroyed (its window closed) awaits a relay instead.
class CompletionRelay : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Completes with the first of `finished` (the signal's int argument) or,
  // when `source` is destroyed first, `onDestroyed`.
  template <typename Source, typename Signal>
  static QCoro::Task<int> waitFor(Source* source, Signal finished, int onDestroyed);

 Q_SIGNALS:
  void done(int result);
};

}  // namespace tavrune

#include "shared/widgets/completion_relay_impl.h"
