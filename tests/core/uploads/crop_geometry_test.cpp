#include "core/uploads/crop_geometry.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

void expectRect(const QRectF& got, const QRectF& want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9);
  EXPECT_NEAR(got.y(), want.y(), 1e-9);
  EXPECT_NEAR(got.width(), want.width(), 1e-9);
  EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

}  // namespace

TEST(CropGeometry, FrameAndOutputSizesFollowTheRatio) {
  EXPECT_DOUBLE_EQ(CropGeometry::frameHeightFor(1), 300);
  EXPECT_DOUBLE_EQ(CropGeometry::frameHeightFor(2.5), 120);
  EXPECT_EQ(CropGeometry::outputSize(512, 1), QSize(512, 512));
  EXPECT_EQ(CropGeometry::outputSize(1200, 2.5), QSize(1200, 480));
  EXPECT_EQ(CropGeometry::outputSize(100, 3), QSize(100, 33));
}

TEST(CropGeometry, AtZoomOneTheImageJustCoversTheFrameAndTheCentreIsShown) {
  // 1000 x 500 into a square frame: the height decides; the centred 500 x 500 square.
  const CropGeometry wide(1000, 500, 300);
  EXPECT_DOUBLE_EQ(wide.scale(1), 0.6);
  expectRect(wide.sourceRect({0, 0}, 1), QRectF(250, 0, 500, 500));
  // Zoom 2 halves the shown part around the same centre.
  expectRect(wide.sourceRect({0, 0}, 2), QRectF(375, 125, 250, 250));
  // Panning right shows more of the left side.
  expectRect(wide.sourceRect({60, 0}, 1), QRectF(150, 0, 500, 500));
}

TEST(CropGeometry, AWideImageMovesOnlySidewaysAndStopsAtItsEdges) {
  const CropGeometry wide(1000, 500, 300);
  // At zoom 1: image is 600 x 300 frame pixels, so 150 px of play each side, none vertically.
  EXPECT_EQ(wide.clampPan({500, 80}, 1), QPointF(150, 0));
  EXPECT_EQ(wide.clampPan({-500, -80}, 1), QPointF(-150, 0));
  expectRect(wide.sourceRect(wide.clampPan({10'000, 0}, 1), 1), QRectF(0, 0, 500, 500));
  // Zooming in opens vertical play too.
  EXPECT_EQ(wide.clampPan({0, 500}, 2), QPointF(0, 150));
}

TEST(CropGeometry, BannerFrameOfATallImage) {
  const CropGeometry tall(400, 800, 120);  // frame 300 x 120
  EXPECT_DOUBLE_EQ(tall.scale(1), 0.75);
  expectRect(tall.sourceRect({0, 0}, 1), QRectF(0, 320, 400, 160));
  EXPECT_EQ(tall.clampPan({40, 1000}, 1), QPointF(0, 240));
}

TEST(CropGeometry, ZoomStaysBetweenOneAndFour) {
  EXPECT_DOUBLE_EQ(CropGeometry::clampZoom(0.2), 1);
  EXPECT_DOUBLE_EQ(CropGeometry::clampZoom(2.5), 2.5);
  EXPECT_DOUBLE_EQ(CropGeometry::clampZoom(9), 4);
}
