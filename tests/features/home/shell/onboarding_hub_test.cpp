/*
 * Tests the onboarding checklist, from its stored flags up to its card, and the hub page with its
 * sections and tiles. The onboarding rules read and write flags through the process-wide Prefs,
 * and the card combines those flags with the two booleans it is given. Tests therefore seed the
 * preferences before they build a card, then tap it and read back both labels and flags. The hub
 * page tests depend on another piece of shared state, the shell ports, which their fixture swaps
 * and restores. The picture tests fail, rather than skip, when shots are not wanted.
 */
#include "features/home/shell/domain/hub_sections.h"
#include "features/home/shell/domain/onboarding.h"
#include "features/home/shell/presentation/pages/hub_page.h"
#include "features/home/shell/presentation/widgets/onboarding_checklist.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "shared/view_shots.h"
#include "support/test_async.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Gives each test an empty in-memory store and resets Prefs afterwards, so no flag leaks into a
// later test in the same process.
class OnboardingTest : public ::testing::Test {
 protected:
  OnboardingTest() { usePrefs({}); }
  ~OnboardingTest() override { Prefs::resetForTesting(); }

  // Can be called again in mid-test to start over as another user. The old state is reset before
  // init, and await finishes the load before any flag is read.
  void usePrefs(QJsonObject values) {
    Prefs::resetForTesting();
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>(std::move(values))));
  }
  // An unset key reads as false, so a true result proves that the flag was stored.
  bool flag(const char* key) { return Prefs::getBool(QString::fromLatin1(key)).value_or(false); }

  // Showing the card and running the event loop settles the layout before tap() works out a click
  // position. The callback captures the fixture, so the card must not outlive it.
  std::unique_ptr<OnboardingChecklist> card(bool guilds, bool friends) {
    auto c = std::make_unique<OnboardingChecklist>(guilds, friends, [this] { ++dismissals; });
    c->resize(820, 560);
    c->show();
    QApplication::processEvents();
    return c;
  }
  // A missing label gives a null string, which equals "" in a comparison. Only a check against
  // non-empty text proves that the label exists.
  static QString text(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  }
  // The widget must not be null, since its rect is read to find the centre.
  static void tap(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QApplication::processEvents();
  }

  int dismissals = 0;
};

// The hub offers the routes the app's pages build. A suite that registered
// those pages earlier in this process leaves its answer in the shell ports,
// so the view is drawn here with every route built, whatever ran before.
class HubPageView : public ::testing::Test {
 protected:
  // An empty pageBuilt makes the hub draw every route. The destructor puts the saved function
  // back, also after a failed ASSERT, which only returns from the test body.
  HubPageView() : savedPageBuilt_(std::exchange(appShellPorts().pageBuilt, nullptr)) {}
  ~HubPageView() override { appShellPorts().pageBuilt = std::move(savedPageBuilt_); }

 private:
  std::function<bool(const QString&)> savedPageBuilt_;
};

}  // namespace

TEST_F(OnboardingTest, TheFirstCheckDecidesForGood) {
  // A user with guilds at the first check never sees it, also after leaving them all.
  EXPECT_FALSE(onboarding::shouldShow(true));
  // The first check stores the dismissal itself, which is why the next call returns false although
  // the user now has no guilds.
  EXPECT_TRUE(flag(onboarding::kDismissedKey));
  EXPECT_FALSE(onboarding::shouldShow(false));

  // A new user keeps it after joining a guild, until it is dismissed.
  usePrefs({});
  // This order matters: the check without guilds stores the started flag, and that flag keeps the
  // next check, now with guilds, from counting as a first one.
  EXPECT_TRUE(onboarding::shouldShow(false));
  EXPECT_TRUE(flag(onboarding::kStartedKey));
  EXPECT_TRUE(onboarding::shouldShow(true));
  onboarding::dismiss();
  EXPECT_FALSE(onboarding::shouldShow(false));
}

