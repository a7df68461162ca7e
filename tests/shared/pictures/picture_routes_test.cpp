// Avatars, banners and sticker cells load through the picture cache: only
// from the service's hosts, decoded to the box they are drawn in.
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "shared/pictures/picture_cache.h"
#include "shared/profile/circle_avatar.h"

#include "support/fake_service.h"
#include "support/image_bytes.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QByteArray squarePng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::green);
  return encodedImage(image);
}

class PictureRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override { ServerConfig::setAddresses({service.baseUrl(), service.baseUrl(), service.baseUrl()}); }
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  ScopedVirtualClock clock;
  FakeService service;
  FakeService foreign;
};

}  // namespace

TEST_F(PictureRoutesTest, AnAvatarOnAnotherHostIsNeverAsked) {
  service.on("GET", "/own.png", FakeReply::raw(squarePng(8), 200, "image/png"));
  foreign.on("GET", "/track.png", FakeReply::raw(squarePng(8), 200, "image/png"));
  CircleAvatar stranger(16, Qt::black, foreign.baseUrl() + QStringLiteral("/track.png"), QStringLiteral("A"), 12);
  CircleAvatar own(16, Qt::black, QStringLiteral("/own.png"), QStringLiteral("B"), 12);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/own.png") == 1; }));
  // Both started at once; the service's answer is in, the stranger was never called.
  EXPECT_EQ(foreign.count("GET", "/track.png"), 0);
}

TEST_F(PictureRoutesTest, LoadKeepsTheHostRuleAndFitsTheBox) {
  service.on("GET", "/big.png", FakeReply::raw(squarePng(1000), 200, "image/png"));
  foreign.on("GET", "/big.png", FakeReply::raw(squarePng(1000), 200, "image/png"));
  PictureCache cache;
  const QImage fitted = await(cache.load(service.baseUrl() + "/big.png", PictureSource::Service, QSize(64, 64)));
  EXPECT_EQ(fitted.size(), QSize(64, 64));
  // Asked again for the same box: from memory, every time (a pane built
  // anew asks once more on each build).
  for (int ask = 0; ask < 3; ++ask) {
    EXPECT_EQ(await(cache.load(service.baseUrl() + "/big.png", PictureSource::Service, QSize(64, 64))).size(),
              QSize(64, 64))
        << "ask " << ask;
  }
  EXPECT_EQ(service.count("GET", "/big.png"), 1);
  EXPECT_TRUE(await(cache.load(foreign.baseUrl() + "/big.png", PictureSource::Service, QSize(64, 64))).isNull());
  EXPECT_EQ(foreign.count("GET", "/big.png"), 0);
  // A web picture may come from its own site.
  EXPECT_FALSE(await(cache.load(foreign.baseUrl() + "/big.png", PictureSource::Web, QSize(64, 64))).isNull());
}
