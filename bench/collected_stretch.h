#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace tavrune::bench {

// Under callgrind started with --collect-atstart=no, only what runs while one
// of these lives is counted: a bench's timed loop without its set-up, so the
// instructions per iteration compare from build to build on a loaded machine.
// Outside valgrind it does nothing.
class CollectedStretch {
 public:
  CollectedStretch() { toggle(); }
  ~CollectedStretch() { toggle(); }
  CollectedStretch(const CollectedStretch&) = delete;
  CollectedStretch& operator=(const CollectedStretch&) = delete;

 private:
  static void toggle() {
#ifdef CALLGRIND_TOGGLE_COLLECT
    CALLGRIND_TOGGLE_COLLECT;
#endif
  }
};

// TAVRUNE_BENCH_ITERATIONS fixes a bench's iterations, so two builds under
// callgrind count the same frames (left to itself the library runs as many
// as fit its time, and a slower build runs fewer).
inline void fixedIterations(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("TAVRUNE_BENCH_ITERATIONS"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

}  // namespace tavrune::bench