TEST_F(OnboardingTest, StepsTickFromListsAndPreferences) {
  struct Case {
    bool guilds, friends, played, toured;
    // Expected ticks in step order: guilds, friends, played, toured. In the third row friends and
    // played are true, giving {false, true, true, false}, a count of 2 and the counter "2 / 4".
    QList<bool> done;
    int count;
  };
  const QList<Case> cases{
      {false, false, false, false, {false, false, false, false}, 0},
      {true, false, false, false, {true, false, false, false}, 1},
      {false, true, true, false, {false, true, true, false}, 2},
      {true, true, true, true, {true, true, true, true}, 4},
  };
  for (const Case& c : cases) {
    QJsonObject values;
    // A key is inserted only when true, so the false cases also cover a preference that was never
    // written.
    if (c.played) values.insert(onboarding::kPlayedKey, true);
    if (c.toured) values.insert(onboarding::kTouredKey, true);
    usePrefs(values);
    const QList<onboarding::Step> steps = onboarding::steps(c.guilds, c.friends);
    ASSERT_EQ(steps.size(), 4);
    QList<bool> done;
    for (const auto& s : steps) done << s.done;
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(onboarding::doneCount(steps), c.count);
    EXPECT_EQ(onboarding::counterText(c.count, 4), QString::number(c.count) + " / 4");
  }
  EXPECT_EQ(onboarding::steps(false, false)[0].route, "/discover");
  EXPECT_EQ(onboarding::steps(false, false)[1].route, "/friends");
}

TEST_F(OnboardingTest, PlayStepTicksBeforeAnyGameAndGoesToPlay) {
  auto c = card(false, false);
  QSignalSpy go(c.get(), &OnboardingChecklist::goRequested);
  EXPECT_EQ(text(c.get(), "onboarding_counter"), "0 / 4");
  // Widget names count from 1, so onboarding_step_3 is the play step at index 2 of the list.
  tap(c->findChild<QWidget*>("onboarding_step_3"));
  ASSERT_EQ(go.count(), 1);
  EXPECT_EQ(go.first().first().toString(), "/play");
  EXPECT_TRUE(flag(onboarding::kPlayedKey));
  // A done step no longer reacts.
  auto again = card(false, false);
  // The second card reads the same store, so its "1 / 4" comes from the flag that the first tap
  // saved.
  QSignalSpy goAgain(again.get(), &OnboardingChecklist::goRequested);
  EXPECT_EQ(text(again.get(), "onboarding_counter"), "1 / 4");
  tap(again->findChild<QWidget*>("onboarding_step_3"));
  EXPECT_EQ(goAgain.count(), 0);
}

TEST_F(OnboardingTest, OpeningTheTourTicksItAtOnce) {
  auto c = card(false, false);
  tap(c->findChild<QWidget*>("onboarding_step_4"));
  EXPECT_TRUE(flag(onboarding::kTouredKey));
  EXPECT_EQ(text(c.get(), "onboarding_counter"), "1 / 4");
  // The search starts at the card's window, so the tour is found wherever it sits below it.
  auto* tour = c->window()->findChild<QWidget*>("onboarding_tour");
  ASSERT_NE(tour, nullptr);
}

TEST_F(OnboardingTest, AllDoneChangesTheTextsAndFinishDismissesForGood) {
  // The two stored ticks and the two true arguments below make 4 of 4. With the started flag set,
  // the last check can only return false because finishing stored a dismissal.
  usePrefs({{onboarding::kStartedKey, true}, {onboarding::kPlayedKey, true}, {onboarding::kTouredKey, true}});
  // Set before the card is built, so its texts and the expected ones come from the same language.
  L10n::setLang("en");
  auto c = card(true, true);
  EXPECT_EQ(text(c.get(), "onboarding_title"), QStringLiteral("🎉 ") + L10n::t("onb_done_title"));
  EXPECT_EQ(text(c.get(), "onboarding_subtitle"), L10n::t("onb_done_sub"));
  EXPECT_EQ(text(c.get(), "onboarding_counter"), "4 / 4");
  auto* finish = c->findChild<QPushButton*>("onboarding_finish");
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->text(), L10n::t("onb_done_cta"));
  finish->click();
  QApplication::processEvents();
  EXPECT_EQ(dismissals, 1);
  EXPECT_TRUE(onboarding::dismissed());
  // The inner card is gone while the checklist widget that held it still exists.
  EXPECT_EQ(c->findChild<QWidget*>("onboarding_card"), nullptr);
  EXPECT_FALSE(onboarding::shouldShow(false));
}

// The same button, onboarding_finish, carries the skip text until all steps are done, and both
// uses dismiss the checklist.
TEST_F(OnboardingTest, SkipShowsWhileStepsRemain) {
  auto c = card(false, false);
  EXPECT_EQ(text(c.get(), "onboarding_title"), QStringLiteral("👋 ") + L10n::t("onb_welcome_title"));
  auto* finish = c->findChild<QPushButton*>("onboarding_finish");
  EXPECT_EQ(finish->text(), L10n::t("onb_skip"));
  finish->click();
  EXPECT_EQ(dismissals, 1);
  EXPECT_TRUE(flag(onboarding::kDismissedKey));
}

