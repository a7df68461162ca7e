/*
 * Drives the cosmetics store page, its countdown chip and the daily reward card against a fake
 * service, from canned JSON replies to the widgets they produce. The fixture registers the wallet
 * and catalog replies before a page opens, so a test that needs other data replaces a reply first
 * and then opens or resyncs. The checks read both what the widgets show and which requests the
 * service counted. Widgets are found by object name and looked up again after waits, because
 * replies rebuild the grid. Tests that change the style sheet, server addresses or language undo
 * it in a local Restore destructor, which also runs when an ASSERT returns early.
 */
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/cosmetics/presentation/pages/store_page.h"
#include "features/store/cosmetics/presentation/views/daily_countdown.h"
#include "features/store/cosmetics/presentation/views/daily_reward_card.h"
#include "features/store/cosmetics/presentation/views/daily_reward_texts.h"

#include "features/store/cosmetics/presentation/store_page_ports.h"
#include "features/social/profile/presentation/controllers/profile_avatar.h"
#include "features/social/profile/profile_providers.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/text_helpers.h"
#include "core/realtime/identity_store.h"
#include "core/server/server_config.h"
#include "shared/a11y/focus_flow.h"
#include "shared/cosmetics/framed_avatar.h"
#include "shared/profile/circle_avatar.h"
#include "support/image_bytes.h"
#include "shared/theme/theme.h"
#include "support/service_client_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class StorePageTest : public ServiceClientEnv {
 protected:
  // The starting wallet can claim its reward and has a streak of zero. A test that wants another
  // wallet calls serve again, before whatever reads it.
  void SetUp() override { serve(true, 0); }
  // A null next, the default, leaves next_daily_at out of the reply altogether, so the wallet then
  // names no target time. Calling this again replaces both replies for later requests, while a
  // page already open sees the change only when it reads the store again.
  void serve(bool canClaim, qint64 streak, QJsonValue next = QJsonValue()) {
    QJsonObject wallet{{"balance", 500}, {"can_claim_daily", canClaim}, {"streak", double(streak)}};
    if (!next.isNull()) wallet.insert("next_daily_at", next);
    service.on("GET", "/cosmetics/wallet", FakeReply::json(wallet));
    // Both items are name colours, which leaves the other categories empty. With a balance of 500,
    // n1 can be bought for 100, while n2 is premium but already owned.
    service.on("GET", "/cosmetics/catalog",
               FakeReply::json(QJsonObject{{"items", QJsonArray{
                   QJsonObject{{"id", "n1"}, {"category", "namecolor"}, {"name", "Teal"}, {"price", 100},
                               {"data", QJsonObject{{"color", "#12B6A6"}}}},
                   QJsonObject{{"id", "n2"}, {"category", "namecolor"}, {"name", "Gold"}, {"price", 100},
                               {"premiumOnly", true}, {"owned", true}},
               }}}));
  }
  // Shows a page in the given window and returns once its first content stands. The window is the
  // page's parent and owns it, so the pointer is good only while the window lives.
  StorePage* open(QWidget& window) {
    window.resize(820, 560);
    auto* page = new StorePage(*container, QStringLiteral("demo"), {}, {}, &window);
    page->resize(window.size());
    window.show();
    // Either widget ends the wait, since a category without items shows the empty label instead of
    // a grid. It is an EXPECT because a googletest ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("store_grid") || page->findChild<QWidget*>("store_empty"); }));
    settlePosted();
    return page;
  }
  // Tiles are told apart by a dynamic property, as their object names differ by item id. A widget
  // without the property yields an invalid QVariant, which reads as false and is skipped.
  static QList<QWidget*> tiles(QWidget* page) {
    QList<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (w->property("storeTile").toBool()) out.append(w);
    }
    return out;
  }
  // A tile without an action button adds nothing to the list, so its size counts buttons and not
  // tiles.
  static QList<QPushButton*> actions(QWidget* page) {
    QList<QPushButton*> out;
    for (QWidget* tile : tiles(page)) {
      if (auto* b = tile->findChild<QPushButton*>("store_tile_action")) out.append(b);
    }
    return out;
  }
  // The tile's button, scrolled into view as a user would. The grid rebuilds
  // its tiles as replies come in: the button is looked up after the events
  // settle, never held across them.
  static QPushButton* buttonOf(QWidget* page, const char* id) {
    // The id completes the object name: "n1" looks for "store_tile_n1". A missing tile gives null
    // instead of a search through the whole page.
    QWidget* tile = page->findChild<QWidget*>(QStringLiteral("store_tile_") + QLatin1String(id));
    return tile ? tile->findChild<QPushButton*>("store_tile_action") : nullptr;
  }
  // Scrolling can run events that replace the tile, so the button is looked up a second time and
  // the first pointer is dropped. The result is null when the tile or its button is missing.
  QPushButton* actionOf(QWidget* page, const char* id) {
    settlePosted();
    QPushButton* button = buttonOf(page, id);
    if (!button) return nullptr;
    if (auto* scroll = page->findChild<QScrollArea*>("store_scroll")) scroll->ensureWidgetVisible(button);
    settlePosted();
    return buttonOf(page, id);
  }
};

}  // namespace

