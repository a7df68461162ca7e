/*
 * Drives the guild war page through the app's own route table against a fake service, so that the
 * requests, the parsed board and the drawn widgets are checked together. The fixture signs a
 * session in and builds the page from the router's current location. A test sets the service's
 * replies, calls open(), spins until loading() turns false and then reads labels by object name.
 * Replies have to be registered before the action that asks for them, and a later registration for
 * the same method and path takes over from the earlier one.
 */
#include "features/admin/guildwar/presentation/pages/guild_war_page.h"

#include "app/page_builders.h"
#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/shell_providers.h"
#include "shared/view_shots.h"
#include "support/client_replies.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Wins and points are derived from the rank, so rank 3 gives 6 wins and 33 points by integer
// division. The rank must not be 0, because it is the divisor; a row without a rank is written out
// by hand instead.
QJsonObject warRow(int rank, const char* name, bool mine = false) {
  return QJsonObject{{"rank", rank}, {"name", name}, {"wins", rank * 2}, {"points", 100 / rank}, {"mine", mine}};
}

// The board as the running client registers its route, over the stand-in.
class GuildWarPageTest : public HomeShellEnv {
 protected:
  // The router and the page registration both take the session by reference, so the session is
  // made first. Signing in comes before any push, and the event loop then runs once so that queued
  // reactions to the sign-in are done before a test opens a page.
  GuildWarPageTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  ~GuildWarPageTest() override {
    // The page goes first, then the router, then the session the router refers to. This body runs
    // before the base class is torn down, so the page is gone while the environment still stands.
    page.reset();
    router.reset();
    session.reset();
  }

  // Replaces the page of an earlier call, so a pointer returned before is dangling once this runs
  // again. Returns null when the route built some other widget. No event runs after the page is
  // built, so the caller sees it before any reply has arrived.
  GuildWarPage* open(const QString& location = "/guildwar?rep=g1&name=Guild%20g1") {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return qobject_cast<GuildWarPage*>(page.get());
  }