TEST(HubSections, TwentyTwoTilesInThreeSections) {
  const QList<HubSection>& sections = hubSections();
  ASSERT_EQ(sections.size(), 3);
  EXPECT_EQ(sections[0].titleKey, "hub_play");
  EXPECT_EQ(sections[1].titleKey, "hub_compete");
  EXPECT_EQ(sections[2].titleKey, "hub_rewards");
  EXPECT_EQ(sections[0].items.size(), 9);
  EXPECT_EQ(sections[1].items.size(), 4);
  EXPECT_EQ(sections[2].items.size(), 9);
  QStringList routes;
  for (const HubSection& s : sections) {
    // An item with an action is listed as "!" plus that action and its route is ignored, so the
    // guest game appears as "!guestgame".
    for (const HubItem& i : s.items) routes << (i.action.isEmpty() ? i.route : "!" + i.action);
  }
  // Pins the order across sections too: 9 + 4 + 9 entries make the 22 tiles.
  EXPECT_EQ(routes, QStringList({"/play", "!guestgame", "/party", "/live", "/solo", "/gunluk", "/puzzle", "/packs",
                                 "/replays", "/league", "/guildwar", "/leaderboard", "/achievements", "/ai", "/wheel",
                                 "/quests", "/season", "/store", "/gift", "/premium", "/invite", "/wrapped"}));
}

TEST_F(HubPageView, TilesPushTheirRouteAndTheGuestTileStartsAGame) {
  int guestGames = 0;
  // The callback holds a reference to guestGames, so the counter is declared before the page and
  // outlives it.
  HubPage page([&](QWidget*) { ++guestGames; });
  page.resize(820, 560);
  page.show();
  QApplication::processEvents();
  QSignalSpy pushes(&page, &HubPage::pushRequested);
  const auto tiles = page.findChildren<HubTile*>();
  ASSERT_EQ(tiles.size(), 22);
  page.findChild<HubTile*>("hub_tile_gg_menu")->click();
  EXPECT_EQ(guestGames, 1);
  // The guest tile runs the callback and must not push a route as well.
  EXPECT_EQ(pushes.count(), 0);
  page.findChild<HubTile*>("hub_tile_lg_title")->click();
  ASSERT_EQ(pushes.count(), 1);
  EXPECT_EQ(pushes.first().first().toString(), "/league");
  // Tiles are at most 150 wide and 104 high.
  for (HubTile* t : tiles) {
    // Width has only an upper bound, while the height must be exactly 104.
    EXPECT_LE(t->width(), 150);
    EXPECT_EQ(t->height(), 104);
  }
}

TEST_F(HubPageView, LongLabelsWrapToTwoLinesWithAnEllipsis) {
  struct Case {
    const char* label;
    int lines;
    bool ellipsis;
  };
  // Labels are untranslated keys here, so the key is the text.
  const QList<Case> cases{
      {"short", 1, false},
      {"two words", 1, false},
      {"a label that runs on far past the two lines of one tile", 2, true},
      {"Bestenlistenwettbewerbsübersichtsseitenverwaltung", 2, true},
  };
  for (const Case& c : cases) {
    // The labels include a non-ASCII letter, so they are decoded as UTF-8.
    HubItem item{"star", QString::fromUtf8(c.label), "/x", {}};
    HubTile tile(item, Qt::red);
    const QStringList lines = tile.labelLines(80);
    // Stops here on a wrong count, so last() is never called on an empty list.
    ASSERT_EQ(lines.size(), c.lines) << c.label;
    EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.ellipsis) << c.label;
    EXPECT_EQ(tile.accessibleName(), tile.text());
  }
}

TEST_F(HubPageView, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"hub_page", [](QWidget* host) { return new HubPage({}, host); }, {QSize(820, 560), QSize(1400, 800)}, {}};
  // One picture is expected for each of the two sizes.
  expectShots(saveShots(spec), 2);
}

TEST_F(OnboardingTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // Stored before the card is built by the lambda. With guilds passed as true, the picture shows 2
  // of 4 steps ticked.
  usePrefs({{onboarding::kPlayedKey, true}});
  ShotSpec spec{"onboarding_checklist",
                [](QWidget* host) { return new OnboardingChecklist(true, false, {}, host); },
                {QSize(820, 560), QSize(1400, 800)},
                {}};
  expectShots(saveShots(spec), 2);
}
