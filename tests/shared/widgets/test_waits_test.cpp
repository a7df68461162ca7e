// The waits the tests are built on: a wait that ends in the turn a view was
// rebuilt finds the new view, shown, and never the old one on its way out;
// nor does what follows an await() find what its task let go of.
#include "support/test_async.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace {

using tavrune::testing::spinUntil;

// A page that replaces its body from the event loop, as pages do when their
// state changes: the old body goes by a deferred delete, the new one is shown
// by the layout's queued call.
struct RebuildingPage {
  QWidget window;
  QVBoxLayout* column = new QVBoxLayout(&window);
  QPointer<QPushButton> body;
  bool rebuilt = false;

  RebuildingPage() {
    body = addBody(false);
    window.show();
    QApplication::processEvents();
  }
  QPushButton* addBody(bool enabled) {
    auto* button = new QPushButton(QStringLiteral("Invite"), &window);
    button->setObjectName(QStringLiteral("invite"));
    button->setEnabled(enabled);
    column->addWidget(button);
    return button;
  }
  // The turn takes longer than a wait's slice of event processing, as any
  // turn does on a loaded machine: what it posted is still to come when the
  // slice ends.
  void rebuildLater() {
    QTimer::singleShot(0, &window, [this] {
      body->deleteLater();
      body = addBody(true);
      rebuilt = true;
      QElapsedTimer busy;
      busy.start();
      while (busy.elapsed() < 30) {
      }
    });
  }
};

TEST(TestWaits, AWaitEndingInTheTurnOfARebuildFindsOnlyTheNewBodyAndItIsShown) {
  RebuildingPage page;
  QPointer<QPushButton> old = page.body;
  page.rebuildLater();
  ASSERT_TRUE(spinUntil([&] { return page.rebuilt; }));
  EXPECT_TRUE(old.isNull()) << "the old body is still there to be found";
  const QList<QPushButton*> found = page.window.findChildren<QPushButton*>(QStringLiteral("invite"));
  ASSERT_EQ(found.size(), 1);
  EXPECT_TRUE(found.front()->isEnabled());
  EXPECT_TRUE(found.front()->isVisible()) << "the layout has yet to show the new body";
}

TEST(TestWaits, AwaitReturnsWithTheDeferredDeletesOfItsTaskDone) {
  QPointer<QObject> dropped = new QObject;
  bool finished = false;
  auto task = [](QPointer<QObject> d, bool& ended) -> QCoro::Task<> {
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(1);
    co_await qCoro(&wait, &QTimer::timeout);
    d->deleteLater();
    ended = true;
    // A slow turn: the wait's slice of event processing ends with it.
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 30) {
    }
  };
  tavrune::testing::await(task(dropped, finished));
  EXPECT_TRUE(finished);
  EXPECT_TRUE(dropped.isNull()) << "what the task let go of can still be found";
}

}  // namespace
