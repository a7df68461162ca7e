/*
 * Checks that a task handed to ignoreErrors runs to its end and its exception is swallowed,
 * whether the result is awaited or dropped on the spot. Both tests use a coroutine that waits for
 * a signal and raises after it, so the error comes out of a resumed task and not out of the first
 * call. The resumed flag proves that the body got past its suspension.
 */
#include "core/error/ignore_errors.h"

#include "core/error/exceptions.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Emits `fire` on request, so a task can suspend and later resume on the loop.
class IgnoreErrorsTrigger : public QObject {
  Q_OBJECT
 public:
  void pull() { Q_EMIT fire(); }
 Q_SIGNALS:
  void fire();
};

// The coroutine frame keeps its own copy of raise, but trigger and resumed are plain pointers, so
// both must outlive the task.
QCoro::Task<> throwAfterResume(IgnoreErrorsTrigger* trigger, bool* resumed, std::function<void()> raise) {
  co_await qCoro(trigger, &IgnoreErrorsTrigger::fire);
  *resumed = true;
  raise();
}

}  // namespace

TEST(IgnoreErrors, AwaitedItDropsEveryKindOfError) {
  const std::function<void()> raises[] = {
      [] { throw std::runtime_error("boom"); },
      [] { throw tavrune::NetworkException(QStringLiteral("offline")); },
      [] { throw 42; },
      [] {},
  };
  for (const auto& raise : raises) {
    IgnoreErrorsTrigger trigger;
    bool resumed = false;
    // The timer fires once await turns the event loop. By then the coroutine is already waiting; a
    // signal emitted before that would be lost.
    QTimer::singleShot(0, &trigger, &IgnoreErrorsTrigger::pull);
    EXPECT_NO_THROW(tavrune::testing::await(tavrune::ignoreErrors(throwAfterResume(&trigger, &resumed, raise))));
    EXPECT_TRUE(resumed);
  }
}

TEST(IgnoreErrors, NotAwaitedItRunsOnPastASuspensionAndDropsTheError) {
  IgnoreErrorsTrigger trigger;
  bool resumed = false;
  tavrune::ignoreErrors(throwAfterResume(&trigger, &resumed, [] { throw std::runtime_error("late"); }));
  // QCoro tasks start at once, so the body is already parked at the signal here.
  EXPECT_FALSE(resumed);
  trigger.pull();
  // The signal resumes its awaiter through the event queue.
  QCoreApplication::processEvents();
  EXPECT_TRUE(resumed);
}

#include "ignore_errors_test.moc"
