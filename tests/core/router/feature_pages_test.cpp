/*
 * Checks the wrapper through which features register pages, navigate and read the session, with a
 * real registry, router and notifier behind it. The fixture restores the session and signs in
 * before it builds the router, so each test starts past the splash and login redirects. The tests
 * cover who wins when a route is registered twice, where back and push lead, and what the
 * wrapper's callables and values do once their router or notifier is gone.
 */
#include "core/router/feature_pages.h"

#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_env.h"
#include "core/session/session_notifier.h"

#include <memory>

namespace {

using tavrune::FeaturePages;
using tavrune::PageRegistry;
using tavrune::RouteId;
using tavrune::RouteMatch;
using tavrune::Router;
using tavrune::SessionNotifier;

class FeaturePagesTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    wireHooksLikeStartUp();
    tavrune::testing::await(session.restore());
    session.signIn(QStringLiteral("ann"), QStringLiteral("tok-a"));
    router = std::make_unique<Router>(session);
  }
  FeaturePages pagesOver(PageRegistry& registry) {
    return FeaturePages(registry, *router, session, [](RouteId) -> QWidget* { return nullptr; });
  }
  // Declared before the router, which is built on it, so it is destroyed after the router.
  SessionNotifier session;
  std::unique_ptr<Router> router;
};

TEST_F(FeaturePagesTest, AFeatureDoesNotReplaceAPageRegisteredBeforeIt) {
  PageRegistry registry;
  QStringList built;
  registry.registerPage(RouteId::Friends, [&built](const RouteMatch&) -> QWidget* {
    built << QStringLiteral("test's own");
    return nullptr;
  });
  const FeaturePages pages = pagesOver(registry);
  // Friends is taken, so this builder must be ignored, while Mentions is free and must be
  // accepted.
  pages.add(RouteId::Friends, [&built](const RouteMatch&) -> QWidget* {
    built << QStringLiteral("feature's");
    return nullptr;
  });
  pages.add(RouteId::Mentions, [&built](const RouteMatch&) -> QWidget* {
    built << QStringLiteral("mentions");
    return nullptr;
  });
  RouteMatch friends;
  friends.id = RouteId::Friends;
  RouteMatch mentions;
  mentions.id = RouteId::Mentions;
  registry.buildPage(friends);
  registry.buildPage(mentions);
  EXPECT_EQ(built, (QStringList{QStringLiteral("test's own"), QStringLiteral("mentions")}));
}

TEST_F(FeaturePagesTest, BackPopsWhenAPageIsBelowElseGoesHomeAndOutlivesNoRouter) {
  PageRegistry registry;
  const FeaturePages pages = pagesOver(registry);
  const auto back = pages.back();
  const auto push = pages.push();

  pages.go()(QStringLiteral("/friends"));
  push(QStringLiteral("/mentions"));
  ASSERT_EQ(router->location(), QStringLiteral("/mentions"));
  back();
  EXPECT_EQ(router->location(), QStringLiteral("/friends"));
  // Opened directly: nothing below, so home.
  back();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
  // A size of 1 shows that going home replaced /friends instead of stacking on top of it.
  EXPECT_EQ(router->stack().size(), 1);

  router.reset();
  // Both callables outlive the router here and must do nothing; a bare reference inside them would
  // touch freed memory.
  back();
  push(QStringLiteral("/friends"));
}

TEST_F(FeaturePagesTest, APageReadsTheSessionWhenBuiltNotWhenRegistered) {
  PageRegistry registry;
  // Taken while ann is signed in, yet every read below must give bob's values.
  const auto values = pagesOver(registry).session();
  session.signIn(QStringLiteral("bob"), QStringLiteral("tok-b"));
  EXPECT_TRUE(values.alive());
  EXPECT_EQ(values.username(), QStringLiteral("bob"));
  EXPECT_EQ(values.token(), QStringLiteral("tok-b"));
  EXPECT_EQ(values.optionalToken(), std::optional<QString>(QStringLiteral("tok-b")));

  // A notifier of its own, since the fixture's one must stay alive for the router.
  auto gone = std::make_unique<SessionNotifier>();
  const tavrune::SessionValues ofGone(*gone);
  gone.reset();
  EXPECT_FALSE(ofGone.alive());
  EXPECT_EQ(ofGone.username(), QString());
  EXPECT_EQ(ofGone.optionalToken(), std::nullopt);
}

}  // namespace
