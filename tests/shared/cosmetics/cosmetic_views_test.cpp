/*
 * Checks how a cosmetic's JSON data becomes a brush, and how the avatar frame and the banner use
 * such data. The fill cases go through cosmeticFillDecoration and are reduced by ends() to a first
 * and a last colour, so plain and gradient brushes compare alike. The widget tests render with
 * grab() and read single pixels, since the painted result is what counts there.
 */
#include "shared/cosmetics/cosmetic_banner.h"
#include "shared/cosmetics/cosmetic_fill.h"
#include "shared/cosmetics/framed_avatar.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The colour a brush paints at the top-left and bottom-right corners.
QPair<QColor, QColor> ends(const QBrush& brush) {
  // A brush without a gradient returns null here, so a plain colour is reported as both ends.
  const QGradient* g = brush.gradient();
  if (!g) return {brush.color(), brush.color()};
  return {g->stops().first().second, g->stops().last().second};
}

}  // namespace

TEST(CosmeticFill, FirstMatchingRuleWins) {
  struct Case {
    const char* name;
    QJsonObject data;
    std::optional<QPair<QColor, QColor>> fill;  // none: transparent
  };
  const QColor red(0xFFFF0000), blue(0xFF0000FF), base(0xFF3A3D44), fallback(0xFF12B6A6);
  // Among these rows, a gradient needs two text entries to count; otherwise the color entry is
  // tried, then the base colour. The leading # is optional, and text that is not hex gives the
  // fallback colour rather than the base.
  const QList<Case> cases = {
      {"empty map", {}, QPair{base, base}},
      {"gradient over color", {{"gradient", QJsonArray{"#FF0000", "0000FF"}}, {"color", "#00FF00"}}, QPair{red, blue}},
      {"one-colour gradient falls to color", {{"gradient", QJsonArray{"#FF0000"}}, {"color", "#0000FF"}},
       QPair{blue, blue}},
      {"empty entry reads as fallback", {{"gradient", QJsonArray{"", "#0000FF"}}}, QPair{fallback, blue}},
      {"text and number is no gradient", {{"gradient", QJsonArray{"#FF0000", 5}}}, QPair{base, base}},
      {"alpha digits do nothing", {{"color", "#80FF0000"}}, QPair{red, red}},
      {"not hex", {{"color", "zz"}}, QPair{fallback, fallback}},
      {"empty color is no colour", {{"color", ""}}, QPair{base, base}},
      {"empty asset is transparent", {{"asset", ""}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CosmeticFill fill = cosmeticFillDecoration(c.data);
    // Both sides must agree on having a brush before either is dereferenced below.
    ASSERT_EQ(fill.brush.has_value(), c.fill.has_value());
    if (fill.brush) EXPECT_EQ(ends(*fill.brush), *c.fill);
  }
}

TEST(CosmeticFill, AssetGradientIsDerivedFromTheName) {
  const QLinearGradient g = assetFallbackGradient("abc");  // h = 304891
  ASSERT_EQ(g.stops().size(), 2);
  // The first hue is the hash modulo 360: 304891 - 846 * 360 = 331. The second lies 155 degrees
  // further round: 331 + 155 - 360 = 126.
  EXPECT_EQ(g.stops()[0].second.hslHue(), 331);
  EXPECT_EQ(g.stops()[1].second.hslHue(), 126);
  EXPECT_NEAR(g.stops()[0].second.lightnessF(), 0.42, 0.01);
  EXPECT_NEAR(g.stops()[1].second.lightnessF(), 0.28, 0.01);
  EXPECT_EQ(g.start(), QPointF(0, 0));
  EXPECT_EQ(g.finalStop(), QPointF(1, 1));
  const CosmeticFill fill = cosmeticFillDecoration({{"asset", "abc"}});
  EXPECT_EQ(ends(*fill.brush), ends(QBrush(g)));
}

TEST(CosmeticViews, FrameRingOnlyWithFrameData) {
  // A missing frame and an empty frame object must both give no ring and no margins.
  for (const auto& frame : {std::optional<QJsonObject>(), std::optional<QJsonObject>(QJsonObject{})}) {
    FramedAvatar plain(new QLabel("a"), frame, 3);
    EXPECT_FALSE(plain.framed());
    EXPECT_EQ(plain.layout()->contentsMargins(), QMargins());
  }
  auto* avatar = new QLabel("a");
  avatar->setFixedSize(64, 64);
  FramedAvatar framed(avatar, QJsonObject{{"color", "#FFD700"}}, 3);
  framed.show();
  EXPECT_TRUE(framed.framed());
  // The ring adds its width of 3 on each side: 64 + 2 * 3 = 70.
  EXPECT_EQ(framed.size(), QSize(70, 70));
  EXPECT_EQ(avatar->geometry(), QRect(3, 3, 64, 64));
  const QImage shot = framed.grab().toImage();
  // Row 1 lies within the 3-pixel ring along the top edge, above the avatar, which starts at row
  // 3.
  EXPECT_EQ(shot.pixelColor(35, 1), QColor(0xFFFFD700));  // the ring
}

TEST(CosmeticViews, AnEmptyBannerIsThePlainStrip) {
  CosmeticBanner banner(std::nullopt, 84);
  banner.resize(200, 84);
  EXPECT_EQ(banner.height(), 84);
  const QImage shot = banner.grab().toImage();
  EXPECT_EQ(shot.pixelColor(100, 42), QColor(0xFF3A3D44));
}
