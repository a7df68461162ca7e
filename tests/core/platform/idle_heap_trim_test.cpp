#include "core/platform/idle_heap_trim.h"

#include "core/time/clock.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace tavrune;

namespace {

// The resident size of the main thread's heap, in KiB.
qint64 heapResidentKiB() {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return -1;
  bool inHeap = false;
  qint64 kib = 0;
  // Read whole: a /proc file tells no size, so it looks at its end at once.
  for (const QByteArray& raw : smaps.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    const QByteArray first = line.left(line.indexOf(' '));
    if (!first.endsWith(':')) {
      inHeap = line.endsWith("[heap]");  // a mapping's own line: its range and name
    } else if (inHeap && first == "Rss:") {
      kib += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
  }
  return kib;
}

// A burst like a page folded into the list: many blocks written, most freed,
// a few kept between them, so the freed space is in the middle of the heap
// where freeing alone never gives it back.
std::vector<std::unique_ptr<char[]>> burstLeavingHoles() {
  constexpr int kBlocks = 4096;
  constexpr int kBlockBytes = 4096;
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    blocks.emplace_back(new char[kBlockBytes]);
    std::memset(blocks.back().get(), i, kBlockBytes);
  }
  std::vector<std::unique_ptr<char[]>> kept;
  for (int i = 0; i < kBlocks; ++i) {
    if (i % 16 == 15) kept.push_back(std::move(blocks[i]));
  }
  return kept;
}

}  // namespace

TEST(IdleHeapTrim, TrimsOnceAfterTheLastRequestHasBeenQuiet) {
  VirtualClock clock;
  int trims = 0;
  IdleHeapTrim trim(clock, [&trims] { ++trims; });
  trim.request();
  clock.advance(IdleHeapTrim::kQuietMs - 500);
  // Another page before the quiet ran out puts the trim off again.
  trim.request();
  clock.advance(IdleHeapTrim::kQuietMs - 500);
  EXPECT_EQ(trims, 0) << "trimmed while pages were still coming";
  clock.advance(500);
  EXPECT_EQ(trims, 1);
  clock.advance(10 * IdleHeapTrim::kQuietMs);
  EXPECT_EQ(trims, 1) << "trimmed again without a request";
}

TEST(IdleHeapTrim, GivesTheFreedMiddleOfTheHeapBack) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "trims glibc's heap only";
#endif
  if (heapResidentKiB() <= 0) GTEST_SKIP() << "no /proc/self/smaps";
  const auto keptBetweenHoles = burstLeavingHoles();
  const qint64 afterBurst = heapResidentKiB();
  IdleHeapTrim::trimNow();
  EXPECT_LT(heapResidentKiB(), afterBurst - 8 * 1024) << "the 15 MiB freed in the burst stayed resident";
}
