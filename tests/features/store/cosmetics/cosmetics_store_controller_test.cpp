/*
 * Drives the store controller and the lookup of other users' cosmetics against a fake HTTP
 * service. The fixture serves a working wallet and catalogue; a test then replaces the reply for
 * single paths, calls buy, equip or claimDaily, and compares the controller's state with what the
 * reply said. Scripting a path again replaces its earlier reply but does not touch state already
 * loaded. The controller lives only while someone holds its pointer, so a test chooses between
 * continuing with one state and starting anew by keeping or dropping it.
 */
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

#include "support/service_client_env.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject catalogItem(const char* id, const char* category, bool owned = false, bool equipped = false) {
  return {{"id", id}, {"category", category}, {"name", id}, {"price", 100}, {"owned", owned}, {"equipped", equipped}};
}

class CosmeticsStoreControllerTest : public ServiceClientEnv {
 protected:
  // The replies are in place before any test reads the provider, since the first load needs both
  // of them.
  void SetUp() override {
    serveStore(500);
    container->read(sessionUsernameProvider)->set(QStringLiteral("Demo"));
  }
  // Changes only what the next read will see; a controller that is already loaded keeps its state
  // until it reloads. The catalogue has one item for each starting point: f1 owned and worn, f2
  // owned but not worn, n1 neither. The wallet names f1 too, so both replies agree.
  void serveStore(qint64 balance, bool canClaim = true) {
    service.on("GET", "/cosmetics/wallet",
               FakeReply::json(QJsonObject{{"balance", double(balance)},
                                           {"can_claim_daily", canClaim},
                                           {"next_daily_at", "2026-12-17T10:00:00.000Z"},
                                           {"streak", 2},
                                           {"equipped", QJsonObject{{"frame", "f1"}}}}));
    service.on("GET", "/cosmetics/catalog",
               FakeReply::json(QJsonObject{{"items", QJsonArray{catalogItem("f1", "frame", true, true),
                                                                catalogItem("f2", "frame", true),
                                                                catalogItem("n1", "namecolor")}}}));
  }
  // Gives back the same controller while another holder exists, and otherwise a new one that has
  // to load first. The load may end in an error, which callers check for themselves.
  std::shared_ptr<CosmeticsStoreController> loaded() {
    auto c = container->read(cosmeticsStoreControllerProvider);
    EXPECT_TRUE(spinUntil([&] { return !c->state().isLoading(); }));
    return c;
  }
  // The pointer leads into the controller's own item list, so look the item up again after each
  // action instead of keeping it. An unknown id gives null.
  const CosmeticItem* itemOf(const CosmeticsStoreController& c, const char* id) {
    for (const CosmeticItem& i : c.state().value().items) {
      if (i.id == QLatin1String(id)) return &i;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(CosmeticsStoreControllerTest, FirstLoadFailsOnEitherRead) {
  for (const char* path : {"/cosmetics/wallet", "/cosmetics/catalog"}) {
    SCOPED_TRACE(path);
    serveStore(500);
    // Breaks one of the two replies just served while the other still works, so each pass shows
    // that a single failed read is enough to fail the whole load.
    service.on("GET", path, FakeReply::error("down", 500));
    auto c = loaded();
    EXPECT_TRUE(c->state().hasError());
    serveStore(500);
    await(c->reload());
    ASSERT_TRUE(c->state().hasData()) << "retry loads again";
    EXPECT_EQ(c->state().value().wallet.balance, 500);
    // Lets go of the controller so that the next path is tested on a first load, not on the data
    // this reload brought in.
    c.reset();
  }
}

TEST_F(CosmeticsStoreControllerTest, BuyAppliesOnlyWhatTheReplySays) {
  struct Case {
    const char* name;
    FakeReply reply;
    int status;
    qint64 balance;
    bool owned;
  };
  // The item costs 100, yet a success without a balance still expects 500: the price is not
  // subtracted locally, and only a balance in the reply moves the wallet. Ownership follows the
  // 200 status alone. A dropped connection is reported as status 0.
  const QList<Case> cases = {
      {"200 with balance", FakeReply::json(QJsonObject{{"balance", 400}}), 200, 400, true},
      {"200 without balance", FakeReply::json(QJsonObject{}), 200, 500, true},
      {"402", FakeReply::error("poor", 402), 402, 500, false},
      {"500", FakeReply::error("x", 500), 500, 500, false},
      {"dropped", FakeReply::dropped(), 0, 500, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The previous pass released its controller, so this one loads 500 and an unowned n1 again.
    // Otherwise the first row's purchase would show in the rows after it.
    auto c = loaded();
    service.on("POST", "/cosmetics/buy", k.reply);
    EXPECT_EQ(await(c->buy("n1")), k.status);
    EXPECT_EQ(service.last("POST", "/cosmetics/buy")->jsonObject(), QJsonObject({{"item_id", "n1"}}));
    EXPECT_EQ(c->state().value().wallet.balance, k.balance);
    EXPECT_EQ(itemOf(*c, "n1")->owned, k.owned);
    EXPECT_FALSE(itemOf(*c, "n1")->equipped);
  }
}

TEST_F(CosmeticsStoreControllerTest, ConflictsReloadTheStoreAndAFailedReloadKeepsIt) {
  auto c = loaded();
  // The controller still holds 500 at this point; 250 can only reach it through the reload that
  // the 409 sets off.
  serveStore(250);
  service.on("POST", "/cosmetics/buy", FakeReply::error("conflict", 409));
  EXPECT_EQ(await(c->buy("n1")), 409);
  EXPECT_EQ(c->state().value().wallet.balance, 250);

  service.on("GET", "/cosmetics/catalog", FakeReply::error("down", 500));
  // The wallet read would succeed with a balance of 1, but the catalogue read fails, so the 1 must
  // not be taken over on its own.
  service.on("GET", "/cosmetics/wallet", FakeReply::json(QJsonObject{{"balance", 1}}));
  EXPECT_EQ(await(c->buy("n1")), 409);
  EXPECT_EQ(c->state().value().wallet.balance, 250) << "both reads or nothing";

  serveStore(90, false);
  // A 429 on the daily claim reloads as a 409 does on a purchase: both the 90 and the false claim
  // flag come from the wallet served just above.
  service.on("POST", "/cosmetics/daily", FakeReply::error("already", 429));
  EXPECT_EQ(await(c->claimDaily()), 429);
  EXPECT_EQ(c->state().value().wallet.balance, 90);
  EXPECT_FALSE(c->state().value().wallet.canClaimDaily);
}

TEST_F(CosmeticsStoreControllerTest, EquipFollowsTheReplysEquippedMap) {
  auto c = loaded();
  // The reply carries only the map of worn ids, and the flags on the items are brought into line
  // with it: f1 is cleared and f2 is set.
  service.on("POST", "/cosmetics/equip", FakeReply::json(QJsonObject{{"equipped", QJsonObject{{"frame", QJsonObject{{"id", "f2"}}}}}}));
  EXPECT_EQ(await(c->equip("frame", "f2")), 200);
  EXPECT_EQ(service.last("POST", "/cosmetics/equip")->jsonObject(), QJsonObject({{"category", "frame"}, {"item_id", "f2"}}));
  EXPECT_FALSE(itemOf(*c, "f1")->equipped);
  EXPECT_TRUE(itemOf(*c, "f2")->equipped);

  service.on("POST", "/cosmetics/equip", FakeReply::json(QJsonObject{}));
  // An empty item id takes off whatever is worn in the category.
  EXPECT_EQ(await(c->equip("frame", "")), 200);
  EXPECT_FALSE(itemOf(*c, "f2")->equipped) << "no equipped map: nothing is worn";
  EXPECT_TRUE(c->state().value().wallet.equipped.isEmpty());

  service.on("POST", "/cosmetics/equip", FakeReply::error("no", 403));
  EXPECT_EQ(await(c->equip("frame", "f1")), 403);
  // The refused request leaves the state from the step before, in which nothing is worn.
  EXPECT_FALSE(itemOf(*c, "f1")->equipped);
}

TEST_F(CosmeticsStoreControllerTest, ClaimKeepsWhatTheReplyLeavesOut) {
  auto c = loaded();
  const QDateTime before = *c->state().value().wallet.nextDailyAt;
  service.on("POST", "/cosmetics/daily", FakeReply::json(QJsonObject{}));
  EXPECT_EQ(await(c->claimDaily()), 200);
  const CosmeticWallet w = c->state().value().wallet;
  // The successful status alone ends the right to claim, even with an empty reply. Time, balance
  // and streak stay as loaded.
  EXPECT_FALSE(w.canClaimDaily);
  EXPECT_EQ(w.nextDailyAt, before);
  EXPECT_EQ(w.balance, 500);
  EXPECT_EQ(w.streak, 2);

  service.on("POST", "/cosmetics/daily",
             FakeReply::json(QJsonObject{{"balance", 560}, {"streak", 3}, {"next_daily_at", "2026-12-18T10:00:00Z"}}));
  // The claim flag is already false after the first call, yet the request is still sent, as the
  // new balance shows.
  EXPECT_EQ(await(c->claimDaily()), 200);
  EXPECT_EQ(c->state().value().wallet.balance, 560);
  EXPECT_EQ(c->state().value().wallet.streak, 3);
  EXPECT_EQ(c->state().value().wallet.nextDailyAt->toUTC().date(), QDate(2026, 12, 18));
}

// A balance or streak past what the wallet holds reads as missing: the wallet
// keeps what it had instead of a wrapped number.
TEST_F(CosmeticsStoreControllerTest, ClaimNumbersOutOfRangeLeaveTheWalletAsItWas) {
  auto c = loaded();
  // The largest signed 64-bit integer is about 9.22e18, so 9.3e18 lies just past the limit, while
  // the other two are far outside it on either side.
  for (const double n : {1e30, -1e300, 9.3e18}) {
    SCOPED_TRACE(n);
    service.on("POST", "/cosmetics/daily", FakeReply::json(QJsonObject{{"balance", n}, {"streak", n}}));
    EXPECT_EQ(await(c->claimDaily()), 200);
    EXPECT_EQ(c->state().value().wallet.balance, 500);
    EXPECT_EQ(c->state().value().wallet.streak, 2);
  }
}

TEST_F(CosmeticsStoreControllerTest, ATimedOutWriteAnswers408AndChangesNothing) {
  auto c = loaded();
  const StoreState before = c->state().value();
  // The helper expects a task that yields a full reply, while buy yields only a status, so the
  // status is wrapped with an empty body.
  const std::optional<PostJsonResult> got = writeTimingOut("/cosmetics/buy", [&]() -> QCoro::Task<PostJsonResult> {
    const int status = co_await c->buy("n1");
    co_return PostJsonResult{{}, status};
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 408);
  // Compares the whole state, so a changed item would be noticed as well as a changed balance.
  EXPECT_EQ(c->state().value(), before);
}

// A claim answered after a later buy must not put its older balance back.
TEST_F(CosmeticsStoreControllerTest, AnOlderBalanceLandingLastIsIgnored) {
  auto c = loaded();
  service.on("POST", "/cosmetics/daily", FakeReply::held());
  std::optional<int> claimed;
  auto claim = launch([&]() -> QCoro::Task<> { claimed = co_await c->claimDaily(); });
  // Waits until the claim has reached the service before the purchase is sent. This fixes the
  // order of sending as claim then buy, while the answers arrive as buy then claim.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  service.on("POST", "/cosmetics/buy", FakeReply::json(QJsonObject{{"balance", 300}}));
  EXPECT_EQ(await(c->buy("n1")), 200);
  // 550 is what the balance was before the purchase brought it to 300. The streak has no newer
  // value to protect, so 3 is accepted.
  service.releaseHeld(FakeReply::json(QJsonObject{{"balance", 550}, {"streak", 3}}));
  ASSERT_TRUE(spinUntil([&] { return claimed.has_value(); }));
  EXPECT_EQ(*claimed, 200);
  EXPECT_EQ(c->state().value().wallet.balance, 300);
  EXPECT_EQ(c->state().value().wallet.streak, 3) << "the rest of the claim still applies";
  EXPECT_FALSE(c->state().value().wallet.canClaimDaily);
}

TEST_F(CosmeticsStoreControllerTest, PageAndCardShareOneControllerUntilBothLetGo) {
  auto page = loaded();
  auto card = container->read(cosmeticsStoreControllerProvider);
  EXPECT_EQ(page.get(), card.get());
  // The container keeps no lasting hold of its own: once both pointers are gone, the controller is
  // gone too.
  page.reset();
  card.reset();
  EXPECT_FALSE(container->isAlive(cosmeticsStoreControllerProvider));
}

namespace {

// Builds on the store fixture because the lookups are also tested against purchases, equips and
// changes of session.
class UserCosmeticsTest : public CosmeticsStoreControllerTest {
 protected:
  std::shared_ptr<UserCosmeticsFamily> family() { return container->read(userCosmeticsProvider); }
  // The colour entry is well formed, while the badge is plain text, so each reply also tests that
  // a malformed slot does not spoil the others.
  static QJsonObject wearing(const char* color) {
    return {{"equipped", QJsonObject{{"namecolor", QJsonObject{{"id", "n"}, {"data", QJsonObject{{"color", color}}}}},
                                     {"badge", "not an object"}}}};
  }
  // This goes through lookup, so it sends a request of its own if the name has not been asked for
  // before. Anything missing along the way ends as an empty string.
  QString colorOf(const char* name) { return family()->lookup(name).value("namecolor").data.value("color").toString(); }
};

}  // namespace

TEST_F(UserCosmeticsTest, NamesAreLookedUpOnceWhateverTheirCase) {
  service.on("GET", "/cosmetics/profile", FakeReply::json(wearing("#112233")));
  // A lookup does not wait: it starts the request and returns an empty map, and the name becomes
  // known once the answer has arrived.
  EXPECT_TRUE(family()->lookup("Ayla").isEmpty());
  EXPECT_TRUE(family()->lookup("ayla").isEmpty()) << "still loading";
  ASSERT_TRUE(spinUntil([&] { return family()->known("AYLA"); }));
  EXPECT_EQ(colorOf("aYLA"), "#112233");
  EXPECT_FALSE(family()->lookup("Ayla").contains("badge")) << "a value that is not an object is skipped";
  EXPECT_EQ(service.count("GET", "/cosmetics/profile"), 1);
  // The request carries the spelling that was asked first, although entries are matched without
  // regard to case.
  EXPECT_EQ(service.last("GET", "/cosmetics/profile")->query.queryItemValue("user"), "Ayla");
  EXPECT_TRUE(family()->lookup("   ").isEmpty());
  EXPECT_EQ(service.count("GET", "/cosmetics/profile"), 1) << "a blank name asks nothing";
}

// A failed lookup was asked again a minute later, the own entry was re-read
// after every buy and equip, and signing out forgot every entry: the first
// answer for a name now stands for the whole run.
TEST_F(UserCosmeticsTest, TheFirstAnswerStandsForTheRunFailuresIncluded) {
  service.on("GET", "/cosmetics/profile", FakeReply::error("down", 503));
  family()->lookup("ayla");
  // A name becomes known by a failed answer too, which is why the later lookup sends nothing.
  ASSERT_TRUE(spinUntil([&] { return family()->known("ayla"); }));
  EXPECT_TRUE(family()->lookup("ayla").isEmpty());
  service.on("GET", "/cosmetics/profile", FakeReply::json(wearing("#000001")));
  clock->advance(3'600'000);
  family()->lookup("ayla");
  // This is the session's own name in another case, so the entry checked at the end belongs to the
  // signed-in user.
  family()->lookup("demo");
  ASSERT_TRUE(spinUntil([&] { return family()->known("demo"); }));
  EXPECT_TRUE(family()->lookup("ayla").isEmpty()) << "the failure is kept after the service recovers";

  auto c = loaded();
  // A different colour is served from here on, so a repeated request for the own entry would show
  // in the colour as well as in the count.
  service.on("GET", "/cosmetics/profile", FakeReply::json(wearing("#000002")));
  service.on("POST", "/cosmetics/equip", FakeReply::json(QJsonObject{{"equipped", QJsonObject{{"namecolor", "n1"}}}}));
  EXPECT_EQ(await(c->equip("namecolor", "n1")), 200);
  service.on("POST", "/cosmetics/buy", FakeReply::json(QJsonObject{{"balance", 1}}));
  EXPECT_EQ(await(c->buy("n1")), 200);
  container->read(sessionUsernameProvider)->set(std::nullopt);
  container->read(sessionUsernameProvider)->set(QString("other"));
  QCoreApplication::processEvents();
  EXPECT_EQ(colorOf("demo"), "#000001");
  // One request for ayla, which failed, and one for demo.
  EXPECT_EQ(service.count("GET", "/cosmetics/profile"), 2);
}