TEST(StoreTexts, CountdownAndStreakRead) {
  // Hours run on past 24 instead of turning into days: 100 * 3600 + 5 seconds reads 100:00:05. A
  // time already past reads as zero, and a part of a second is dropped, so 61,999 ms is 00:01:01
  // and not 00:01:02.
  const struct {
    qint64 ms;
    const char* text;
  } cases[] = {{(100LL * 3600 + 5) * 1000, "100:00:05"}, {-5000, "00:00:00"}, {61'999, "00:01:01"}, {3'600'000, "01:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(dailyCountdownText(c.ms), c.text) << c.ms;
  EXPECT_TRUE(dailyStreakLine(0).isEmpty());
  EXPECT_EQ(dailyStreakLine(5), QStringLiteral("🔥 5 ") + L10n::t("store_day_streak"));
  // The gain is the difference of the two numbers: 10 to 60 adds "+50", while 10 to 10 leaves the
  // plain message without a "+0".
  EXPECT_EQ(dailyClaimedMessage(10, 10), L10n::t("store_daily_claimed"));
  EXPECT_EQ(dailyClaimedMessage(10, 60), L10n::t("store_daily_claimed") + QStringLiteral("  +50 🪙"));
}

TEST_F(StorePageTest, TilesOfferWhatTheItemAllowsAndPremiumHidesWithoutItsPage) {
  QWidget window;
  StorePage* page = open(window);
  ASSERT_EQ(actions(page).size(), 2);
  EXPECT_EQ(actionOf(page, "n1")->text(), L10n::t("store_buy"));
  EXPECT_EQ(actionOf(page, "n2")->text(), L10n::t("store_equip")) << "an owned premium item is equipped, not sold";
  // The catalog holds nothing in this category, so the switch must end in the empty label.
  ASSERT_TRUE(clickAsUser(page->findChild<QPushButton*>("store_cat_badge")));
  EXPECT_EQ(page->category(), "badge");
  EXPECT_TRUE(page->findChild<QLabel*>("store_empty"));
  // The values sit at the edges of the width steps: 1023 still gives three columns and 1024 is the
  // first width with four.
  EXPECT_EQ(StorePage::columnsFor(599), 2);
  EXPECT_EQ(StorePage::columnsFor(1023), 3);
  EXPECT_EQ(StorePage::columnsFor(1024), 4);
}

// A second press while the first purchase is out sends nothing more.
TEST_F(StorePageTest, ABuyButtonStaysBusyUntilItsReply) {
  QWidget window;
  StorePage* page = open(window);
  // A held reply keeps the purchase open, so the busy state can be looked at for as long as the
  // test needs. heldCount reaching one shows that the request has arrived.
  service.on("POST", "/cosmetics/buy", FakeReply::held());
  ASSERT_TRUE(clickAsUser(actionOf(page, "n1")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  QPushButton* busy = actionOf(page, "n1");
  EXPECT_FALSE(busy->isEnabled());
  // A disabled button ignores the press. Events settle before the count is read, so that a second
  // request would have had time to go out.
  QTest::mouseClick(busy, Qt::LeftButton);
  settlePosted();
  EXPECT_EQ(service.count("POST", "/cosmetics/buy"), 1);
  // The price of 100 comes off 500. The wallet reply still says 500 and the catalog still lists n1
  // as not owned, so the 400 and the change to the equip text must come from this reply and not
  // from a reload.
  service.releaseHeld(FakeReply::json(QJsonObject{{"balance", 400}}));
  ASSERT_TRUE(spinUntil([&] {
    QPushButton* action = actionOf(page, "n1");
    return action && action->text() == L10n::t("store_equip");
  }));
  EXPECT_TRUE(actionOf(page, "n1")->isEnabled());
  EXPECT_EQ(page->findChild<QLabel*>("store_balance")->text(), "400");
}

// A keyboard user who buys or wears an item keeps the keys on that item's
// tile when the grid is built anew, not on the first tile's button, whose
// next Space would buy something else.
TEST_F(StorePageTest, TheKeysStayOnTheTileActedOn) {
  // Declared before the window, so it is destroyed after the window and the page inside it.
  auto owner = std::make_unique<QObject>();
  FocusFlow::install(owner.get());
  QWidget window;
  StorePage* page = open(window);
  // Qt gives a widget the keyboard focus only in the active window. Without this, setFocus would
  // merely be remembered and focusWidget would not report the button.
  QApplication::setActiveWindow(&window);
  service.on("POST", "/cosmetics/equip", FakeReply::json(QJsonObject{{"equipped", QJsonObject{{"namecolor", "n2"}}}}));
  // The second tile is used on purpose: if the focus fell back to the first tile, it would land on
  // a different button and the test would see it.
  QPushButton* wear = actionOf(page, "n2");
  ASSERT_TRUE(wear);
  ASSERT_EQ(wear->text(), L10n::t("store_equip"));
  wear->setFocus(Qt::TabFocusReason);
  QTest::keyClick(wear, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] {
    QPushButton* worn = buttonOf(page, "n2");
    return worn && worn->text() == L10n::t("store_equipped");
  }));
  // The button is fetched anew on each pass, because the one that took the key press may have been
  // replaced by the rebuild. The wait allows for the focus arriving after the new text.
  ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == buttonOf(page, "n2"); }))
      << "the keys went to " << (QApplication::focusWidget() == buttonOf(page, "n1") ? "the first tile's Buy" : "elsewhere");
  EXPECT_EQ(service.count("POST", "/cosmetics/buy"), 0);
}

