#include "features/predictions/presentation/prediction_bar.h"

#include "core/session/session_env.h"

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class PredictionBarTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    service.on("GET", "/predictions", FakeReply::json(QJsonObject{{"market", QJsonObject{{"a", 0.6}}}}));
  }
  int asked() const { return service.count("GET", "/predictions"); }
  // Lets any request go out and come back.
  void drain() { spinUntil([] { return false; }, 100); }
};

TEST_F(PredictionBarTest, OnlyAWatchedPairingOfTwoDifferentNamesIsAskedFor) {
  struct Case { QString a, b; bool enabled; int requests; };
  const Case cases[] = {
      {"ann", "bob", false, 0},  // a seated player
      {"ann", "", true, 0},
      {"ann", "ann", true, 0},
      {"ann", "ANN", true, 1},   // case makes them two players
  };
  int expected = 0;
  for (const auto& c : cases) {
    PredictionBar bar(PredictionPairing{"chess", c.a, c.b, c.enabled});
    EXPECT_EQ(bar.size(), QSize(0, 0));
    expected += c.requests;
    drain();
    EXPECT_EQ(asked(), expected) << c.a.toStdString() << "/" << c.b.toStdString();
  }
  const auto request = service.last("GET", "/predictions");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->query.queryItemValue("game"), QStringLiteral("chess"));
  EXPECT_EQ(request->query.queryItemValue("a"), QStringLiteral("ann"));
  EXPECT_EQ(request->query.queryItemValue("b"), QStringLiteral("ANN"));
}

TEST_F(PredictionBarTest, AsksAgainOnlyWhenAPlayerChanges) {
  PredictionBar bar(PredictionPairing{"chess", "ann", "bob", true});
  ASSERT_TRUE(spinUntil([&] { return bar.market().has_value(); }));
  EXPECT_EQ(asked(), 1);
  bar.setPairing(PredictionPairing{"chess", "ann", "cid", true});
  ASSERT_TRUE(spinUntil([&] { return asked() == 2; }));
  bar.setPairing(PredictionPairing{"checkers", "ann", "cid", true});
  bar.setPairing(PredictionPairing{"checkers", "ann", "cid", false});
  bar.setPairing(PredictionPairing{"checkers", "ann", "cid", true});
  drain();
  EXPECT_EQ(asked(), 2);

  // A failed request is ignored.
  service.on("GET", "/predictions", FakeReply::dropped());
  bar.setPairing(PredictionPairing{"checkers", "dan", "cid", true});
  // The network layer may send a GET whose kept-alive connection was dropped
  // once more, so the count can step past 3 between two looks.
  ASSERT_TRUE(spinUntil([&] { return asked() >= 3; }));
  drain();
  EXPECT_EQ(bar.size(), QSize(0, 0));
}

}  // namespace
