/*
 * Checks the lightning bolt of the wordmark from its random shape, through the timing of its
 * flashes, to the pixels it paints. Shapes are given in fractions of a box and times in fractions
 * of the whole run, so the same values serve both sizes. Fixed seeds make each random bolt
 * repeatable. The last test compares the kept glow and stroke images with a bolt drawn the long
 * way over the whole canvas.
 */
#include "shared/widgets/branding/bolt.h"
#include "shared/drawing/image_difference.h"
#include "shared/theme/brand.h"
#include "shared/theme/color_alpha.h"
#include "shared/widgets/branding/soft_blur.h"
#include "shared/widgets/branding/wordmark_timing.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavrune;

// Many seeds stand in for all shapes, and the seed in a failure message is enough to grow the same
// bolt again.
TEST(GrowBolt, EveryBoltHasTheShapeTheRuneNeeds) {
  for (quint32 seed = 1; seed <= 400; ++seed) {
    QRandomGenerator random(seed);
    const BoltShape bolt = growBolt(random);
    const qsizetype p = bolt.main.size();
    ASSERT_TRUE(p == 9 || p == 11) << "seed " << seed;
    // The negative height starts the bolt above its box: in a box 29 high, -0.42 is about 12
    // pixels over the top edge.
    EXPECT_EQ(bolt.main.first(), QPointF(0.4968, -0.42));
    EXPECT_DOUBLE_EQ(bolt.main.last().x(), 0.4968);
    // Points sway to both sides of the centre line and stay close to it.
    for (qsizetype i = 1; i + 1 < p; ++i) {
      // The ends lie on the centre line and are left out. The others keep 0.022 to 0.117 away from
      // it, with 1e-9 allowed for rounding.
      const qreal off = std::abs(bolt.main[i].x() - 0.4968);
      EXPECT_GE(off, 0.022 - 1e-9);
      EXPECT_LE(off, 0.075 + 0.042 + 1e-9);
    }
    ASSERT_EQ(bolt.branch.size(), 3);
    // The branch must start on an exact point of the main line; indexOf answers -1 otherwise and
    // the next check fails. With 9 points the root may be 1 to 6, so at least two points follow
    // it.
    const qsizetype root = bolt.main.indexOf(bolt.branch.first());
    EXPECT_GE(root, 1) << "seed " << seed;
    EXPECT_LE(root, p - 3) << "seed " << seed;
    // The branch leans away from the centre: from a root at x = 0.55 its second point lies at
    // 0.58.
    const qreal dir = bolt.branch[0].x() >= 0.4968 ? 1 : -1;
    EXPECT_NEAR(bolt.branch[1].x() - bolt.branch[0].x(), 0.03 * dir, 1e-9);
    EXPECT_NEAR(bolt.branch[2].y() - bolt.branch[0].y(), 0.44, 1e-9);
  }
}

TEST(GrowBolt, SuccessiveSegmentsAlternateSides) {
  QRandomGenerator random(7);
  const BoltShape bolt = growBolt(random);
  // Starts at 2 because point 0 is on the centre line and has no side. Offsets on opposite sides,
  // such as 0.03 and -0.05, give a negative product.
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
  // Three points make two segments, and 0.75 of two is 1.5: the first segment whole, then half of
  // the second, ending at 1.5.
  EXPECT_EQ(drawnPart(line, 0.75), (QList<QPointF>{{0, 0}, {0, 1}, {0, 1.5}}));
  EXPECT_EQ(drawnPart(line, 0), (QList<QPointF>{{0, 0}}));
  EXPECT_TRUE(drawnPart({{0, 0}}, 1).isEmpty());
}

TEST(WordmarkTiming, PhasesOfBothSizes) {
  const WordmarkMetrics large = WordmarkMetrics::forSize(true);
  const WordmarkMetrics small = WordmarkMetrics::forSize(false);
  EXPECT_EQ(large.visibleMs(), 2540);
  EXPECT_EQ(small.visibleMs(), 1980);
  // Phase limits are shares of the visible time: 440 of 2540 ms is about 0.173.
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
  // The rune does not vanish at the end but rests at 0.32; halfway through the fade it must still
  // be brighter than that.
  EXPECT_NEAR(runeAlphaAt(1, true, m), 0.32, 1e-6);
  EXPECT_GT(runeAlphaAt((m.fHold() + 1) / 2, true, m), 0.32);
}

TEST(WordmarkTiming, BoltFlashesDipsFlashesAndDecays) {
  for (const bool large : {true, false}) {
    const WordmarkMetrics m = WordmarkMetrics::forSize(large);
    // Here u is a share of the strike-in, not of the whole run: for the large size 0.18 of 440 ms
    // is about 79 ms.
    const auto at = [&](qreal u) { return boltIntensityAt(u * m.fIn(), m); };
    EXPECT_NEAR(at(0.18), m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.34), 0.45 * m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.68), m.flashGain, 1e-6);
    // 0.09 is midway up the first flash and 0.84 midway between the second peak and the end, so
    // both must be at half strength.
    EXPECT_NEAR(at(0.09), 0.5 * m.flashGain, 1e-6);
    EXPECT_NEAR(at(0.84), 0.5 * m.flashGain, 1e-6);
    EXPECT_DOUBLE_EQ(boltIntensityAt(m.fIn(), m), 0);
    EXPECT_DOUBLE_EQ(boltIntensityAt(0.9, m), 0);
  }
}