TEST_F(StorePageTest, TheClaimButtonStaysBusyUntilItsReply) {
  QWidget window;
  StorePage* page = open(window);
  service.on("POST", "/cosmetics/daily", FakeReply::held());
  ASSERT_TRUE(clickAsUser(page->findChild<QPushButton*>("store_claim")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_FALSE(page->findChild<QPushButton*>("store_claim")->isEnabled());
  // The wallet reply still allows a claim, so the button can go away only because the page takes
  // the claim's own reply into account.
  service.releaseHeld(FakeReply::json(QJsonObject{{"balance", 550}, {"streak", 1}}));
  ASSERT_TRUE(spinUntil([&] { return !page->findChild<QPushButton*>("store_claim"); }));
  EXPECT_EQ(service.count("POST", "/cosmetics/daily"), 1);
}

TEST_F(StorePageTest, ThePastCountdownReloadsTheStoreOnce) {
  // The target lies one second before the fake clock's time, so the countdown opens already run
  // out.
  serve(false, 5, QDateTime::fromMSecsSinceEpoch(clock->nowMs() - 1000, Qt::UTC).toString(Qt::ISODateWithMs));
  QWidget window;
  StorePage* page = open(window);
  auto* chip = page->findChild<DailyCountdown*>();
  ASSERT_TRUE(chip);
  EXPECT_TRUE(chip->text().endsWith("00:00:00"));
  EXPECT_EQ(page->findChild<QLabel*>("store_streak")->text(), dailyStreakLine(5));
  // Opening the page has read the wallet already, so later reads are counted from this number and
  // not from zero.
  const int reads = service.count("GET", "/cosmetics/wallet");
  clock->advance(1000);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/cosmetics/wallet") == reads + 1; }));
  settlePosted();
  // The reload brought back the same past target. A chip that did not remember having asked for it
  // would read the wallet again as the clock moves on.
  clock->advance(3000);
  settlePosted();
  EXPECT_LE(service.count("GET", "/cosmetics/wallet"), reads + 1) << "once per target";

  // With neither a claim nor a target time there is nothing to count down to, and the page shows
  // the "already" label instead.
  serve(false, 0);
  auto c = container->read(cosmeticsStoreControllerProvider);
  await(c->resync());
  EXPECT_TRUE(page->findChild<QLabel*>("store_daily_already"));
}

TEST_F(StorePageTest, TheCardShowsOnlyWhileTheRewardCanBeClaimedAndAnswers429Silently) {
  QWidget window;
  auto* card = new DailyRewardCard(&window);
  window.resize(600, 300);
  window.show();
  ASSERT_TRUE(spinUntil([&] { return card->isVisible(); }));
  service.on("POST", "/cosmetics/daily", FakeReply::error("already", 429));
  // This must come after the card is visible and before the click. Set earlier, the card would
  // never show; set later, the reload after the 429 could still find a reward to claim.
  serve(false, 0);
  QPushButton* claim = card->findChild<QPushButton*>("daily_reward_claim");
  ASSERT_TRUE(clickAsUser(claim));
  ASSERT_TRUE(spinUntil([&] { return !card->isVisible(); })) << "the 429 reloads the store, which can no longer claim";
  EXPECT_FALSE(window.findChild<QWidget*>("snackBar"));
}

// The chips changed size as the selection moved (the marked look has no
// border), and the preview card grew when a frame was equipped.
TEST_F(StorePageTest, ChipsAndThePreviewKeepTheirSizes) {
  // The looks differ only under the application's style sheet.
  const QString sheet = qApp->styleSheet();
  // Sheet and palette are copied before the theme replaces them. The guard is declared ahead of
  // the windows, so it puts them back after the windows are gone.
  const QPalette palette = QApplication::palette();
  applyTheme(brandTheme(true));
  struct Restore {
    QString sheet;
    QPalette palette;
    ~Restore() {
      qApp->setStyleSheet(sheet);
      QApplication::setPalette(palette);
    }
  } restore{sheet, palette};
  QWidget window;
  StorePage* page = open(window);
  // Returns the sizes of the five chips in a fixed order, so one comparison catches a change in
  // the marked chip as well as in its neighbours.
  const auto sizes = [&] {
    QList<QSize> out;
    for (const char* key : {"store_cat_namecolor", "store_cat_nameplate", "store_cat_frame", "store_cat_banner", "store_cat_badge"}) {
      out << page->findChild<QPushButton*>(key)->size();
    }
    return out;
  };
  const QList<QSize> before = sizes();
  ASSERT_TRUE(clickAsUser(page->findChild<QPushButton*>("store_cat_frame")));
  settlePosted();
  EXPECT_EQ(sizes(), before);

  // The height without a frame is the reference. Both pages open at 820 by 560, so a difference
  // can come only from the content.
  const int plain = page->findChild<QWidget*>("store_preview_card")->height();
  service.on("GET", "/cosmetics/wallet",
             FakeReply::json(QJsonObject{{"balance", 500}, {"can_claim_daily", true}, {"equipped", QJsonObject{{"frame", "f1"}}}}));
  service.on("GET", "/cosmetics/catalog",
             FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "f1"}, {"category", "frame"}, {"name", "Ring"},
                                                                          {"owned", true}, {"equipped", true}, {"data", QJsonObject{{"color", "#FF0000"}}}}}}}));
  // Deleting a child widget takes it out of its parent, so the first window will not delete the
  // page a second time.
  delete page;
  QWidget again;
  page = open(again);
  auto* framed = page->findChild<QWidget*>("store_preview_card")->findChild<FramedAvatar*>();
  // Without this check the heights could agree simply because no frame was drawn.
  ASSERT_TRUE(framed && framed->framed());
  EXPECT_EQ(page->findChild<QWidget*>("store_preview_card")->height(), plain);
}

