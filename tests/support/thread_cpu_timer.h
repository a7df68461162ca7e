#pragma once

#include <QtGlobal>

#include <ctime>

namespace tavrune::testing {

// Measures the processor time the calling thread spends, so a time budget in
// a test holds on a machine busy with other work: waiting for a core counts
// against wall time, not against this.
class ThreadCpuTimer {
 public:
  ThreadCpuTimer() { start(); }
  void start() { startNs_ = nowNs(); }
  qint64 nsecsElapsed() const { return nowNs() - startNs_; }
  qint64 elapsed() const { return nsecsElapsed() / 1'000'000; }

 private:
  static qint64 nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }
  qint64 startNs_ = 0;
};

}  // namespace tavrune::testing
