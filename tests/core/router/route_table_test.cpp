/*
 * Checks the route table, the path matcher, the helpers that turn a match into page arguments, and
 * the registry that builds pages from matches. Most locations go through at(), which resolves them
 * for a signed-in user, so the helpers and the registry get the same kind of match as in real
 * navigation. The matcher is also run directly over the whole table, which covers a new route
 * without a new test.
 */
#include "core/router/page_registry.h"
#include "core/router/pending_codes.h"
#include "core/router/route_args.h"
#include "core/router/route_resolver.h"
#include "core/router/route_table.h"

#include "core/app_kernel/settings_test_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

const SessionState kSignedInTable{false, QStringLiteral("alice"), QStringLiteral("tok")};

// Drops any pending invite first, since one left over would turn "/" into a redirect to the invite
// page. A redirect is reported as a failure, but the match is still returned and the calling test
// goes on.
RouteMatch at(const QString& location) {
  PendingInvite::resetForTesting();
  const RouteMatch m = resolve(location, kSignedInTable);
  EXPECT_FALSE(m.isRedirect()) << location.toStdString();
  return m;
}

TEST(RouteTable, HoldsEveryPathOnceWithThreeShellChildren) {
  const auto& table = routeTable();
  // A fixed count, to be changed together with the table. The sets drop duplicates, so one
  // repeated pattern or id would leave 66 entries against 67 rows.
  EXPECT_EQ(table.size(), 67);
  QSet<QString> patterns;
  QSet<int> ids;
  int shell = 0;
  for (const RouteDef& def : table) {
    patterns.insert(def.pattern);
    ids.insert(static_cast<int>(def.id));
    if (def.inShell) ++shell;
  }
  EXPECT_EQ(patterns.size(), table.size());
  EXPECT_EQ(ids.size(), table.size());
  EXPECT_EQ(shell, 3);
  EXPECT_TRUE(routeDef(RouteId::Splash).noTransition);
  EXPECT_TRUE(routeDef(RouteId::Login).noTransition);
  EXPECT_FALSE(routeDef(RouteId::Friends).noTransition);
}

TEST(RouteTable, EveryPatternMatchesItsOwnRoute) {
  for (const RouteDef& def : routeTable()) {
    SCOPED_TRACE(def.pattern.toStdString());
    QString path = def.pattern;
    QStringList names;
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& part : parts) {
      if (part.startsWith(QLatin1Char(':'))) {
        names << part.mid(1);
        // Fills each parameter with a value made from its own name: a segment ":peer" becomes
        // "v-peer". Distinct values reveal parameters that were swapped or stored under the wrong
        // name.
        part = QStringLiteral("v-") + part.mid(1);
      }
    }
    const auto found = matchPath(parts.join(QLatin1Char('/')));
    // Must stop the test here, because found is dereferenced next.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->def->id, def.id);
    for (const QString& name : names) EXPECT_EQ(found->params.value(name), QStringLiteral("v-") + name);
  }
}

TEST(RouteTable, LiteralSegmentsWinAndParametersAreDecoded) {
  EXPECT_EQ(at(QStringLiteral("/live/me")).id, RouteId::Broadcaster);
  EXPECT_EQ(at(QStringLiteral("/live")).id, RouteId::LiveMatches);
  EXPECT_EQ(at(QStringLiteral("/channel/c1/threads")).id, RouteId::Threads);
  EXPECT_EQ(at(QStringLiteral("/channel/c1")).id, RouteId::TextChannel);
  EXPECT_EQ(at(QStringLiteral("/guild/7/bots")).param(QStringLiteral("id")), QStringLiteral("7"));
  // An encoded "/" stays inside its parameter instead of adding a segment.
  const RouteMatch dm = at(QStringLiteral("/dm/a%2Fb"));
  EXPECT_EQ(dm.id, RouteId::Dm);
  // This works only if the path is split before it is decoded; the other way round /dm/a%2Fb would
  // have three segments.
  EXPECT_EQ(dm.param(QStringLiteral("peer")), QStringLiteral("a/b"));
}