// The preview shows the picture of the user's profile, as other users see
// it, whatever the identity cache last heard; without one it shows the
// initial and fetches nothing.
TEST_F(StorePageTest, ThePreviewTakesTheProfilesPicture) {
  const ServiceAddresses before = ServerConfig::addresses();
  ServiceAddresses here = before;
  // Both bases point at the fake service, so the relative picture paths below are requested from
  // it and counted.
  here.apiBase = service.baseUrl();
  here.filesBase = service.baseUrl();
  ServerConfig::setAddresses(here);
  // The callback captures the fixture, so it must not outlive the test; Restore clears it before
  // the addresses go back.
  setProfileAvatarSource([this](QString username) { return profileAvatarPath(*container, std::move(username)); });
  struct Restore {
    ServiceAddresses addresses;
    ~Restore() {
      setProfileAvatarSource({});
      ServerConfig::setAddresses(addresses);
    }
  } restore{before};
  QImage face(64, 64, QImage::Format_ARGB32);
  face.fill(Qt::darkCyan);
  service.on("GET", "/files/me.png", FakeReply::raw(encodedImage(face), 200, "image/png"));
  // The stale picture is served properly too, so a wrong fetch would succeed and show up in the
  // count below.
  service.on("GET", "/files/old.png", FakeReply::raw(encodedImage(face), 200, "image/png"));
  container->read(identityStoreProvider)->update("demo", QStringLiteral("/files/old.png"), std::nullopt);
  struct Case {
    const char* name;
    FakeReply profile;
    bool picture;
  };
  const QList<Case> cases{
      {"the profile's picture", FakeReply::json(QJsonObject{{"username", "demo"}, {"avatarUrl", "/files/me.png"}}), true},
      {"a profile without one", FakeReply::json(QJsonObject{{"username", "demo"}, {"avatarUrl", ""}}), false},
      {"a profile that cannot be read", FakeReply::error("down", 503), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/users/profile", c.profile);
    // Each case counts its requests from zero, which lets the checks ask for exactly one profile
    // read.
    service.clearLog();
    QWidget window;
    StorePage* page = open(window);
    // Looks the avatar up on every call, since the preview may be rebuilt when the profile
    // arrives. It gives null until the slot and its avatar exist.
    const auto avatar = [&] {
      QWidget* slot = page->findChild<QWidget*>("store_preview_avatar");
      return slot ? slot->findChild<CircleAvatar*>() : nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/users/profile") == 1; }));
    EXPECT_EQ(service.last("GET", "/users/profile")->query.queryItemValue("username"), "demo");
    if (c.picture) {
      ASSERT_TRUE(spinUntil([&] { return avatar() && avatar()->hasImage(); })) << "the profile's picture shows";
      EXPECT_EQ(service.count("GET", "/files/me.png"), 1);
    } else {
      settlePosted();
      ASSERT_TRUE(avatar());
      EXPECT_FALSE(avatar()->hasImage());
      EXPECT_EQ(avatar()->initial(), avatarInitial("demo"));
    }
    EXPECT_EQ(service.count("GET", "/files/old.png"), 0) << "the identity cache's picture is not the profile's";
    // Drops the profile read in this case. If it were kept, the next case would show the old
    // answer and its wait for one profile request would fail.
    container->invalidate(profileProvider("demo"));
  }
}

// An item's name passes the text table wherever the tile shows it: a name
// the table knows reads in the user's language, any other as the service
// sent it.
TEST_F(StorePageTest, ItemNamesPassTheTextTable) {
  // The language is set before the page opens and before the expected texts are built, so both
  // come from the same table.
  L10n::setLang("de");
  struct Restore {
    ~Restore() { L10n::setLang("en"); }
  } restore;
  service.on("GET", "/cosmetics/catalog",
             FakeReply::json(QJsonObject{{"items", QJsonArray{
                 QJsonObject{{"id", "n1"}, {"category", "namecolor"}, {"name", "store_cat_frame"}, {"price", 100}},
                 QJsonObject{{"id", "n2"}, {"category", "namecolor"}, {"name", "Kehribar"}, {"price", 150}},
             }}}));
  QWidget window;
  StorePage* page = open(window);
  const auto tileOf = [&](const char* id) -> QWidget* {
    return page->findChild<QWidget*>(QStringLiteral("store_tile_") + QLatin1String(id));
  };
  const struct {
    const char* id;
    QString shown;
  } cases[] = {{"n1", L10n::t("store_cat_frame")}, {"n2", QStringLiteral("Kehribar")}};
  // If the table gave the key back as it is, the n1 case would pass without any translation having
  // happened.
  ASSERT_NE(L10n::t("store_cat_frame"), QStringLiteral("store_cat_frame"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    QWidget* tile = tileOf(c.id);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->findChild<QLabel*>("store_tile_name")->text(), c.shown);
    // The comma in the comparison makes sure the whole shown name comes first, not just a longer
    // text that starts the same way.
    EXPECT_TRUE(tile->findChild<QPushButton*>("store_tile_action")->accessibleDescription().startsWith(c.shown + ","));
  }
}
