#include "shared/widgets/branding/bolt.h"
#include "shared/widgets/branding/wordmark_timing.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(GrowBolt, EveryBoltHasTheShapeTheRuneNeeds) {
  for (quint32 seed = 1; seed <= 400; ++seed) {
    QRandomGenerator random(seed);
    const BoltShape bolt = growBolt(random);
    const qsizetype p = bolt.main.size();
    ASSERT_TRUE(p == 9 || p == 11) << "seed " << seed;
    EXPECT_EQ(bolt.main.first(), QPointF(0.4968, -0.42));
    EXPECT_DOUBLE_EQ(bolt.main.last().x(), 0.4968);
    // Points sway to both sides of the centre line and stay close to it.
    for (qsizetype i = 1; i + 1 < p; ++i) {
      const qreal off = std::abs(bolt.main[i].x() - 0.4968);
      EXPECT_GE(off, 0.022 - 1e-9);
      EXPECT_LE(off, 0.075 + 0.042 + 1e-9);
    }
    ASSERT_EQ(bolt.branch.size(), 3);
    const qsizetype root = bolt.main.indexOf(bolt.branch.first());
    EXPECT_GE(root, 1) << "seed " << seed;
    EXPECT_LE(root, p - 3) << "seed " << seed;
    const qreal dir = bolt.branch[0].x() >= 0.4968 ? 1 : -1;
    EXPECT_NEAR(bolt.branch[1].x() - bolt.branch[0].x(), 0.03 * dir, 1e-9);
    EXPECT_NEAR(bolt.branch[2].y() - bolt.branch[0].y(), 0.44, 1e-9);
  }
}

TEST(GrowBolt, SuccessiveSegmentsAlternateSides) {
  QRandomGenerator random(7);
  const BoltShape bolt = growBolt(random);
  for (qsizetype i = 2; i + 1 < bolt.main.size(); ++i) {
    const qreal a = bolt.main[i - 1].x() - 0.4968;
    const qreal b = bolt.main[i].x() - 0.4968;
    EXPECT_LT(a * b, 0) << i;
  }
}

TEST(DrawnPart, TakesWholePointsAndInterpolatesTheRest) {
  const QList<QPointF> line{{0, 0}, {0, 1}, {0, 2}};
  EXPECT_EQ(drawnPart(line, 1), line);
  EXPECT_EQ(drawnPart(line, 0.5), (QList<QPointF>{{0, 0}, {0, 1}}));
  EXPECT_EQ(drawnPart(line, 0.75), (QList<QPointF>{{0, 0}, {0, 1}, {0, 1.5}}));
  EXPECT_EQ(drawnPart(line, 0), (QList<QPointF>{{0, 0}}));
  EXPECT_TRUE(drawnPart({{0, 0}}, 1).isEmpty());
}

TEST(WordmarkTiming, PhasesOfBothSizes) {
  const WordmarkMetrics large = WordmarkMetrics::forSize(true);
  const WordmarkMetrics small = WordmarkMetrics::forSize(false);
  EXPECT_EQ(large.visibleMs(), 2540);
  EXPECT_EQ(small.visibleMs(), 1980);
  EXPECT_DOUBLE_EQ(large.fIn(), 440.0 / 2540);
  EXPECT_DOUBLE_EQ(small.fHold(), 1260.0 / 1980);
  EXPECT_DOUBLE_EQ(large.opticalKern, -0.02 * large.runeSize);
  EXPECT_DOUBLE_EQ(small.opticalKern, -0.02 * small.runeSize);
  EXPECT_DOUBLE_EQ(small.strokeScale(), 1.0);
}

TEST(WordmarkTiming, RuneFadesInHoldsAndRestsAtAThird) {
  const WordmarkMetrics m = WordmarkMetrics::forSize(true);
  EXPECT_DOUBLE_EQ(runeAlphaAt(0.5, false, m), 1);
  EXPECT_NEAR(runeAlphaAt(0, true, m), 0, 1e-6);
  EXPECT_NEAR(runeAlphaAt(m.fIn() * 0.55, true, m), 1, 1e-6);  // in after 55 % of the strike-in
  EXPECT_LT(runeAlphaAt(m.fIn() * 0.2, true, m), 1);
  EXPECT_DOUBLE_EQ(runeAlphaAt((m.fIn() + m.fHold()) / 2, true, m), 1);
  EXPECT_NEAR(runeAlphaAt(1, true, m), 0.32, 1e-6);
  EXPECT_GT(runeAlphaAt((m.fHold() + 1) / 2, true, m), 0.32);
}

TEST(WordmarkTiming, BoltFlashesDipsFlashesAndDecays) {
  for (const bool large : {true, false}) {
    const WordmarkMetrics m = WordmarkMetrics::forSize(large);
    const auto at = [&](qreal u) { return boltIntensityAt(u * m.fIn(), m); };
    EXPECT_NEAR(at(0.18), m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.34), 0.45 * m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.68), m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.09), 0.5 * m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.84), 0.5 * m.flashGain, 1e-6);
    EXPECT_DOUBLE_EQ(boltIntensityAt(m.fIn(), m), 0);
    EXPECT_DOUBLE_EQ(boltIntensityAt(0.9, m), 0);
  }
}

TEST(PaintBolt, DrawsOnlyAboveTheThreshold) {
  QRandomGenerator random(3);
  const BoltShape bolt = growBolt(random);
  const auto painted = [&](qreal intensity) {
    QImage image(80, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintBolt(p, image.size(), bolt, intensity, 1);
    p.end();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) lit += qAlpha(image.pixel(x, y)) > 0;
    return lit;
  };
  EXPECT_EQ(painted(0.01), 0);
  EXPECT_GT(painted(0.8), 20);
}