  QStringList titles() const { return texts("gw_row_title"); }
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  QPushButton* representButton() const { return page->findChild<QPushButton*>("gw_represent"); }
  // Uses isHidden() because open() never shows the page: isVisible() would be false for each child
  // here, while isHidden() still tells whether the button itself was hidden.
  bool representShown() const { return representButton() && !representButton()->isHidden(); }
  QString snackText() const {
    const auto bars = page->findChildren<QWidget*>("snackBar");
    // Gives an empty string while no bar exists, so callers can poll it inside spinUntil without a
    // null check.
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST_F(GuildWarPageTest, TheRouteLoadsAllTimeThenTheWeekOnItsChoice) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/guildwar?rep=g1"));
  service.on("GET", "/guildwar", [](const RecordedRequest& r) {
    // The reply depends on the requested scope, so the titles drawn tell which scope was really
    // asked for.
    const bool week = r.query.queryItemValue("scope") == "week";
    return FakeReply::json(QJsonObject{{"rows", week ? QJsonArray{warRow(1, "Hafta")}
                                                     : QJsonArray{warRow(1, "Kervan", true), warRow(2, "Öteki")}},
                                       {"myGuild", 42}});
  });
  GuildWarPage* war = open();
  ASSERT_NE(war, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_EQ(service.last("GET", "/guildwar")->query.queryItemValue("scope"), "all");
  EXPECT_EQ(titles(), QStringList({"Kervan", "Öteki"}));
  // The service sends the guild id as the number 42 and the board holds it as text, which lets it
  // be compared with the id from the route.
  EXPECT_EQ(war->board().myGuild, "42");
  war->findChild<QPushButton*>("gw_scope_week")->click();
  // This wait is only useful if the click sets loading() at once; were it still false here, the
  // wait would end immediately and the checks below would read the all-time board.
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_EQ(service.last("GET", "/guildwar")->query.queryItemValue("scope"), "week");
  EXPECT_EQ(titles(), QStringList({"Hafta"}));
}

TEST_F(GuildWarPageTest, EachReplyShapeEitherReplacesTheBoardOrKeepsIt) {
  struct Case {
    const char* name;
    FakeReply reply;
    QStringList titles;  // after the reload
    // A kept board still has "g1" from the first load; an emptied one has no guild either.
    QString myGuild;
    bool failed;  // the error view shows
  };
  // Error statuses raise the error view, whereas a dropped connection or a list body keeps the
  // rows without it. An object lacking rows counts as a real, empty answer.
  const QList<Case> cases{
      {"a refusal keeps it and says so", FakeReply::error("nope", 403), {"Kervan"}, "g1", true},
      {"a server error keeps it and says so", FakeReply::error("nope", 500), {"Kervan"}, "g1", true},
      {"a body that is not an object keeps it", FakeReply::raw("<html>", 502, "text/html"), {"Kervan"}, "g1", true},
      {"a list body keeps it", FakeReply::json(QJsonArray{1}), {"Kervan"}, "g1", false},
      {"a dropped connection keeps it", FakeReply::dropped(), {"Kervan"}, "g1", false},
      {"a reply without rows empties it", FakeReply::json(QJsonObject{}), {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left its own reply registered, so the good one is set again before the page
    // opens; each case then starts from one row and "g1".
    service.on("GET", "/guildwar", FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Kervan")}}, {"myGuild", "g1"}}));
    GuildWarPage* war = open();
    ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
    service.on("GET", "/guildwar", c.reply);
    war->load();
    ASSERT_TRUE(spinUntil([&] { return !war->loading(); }, 8000));
    EXPECT_EQ(titles(), c.titles);
    EXPECT_EQ(war->board().myGuild, c.myGuild);
    EXPECT_EQ(war->failed(), c.failed);
    EXPECT_EQ(war->findChild<QWidget*>("gw_failed") != nullptr, c.failed);
    // The empty label and the error view exclude each other: no rows after a failure must not read
    // as an empty board.
    EXPECT_EQ(war->findChild<QLabel*>("gw_empty") != nullptr, c.titles.isEmpty() && !c.failed);
  }
}

// A reply for a scope the user has left is not drawn over the chosen one.
TEST_F(GuildWarPageTest, AReplyForALeftScopeIsDropped) {
  service.on("GET", "/guildwar", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("scope") == "week") return FakeReply::held();
    return FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Kervan")}}});
  });
  GuildWarPage* war = open();
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  war->setWeekly(true);
  // The week request has to be held by the service before the scope changes back, otherwise there
  // would be no late reply to drop.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  war->setWeekly(false);
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  service.releaseHeld(FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Hafta")}}}));
  // Lets the client finish with the released reply first. Without this wait the titles could be
  // read before "Hafta" had any chance to overwrite them.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(titles(), QStringList({"Kervan"}));
}

// Medals go by the service's "rank", not by where the row sits.
TEST_F(GuildWarPageTest, PlaceMarksFollowTheRank) {
  // The ranks are out of order on purpose, and the row "Z" has none: it is marked "0" instead of
  // getting a medal or its position.
  service.on("GET", "/guildwar",
             FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(3, "C"), warRow(1, "A"), warRow(7, "G"),
                                                             QJsonObject{{"name", "Z"}}, warRow(2, "B")}}}));
  GuildWarPage* war = open();
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_EQ(texts("gw_row_mark"), QStringList({"🥉", "🥇", "7", "0", "🥈"}));
  // The first row has rank 3, so warRow gave it 3 * 2 = 6 wins.
  EXPECT_EQ(texts("gw_row_wins").first(), "6 " + t("gw_wins"));
}

