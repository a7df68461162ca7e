// The system's request to end the process reaches the client's own quit on
// the event loop, and the process lives on to run it.
#include "shared/desktop/terminate_signal.h"

#include "support/test_async.h"

#include <QCoreApplication>

#include <csignal>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

TEST(TerminateSignal, EachStopSignalRunsTheQuitOnTheLoop) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int quits = 0;
    quitOnTerminateSignal([&quits] { ++quits; });
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(quits, 0) << "the handler itself runs nothing";
    EXPECT_TRUE(testing::spinUntil([&quits] { return quits == 1; })) << "signal " << signal;
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1) << "one quit a signal";
  }
  quitOnTerminateSignal({});
}

}  // namespace
}  // namespace tavrune
