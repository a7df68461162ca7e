/*
 * Runs the portable and the wide version of two steps on equal copies of random input and demands
 * identical bytes. One step measures a segment's cover into a block, the other blends an opaque
 * colour into a line of pixels through its covers. Without SSE2 the file holds no test.
 */
#include "features/voice/annotation/presentation/cover_lanes.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace tavrune;

#ifdef __SSE2__

// The four-lane steps give the bytes the portable ones give, over random
// blocks of a segment's reach and random covers mixed into random pixels.
TEST(CoverLanesTest, TheWideStepsGiveThePortableBytes) {
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 random(7);
  const auto uniform = [&](double from, double to) { return float(std::uniform_real_distribution<double>(from, to)(random)); };
  const auto whole = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  int measuring = 0;
  for (int round = 0; round < 400; ++round) {
    cover_lanes::Block b;
    b.columns = whole(1, 40);
    b.rows = whole(1, 12);
    // At least three spare bytes follow the columns, so a group of four starting at the last
    // column still ends inside its row. The comparison takes in these bytes too.
    b.span = size_t(b.columns) + 3 + size_t(whole(0, 5));
    b.reach = uniform(0.5, 40);
    b.px = uniform(-30, 30);
    b.py = uniform(-30, 30);
    const bool dot = round % 10 == 0;
    b.dx = dot ? 0 : uniform(-60, 60);
    b.dy = dot ? 0 : uniform(-60, 60);
    // Every tenth segment is a single point, whose squared length is zero; its inverse is set to 0
    // instead of dividing by it.
    b.inverse = dot ? 0 : 1 / (b.dx * b.dx + b.dy * b.dy);
    std::vector<quint8> kept(b.span * size_t(b.rows));
    // About a quarter of the bytes start out random, so both versions also meet blocks that
    // already hold cover.
    for (quint8& c : kept) c = quint8(whole(0, 3) == 0 ? whole(0, 255) : 0);
    std::vector<quint8> portable = kept, wide = kept;
    cover_lanes::measurePortable(portable.data(), b);
    cover_lanes::measureWide(wide.data(), b);
    ASSERT_EQ(wide, portable) << "measure, round " << round;
    // Counts the rounds where measuring changed something. Two versions that leave a block alone
    // agree trivially, so the check at the end wants more than 200 real ones.
    measuring += portable != kept ? 1 : 0;

    // Counts that are not multiples of four exercise the pixels left over after the last full
    // group.
    const int count = whole(1, 70);
    std::vector<QRgb> pixels(static_cast<size_t>(count));
    std::vector<quint8> covers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const uint alpha = uint(whole(0, 255));
      pixels[size_t(i)] = qPremultiply(qRgba(whole(0, 255), whole(0, 255), whole(0, 255), int(alpha)));
      // Runs of clear, whole and soft covers, as a stroke leaves them.
      const int kind = (i / 5 + round) % 3;
      covers[size_t(i)] = quint8(kind == 0 ? 0 : kind == 1 ? 255 : whole(0, 255));
    }
    const QRgb source = 0xFF000000u | QRgb(whole(0, 0xFFFFFF));
    std::vector<QRgb> portableLine = pixels, wideLine = pixels;
    std::vector<quint8> portableCovers = covers, wideCovers = covers;
    cover_lanes::blendPortable(portableLine.data(), portableCovers.data(), count, source);
    cover_lanes::blendWide(wideLine.data(), wideCovers.data(), count, source);
    ASSERT_EQ(wideLine, portableLine) << "blend, round " << round;
    // Blending also uses up the covers: both versions must leave the line zeroed.
    EXPECT_EQ(wideCovers, std::vector<quint8>(size_t(count), 0)) << "blend, round " << round;
    EXPECT_EQ(portableCovers, wideCovers) << "blend, round " << round;
  }
  EXPECT_GT(measuring, 200) << "the blocks must reach their segments";
}

#endif