TEST_F(GuildWarPageTest, TheRepresentButtonShowsForAnotherGuildOnly) {
  service.on("GET", "/guildwar", FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "A")}}, {"myGuild", "g1"}}));
  open("/guildwar");
  // Without a "rep" parameter the button is not created at all, unlike the case of one's own
  // guild, where it exists but is hidden.
  EXPECT_EQ(representButton(), nullptr);
  GuildWarPage* war = open("/guildwar?rep=g2");
  EXPECT_TRUE(representShown()) << "before the board answers, the represented guild is unknown";
  EXPECT_EQ(representButton()->text(), t("gw_represent"));
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_TRUE(representShown());
  // The guild in the route now equals myGuild, which is known only after the load; that is why the
  // button's visibility is checked after the wait.
  war = open("/guildwar?rep=g1&name=Kervan%20Evi");
  EXPECT_EQ(representButton()->text(), t("gw_represent") + " Kervan Evi");
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_FALSE(representShown());
}

// Only an accepted choice reads as done; a refusal or no reply says it failed
// and leaves the board as it was.
TEST_F(GuildWarPageTest, RepresentingSucceedsOnlyOnAnAcceptedReply) {
  struct Case {
    const char* name;
    FakeReply reply;
    const char* snack;
    bool reloads;
  };
  const QList<Case> cases{
      {"accepted", FakeReply::json(QJsonObject{{"ok", true}}), "gw_now_representing", true},
      {"no content", FakeReply::empty(204), "gw_now_representing", true},
      {"refused", FakeReply::error("no permission", 403), "gw_represent_failed", false},
      {"unknown guild", FakeReply::error("guild not found", 404), "gw_represent_failed", false},
      {"server error", FakeReply::error("boom", 500), "gw_represent_failed", false},
      {"no reply", FakeReply::dropped(), "gw_represent_failed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/guildwar", FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "A")}}, {"myGuild", "g1"}}));
    GuildWarPage* war = open("/guildwar?rep=g2&name=B");
    ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
    service.on("POST", "/guildwar/represent", c.reply);
    // Swapped in after the first load and before the click, so that a change from "A" to "B" can
    // only come from a reload.
    service.on("GET", "/guildwar", FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "B", true)}}, {"myGuild", "g2"}}));
    representButton()->click();
    // The bar is looked up under the page, and open() made a new page for this case, so a message
    // from the case before cannot satisfy the wait.
    ASSERT_TRUE(spinUntil([&] { return snackText() == t(c.snack); }, 8000)) << snackText().toStdString();
    EXPECT_EQ(service.last("POST", "/guildwar/represent")->jsonObject().value("guildId").toString(), "g2");
    if (c.reloads) {
      // The message may appear before the reload is finished, so the new rows are waited for
      // separately.
      ASSERT_TRUE(spinUntil([&] { return titles() == QStringList({"B"}); }));
      EXPECT_FALSE(representShown());
    } else {
      EXPECT_FALSE(war->loading()) << "no reload after a failure";
      EXPECT_EQ(titles(), QStringList({"A"}));
      EXPECT_TRUE(representShown());
    }
  }
}

TEST_F(GuildWarPageTest, Shots) {
  // Ends the test before anything is drawn when pictures were not asked for.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/guildwar", FakeReply::json(QJsonObject{
                                     {"rows", QJsonArray{warRow(1, "Tavrune Demo", true), warRow(2, "Open Lounge"),
                                                         warRow(3, "Kervan")}},
                                     {"myGuild", "g-demo"}}));
  // Set by the builder below and read by the settling callback, both by reference. This page is
  // parented to the host rather than kept in the fixture's page member.
  GuildWarPage* shown = nullptr;
  expectShots(saveShots({"guild_war",
                         [&](QWidget* host) {
                           router->push("/guildwar?rep=g-kervan&name=Kervan");
                           auto* war = qobject_cast<GuildWarPage*>(registry.buildPage(router->current()));
                           war->setParent(host);
                           shown = war;
                           return war;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return shown && !shown->loading(); }, 2000); }}),
              2);
}