TEST(PaintBolt, DrawsOnlyAboveTheThreshold) {
  QRandomGenerator random(3);
  const BoltShape bolt = growBolt(random);
  // Counts the pixels with any coverage at all, so even a very faint stroke would show up.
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

// A strike's kept images reach only as far as the bolt's strokes and glow,
// a narrow column of the box, and show over the page what the bolt drawn
// and blurred over the whole box shows.
TEST(PaintBolt, KeptLayersCoverTheBoltsReachAndShowTheWholeBoxsBolt) {
  const QSize box(70, 29);
  const int pad = 40;  // room above and around the box for the bolt's start and glow
  for (const qreal scale : {1.0, 1.4}) {
    for (const qreal dpr : {1.0, 2.0}) {
      for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale << ", dpr " << dpr << ", seed " << seed);
        QRandomGenerator random(seed);
        const BoltShape bolt = growBolt(random);
        const auto canvas = [&] {
          // The box with its room is 150 by 109; at a ratio of 2 the image holds 300 by 218
          // pixels, while painting still uses the smaller coordinates.
          QImage image((QSizeF(box.width() + 2 * pad, box.height() + 2 * pad) * dpr).toSize(),
                       QImage::Format_ARGB32_Premultiplied);
          image.setDevicePixelRatio(dpr);
          image.fill(QColor::fromRgba(brand::kDarkPage));
          return image;
        };
        const auto inBox = [&](const QList<QPointF>& points) {
          QPolygonF out;
          for (const QPointF& p : points) out << QPointF(pad + p.x() * box.width(), pad + p.y() * box.height());
          return out;
        };
        // Drawn and blurred over the whole canvas, in colour.
        QImage wanted = canvas();
        {
          // The glow needs a transparent image of its own, since blurring it on the page would
          // smear the page colour too.
          QImage glow(wanted.size(), QImage::Format_ARGB32_Premultiplied);
          glow.setDevicePixelRatio(dpr);
          glow.fill(Qt::transparent);
          QPainter g(&glow);
          g.setRenderHint(QPainter::Antialiasing);
          g.setPen(QPen(withAlpha(kBrand(), 0.55), 3.6 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
          g.drawPolyline(inBox(bolt.main));
          g.end();
          QPainter p(&wanted);
          // The blur works on the image's own pixels, so its radius is multiplied by dpr; the pen
          // widths are not, as the painter scales those.
          p.drawImage(QPointF(0, 0), softBlur(glow, 2.8 * scale * dpr));
          p.setRenderHint(QPainter::Antialiasing);
          const QPolygonF main = inBox(bolt.main);
          for (int i = 1; i < main.size(); ++i) {
            // The core thins and fades towards the tip: with 9 points the first segment has f =
            // 0.125 and a width of about 1.74, the last f = 1 and a width of 0.65, each times the
            // scale.
            const qreal f = qreal(i) / (main.size() - 1);
            p.setPen(QPen(withAlpha(QColor::fromRgba(brand::kBoltCore), 1 - 0.25 * f),
                          std::clamp(1.9 - 1.25 * f, 0.35, 2.0) * scale, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(main[i - 1], main[i]);
          }
          // A root at y = 0.5 gives 0.9 / 0.35, which is capped at 1, so the branch is drawn
          // whole.
          const qreal q = std::clamp((1 - 0.2 * std::abs(bolt.branch.first().y())) / 0.35, 0.0, 1.0);
          p.setPen(QPen(withAlpha(QColor::fromRgba(brand::kBoltCore), 0.55), 0.9 * scale, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
          p.drawPolyline(inBox(drawnPart(bolt.branch, q)));
        }
        const BoltLayers layers = boltLayers(box, bolt, scale, dpr);
        // At scale 1 the limit is 35 + 2 * 12 = 59, and at 1.4 it is 68.6, both under the box's
        // width of 70. Dividing by dpr compares in the box's units.
        EXPECT_LT(layers.glow.width() / dpr, box.width() / 2 + 2 * (3 * 2.8 + 3.6) * scale)
            << "the glow is blurred over the bolt's reach, not the whole box";
        QImage shown = canvas();
        {
          QPainter p(&shown);
          // The same offset as inBox adds, so both pictures place the bolt on the same pixels.
          p.translate(pad, pad);
          paintBolt(p, box, bolt, 1, scale, &layers);
        }
        // The blur's truncating steps fall on the coverage there and on each
        // colour channel here: a few levels apart at most.
        EXPECT_LE(tavrune::testing::largestChannelDifference(shown, wanted), 4);
      }
    }
  }
}