TEST(RouteArgs, QueryValuesBecomeTheirPageArguments) {
  EXPECT_EQ(messageIdArg(at(QStringLiteral("/channels/g1/c1?msg=42"))), 42);
  // Text that is not a number gives no value, the same as a missing msg, rather than a message id
  // of 0.
  EXPECT_FALSE(messageIdArg(at(QStringLiteral("/channels/g1/c1?msg=abc"))).has_value());
  EXPECT_FALSE(messageIdArg(at(QStringLiteral("/channels/g1/c1"))).has_value());

  EXPECT_TRUE(manageArg(at(QStringLiteral("/guildxp/g1?manage=1"))));
  EXPECT_TRUE(manageArg(at(QStringLiteral("/tournaments/g1?manage=1"))));
  // The flag is the text "1"; "true" does not switch it on.
  EXPECT_FALSE(manageArg(at(QStringLiteral("/guildxp/g1?manage=true"))));
  EXPECT_FALSE(manageArg(at(QStringLiteral("/guildxp/g1"))));

  EXPECT_EQ(legalKindArg(at(QStringLiteral("/legal/terms"))), QStringLiteral("terms"));
  EXPECT_EQ(legalKindArg(at(QStringLiteral("/legal/other"))), QStringLiteral("other"));
  // /privacy and /terms hold no kind segment, so the kind has to come from the route itself.
  EXPECT_EQ(legalKindArg(at(QStringLiteral("/privacy"))), QStringLiteral("privacy"));
  EXPECT_EQ(legalKindArg(at(QStringLiteral("/terms"))), QStringLiteral("terms"));

  const RouteMatch war = at(QStringLiteral("/guildwar?rep=g1"));
  EXPECT_EQ(war.optionalQuery(QStringLiteral("rep")), QStringLiteral("g1"));
  EXPECT_FALSE(war.optionalQuery(QStringLiteral("name")).has_value());

  const RouteMatch channel = at(QStringLiteral("/channel/c1?name=gen%20eral%26more"));
  // The query is split at "&" before decoding; otherwise %26 would end the name after "gen eral".
  EXPECT_EQ(channel.queryText(QStringLiteral("name")), QStringLiteral("gen eral&more"));
  EXPECT_EQ(at(QStringLiteral("/channel/c1")).queryText(QStringLiteral("name")), QString());
  // The location keeps its encoded form, so resolving it again gives the same values.
  EXPECT_EQ(channel.location, QStringLiteral("/channel/c1?name=gen%20eral%26more"));
}

class RoutePageUser : public tavrune::testing::SettingsTest {};

TEST_F(RoutePageUser, TokenAndUserAreReadWhenThePageIsBuilt) {
  EXPECT_EQ(pageToken(), QString());
  EXPECT_FALSE(pageUserOrNone().has_value());
  // Set up only after the first reads, so the results below also show that no earlier empty answer
  // was kept.
  initWith({{"curUser", "alice"}});
  SecureTokenStore::remember(QStringLiteral("alice"), QStringLiteral("tok-a"));
  EXPECT_EQ(pageToken(), QStringLiteral("tok-a"));
  EXPECT_EQ(pageUser(), QStringLiteral("alice"));
  EXPECT_EQ(pageTokenOrNone(), QStringLiteral("tok-a"));
}

TEST(PageRegistry, BuildsThroughTheRegisteredFactoryAndListsTheRest) {
  PageRegistry registry;
  QList<RouteId> built;
  registry.registerPage(RouteId::Friends, [&built](const RouteMatch& m) -> QWidget* {
    built << m.id;
    return nullptr;
  });
  // A dummy address that is never dereferenced. It makes the null check further down prove that
  // the factory ran and was handed a null child.
  QWidget* seenChild = reinterpret_cast<QWidget*>(0x1);
  QString shellKey;
  registry.registerShell([&](const RouteMatch& m, QWidget* child) -> QWidget* {
    shellKey = m.shellKey;
    seenChild = child;
    return nullptr;
  });

  registry.buildPage(at(QStringLiteral("/friends")));
  EXPECT_EQ(built, (QList<RouteId>{RouteId::Friends}));
  EXPECT_EQ(registry.buildPage(at(QStringLiteral("/dms"))), nullptr);
  EXPECT_EQ(registry.buildShell(at(QStringLiteral("/friends")), nullptr), nullptr);
  EXPECT_TRUE(shellKey.isEmpty());  // not a shell child
  registry.buildShell(at(QStringLiteral("/")), nullptr);
  EXPECT_EQ(shellKey, QStringLiteral("alice:tok"));
  EXPECT_EQ(seenChild, nullptr);

  // Only Friends has a page, so every other route is listed; registering the shell takes none off
  // the list.
  EXPECT_EQ(registry.missing().size(), routeTable().size() - 1);
  EXPECT_FALSE(registry.missing().contains(RouteId::Friends));
}

}  // namespace
