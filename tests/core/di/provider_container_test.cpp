/*
 * Tests how a ProviderContainer builds, shares, overrides and drops values, along with the
 * app-wide container and ValueNotifier. Builders number their objects from a shared counter, so an
 * id tells which build a value came from. Tests that check those ids reset the counter first.
 */
#include "core/di/provider_container.h"
#include "core/di/kept_value.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

struct Counter {
  int id;
};

int g_builds = 0;

const Provider<Counter> baseProvider("baseProvider", [](ProviderRef&) {
  return std::make_shared<Counter>(Counter{++g_builds});
});

// Watching the base ties this value's life to it. The factor makes the source build visible: 100
// comes from the first, 200 from the second.
const Provider<Counter> derivedProvider("derivedProvider", [](ProviderRef& ref) {
  auto base = ref.watch(baseProvider);
  return std::make_shared<Counter>(Counter{base->id * 100});
});

const Provider<Counter> featureProvider(
    "featureProvider", [](ProviderRef&) { return std::make_shared<Counter>(Counter{++g_builds}); },
    ProviderBase::Lifetime::AutoDispose);

// Has no builder, so a read works only after an override.
const Provider<Counter> mustOverride("sharedPreferencesProvider", nullptr);

}  // namespace

TEST(ProviderContainer, KeepAliveBuildsOnceAndDependantsFollowInvalidation) {
  g_builds = 0;
  ProviderContainer c;
  EXPECT_EQ(c.read(derivedProvider)->id, 100);
  EXPECT_EQ(c.read(derivedProvider).get(), c.read(derivedProvider).get());
  EXPECT_EQ(g_builds, 1);
  // Invalidation also drops the dependant; nothing is rebuilt until the next read, which gives
  // base 2 and so 200.
  c.invalidate(baseProvider);
  EXPECT_FALSE(c.isAlive(derivedProvider));
  EXPECT_EQ(c.read(derivedProvider)->id, 200);
}

TEST(ProviderContainer, AutoDisposeIsReleasedWhenNobodyHoldsIt) {
  g_builds = 0;
  ProviderContainer c;
  auto held = c.read(featureProvider);
  EXPECT_EQ(c.read(featureProvider).get(), held.get());
  EXPECT_TRUE(c.isAlive(featureProvider));
  // This was the last owner, since the container does not keep an auto-dispose value alive. The
  // next read therefore builds number 2.
  held.reset();
  EXPECT_FALSE(c.isAlive(featureProvider));
  EXPECT_EQ(c.read(featureProvider)->id, 2);
}

// A plain pointer is handed out only for a value the container keeps; an
// override of an auto-dispose provider (as tests make) must not make it pass.
TEST(ProviderContainer, APlainPointerComesOnlyFromAKeepAliveProvider) {
  ProviderContainer c;
  EXPECT_THROW(keptValue(c, featureProvider), ProviderNotKept);
  EXPECT_FALSE(c.isAlive(featureProvider)) << "nothing is built for a pointer nobody may keep";
  c.overrideWith(featureProvider, std::make_shared<Counter>(Counter{5}));
  EXPECT_THROW(keptValue(c, featureProvider), ProviderNotKept);
  Counter* base = keptValue(c, baseProvider);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base, c.read(baseProvider).get());
}

TEST(ProviderContainer, OverridesAndMissingOverride) {
  ProviderContainer c;
  EXPECT_THROW(c.read(mustOverride), ProviderNotOverridden);
  ProviderContainer d;
  d.overrideWith(mustOverride, std::make_shared<Counter>(Counter{7}));
  EXPECT_EQ(d.read(mustOverride)->id, 7);
  // An override outlives invalidation, so the same 7 is read again.
  d.invalidate(mustOverride);
  EXPECT_EQ(d.read(mustOverride)->id, 7);
}

TEST(ProviderContainer, AppContainerIsSetOnce) {
  resetAppContainerForTests();
  EXPECT_FALSE(hasAppContainer());
  EXPECT_THROW(appContainer(), std::logic_error);
  setAppContainer(std::make_shared<ProviderContainer>());
  EXPECT_THROW(setAppContainer(std::make_shared<ProviderContainer>()), SetOnceError);
  // The app container is global, so it is removed for later tests.
  resetAppContainerForTests();
}

TEST(ValueNotifier, NotifiesOnlyOnChange) {
  ValueNotifier<std::optional<QString>> token;
  int changes = 0;
  QObject::connect(&token, &NotifierBase::changed, [&] { ++changes; });
  token.set(QStringLiteral("a"));
  token.set(QStringLiteral("a"));
  token.set(std::nullopt);
  // Setting "a" and then clearing it count as changes; the repeated "a" does not.
  EXPECT_EQ(changes, 2);
}
