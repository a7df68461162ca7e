/*
 * Drives the guild war page through its route against a scripted service and checks which rows and
 * guild id end up on the board. The fixture registers the app's pages and signs a user in, and
 * open() turns a pushed location into a live page. The tests script replies for GET /guildwar,
 * wait until loading() turns false and read the row labels back by object name. Replies have to be
 * scripted before open(), because the page it builds starts its first load without a further call.
 */
#include "features/guildwar/presentation/pages/guild_war_page.h"

#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/shell/home_shell_env.h"
#include "features/shell/presentation/controllers/shell_ports.h"
#include "features/shell/shell_providers.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Points use integer division, so ranks 1, 2 and 3 give 100, 50 and 33. Ranks have to start at 1,
// as 0 would be a division by zero.
QJsonObject warRow(int rank, const char* name, bool mine = false) {
  return QJsonObject{{"rank", rank}, {"name", name}, {"wins", rank * 2}, {"points", 100 / rank}, {"mine", mine}};
}

// The board as the running client registers its route, over the stand-in.
class GuildWarPageTest : public HomeShellEnv {
 protected:
  // The router is built on the session and the page registration takes both, which fixes the
  // order. One turn of the event loop after the sign-in lets pending reactions to it run before a
  // test pushes a route.
  GuildWarPageTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  // Page, router and session go in the reverse order of their making, so neither the page nor the
  // router outlives the session it was built on.
  ~GuildWarPageTest() override {
    page.reset();
    router.reset();
    session.reset();
  }

  // The registry builds the page for whatever location is current after the push. The fixture's
  // page member owns the widget, so a second open() deletes the earlier page and leaves pointers
  // to it dangling. The cast yields null if the route leads to another kind of page.
  GuildWarPage* open() {
    router->push("/guildwar?rep=g1&name=Guild%20g1");
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return qobject_cast<GuildWarPage*>(page.get());
  }

  // Collects the labels in the order findChildren gives them, so comparing with a list checks the
  // row order as well. Needs open() first, since it reads through page.
  QStringList titles() const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>("gw_row_title")) out << l->text();
    return out;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST_F(GuildWarPageTest, TheRouteLoadsAllTimeThenTheWeekOnItsChoice) {
  EXPECT_TRUE(routeOffered(appShellPorts(), "/guildwar?rep=g1"));
  // The rows depend on the scope in the query, so what is drawn shows which scope was asked for.
  // The guild id is sent as the number 42 and the board has to hold it as the text "42".
  service.on("GET", "/guildwar", [](const RecordedRequest& r) {
    const bool week = r.query.queryItemValue("scope") == "week";
    return FakeReply::json(QJsonObject{{"rows", week ? QJsonArray{warRow(1, "Hafta")}
                                                     : QJsonArray{warRow(1, "Kervan", true), warRow(2, "Öteki")}},
                                       {"myGuild", 42}});
  });
  GuildWarPage* war = open();
  ASSERT_NE(war, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_EQ(service.last("GET", "/guildwar")->query.queryItemValue("scope"), "all");
  EXPECT_EQ(titles(), QStringList({"#1  Kervan", "#2  Öteki"}));
  EXPECT_EQ(war->board().myGuild, "42");
  // The click itself has to start the new load. If it did not, the wait would end at once and the
  // checks below would still find the scope "all" and its rows.
  war->findChild<QPushButton*>("gw_scope_week")->click();
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  EXPECT_EQ(service.last("GET", "/guildwar")->query.queryItemValue("scope"), "week");
  EXPECT_EQ(titles(), QStringList({"#1  Hafta"}));
}

TEST_F(GuildWarPageTest, EachReplyShapeEitherReplacesTheBoardOrKeepsIt) {
  struct Case {
    const char* name;
    FakeReply reply;
    QStringList titles;  // after the reload
    QString myGuild;
  };
  // The status alone does not decide: the 500 empties the board while the 502 with an HTML body
  // keeps it. A body that cannot be read as an object leaves the last good board in place.
  const QList<Case> cases{
      {"an error status without rows empties the board", FakeReply::error("nope", 500), {}, ""},
      {"a body that is not an object keeps it", FakeReply::raw("<html>", 502, "text/html"), {"#1  Kervan"}, "g1"},
      {"a list body keeps it", FakeReply::json(QJsonArray{1}), {"#1  Kervan"}, "g1"},
      {"a dropped connection keeps it", FakeReply::dropped(), {"#1  Kervan"}, "g1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh page with a good board, so a kept board shows Kervan and g1
    // and an emptied one shows neither. Only then is the reply swapped and load() called by hand.
    service.on("GET", "/guildwar", FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Kervan")}}, {"myGuild", "g1"}}));
    GuildWarPage* war = open();
    ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
    service.on("GET", "/guildwar", c.reply);
    war->load();
    ASSERT_TRUE(spinUntil([&] { return !war->loading(); }, 8000));
    EXPECT_EQ(titles(), c.titles);
    EXPECT_EQ(war->board().myGuild, c.myGuild);
    // The empty notice has to exist exactly when there are no rows.
    EXPECT_EQ(war->findChild<QLabel*>("gw_empty") != nullptr, c.titles.isEmpty());
  }
}

// A reply for a scope the user has left is not drawn over the chosen one.
TEST_F(GuildWarPageTest, AReplyForALeftScopeIsDropped) {
  // Holding the week request while the all-time one is answered makes the replies arrive in the
  // opposite order to the requests.
  service.on("GET", "/guildwar", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("scope") == "week") return FakeReply::held();
    return FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Kervan")}}});
  });
  GuildWarPage* war = open();
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  war->setWeekly(true);
  // Switching back before the request has reached the service could leave nothing to release
  // later.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  war->setWeekly(false);
  ASSERT_TRUE(spinUntil([&] { return !war->loading(); }));
  service.releaseHeld(FakeReply::json(QJsonObject{{"rows", QJsonArray{warRow(1, "Hafta")}}}));
  // That nothing changes can only be shown by waiting. This ends early if the titles do change and
  // otherwise runs out its limit; the check below decides, not the result of the wait.
  spinUntil([&] { return titles() != QStringList({"#1  Kervan"}); }, 300);
  EXPECT_EQ(titles(), QStringList({"#1  Kervan"}));
}

TEST_F(GuildWarPageTest, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "set TAVRUNE_SHOTS_DIR to render";
  service.on("GET", "/guildwar", FakeReply::json(QJsonObject{
                                     {"rows", QJsonArray{warRow(1, "Tavrune Demo", true), warRow(2, "Open Lounge"),
                                                         warRow(3, "Kervan")}},
                                     {"myGuild", "g-demo"}}));
  GuildWarPage* shown = nullptr;
  // One picture for each of the two sizes, hence the expected count of 2. The last callback waits
  // for the page to finish loading, so the picture shows rows and not the loading state.
  expectShots(saveShots({"guild_war",
                         [&](QWidget* host) {
                           router->push("/guildwar");
                           auto* war = qobject_cast<GuildWarPage*>(registry.buildPage(router->current()));
                           // The host becomes the owner through the parent link, so the fixture's
                           // page member stays out of it.
                           war->setParent(host);
                           shown = war;
                           return war;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return shown && !shown->loading(); }, 2000); }}),
              2);
}
