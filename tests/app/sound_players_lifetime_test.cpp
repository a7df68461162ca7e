#include "app/bootstrap.h"
#include "app/startup_services.h"
#include "core/sound/sound_fx.h"
#include "core/sound/soundboard_fx.h"

#include "support/test_async.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavrune;

// The start-up's sound players hold platform sound effects, which must be
// gone before the application is: when the event loop ends they are
// released, so the process's exit has nothing of them left to tear down.
TEST(SoundPlayersLifetime, TheStartUpsPlayersGoWhenTheEventLoopEnds) {
  StartupServices services = defaultStartupServices(nullptr);
  ASSERT_TRUE(services.soundWarmUp);
  tavrune::testing::await(services.soundWarmUp());
  ASSERT_NE(SoundFx::instance().player(), nullptr);
  ASSERT_NE(SoundboardFx::instance().player(0), nullptr);
  QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  EXPECT_EQ(SoundFx::instance().player(), nullptr);
  EXPECT_EQ(SoundboardFx::instance().player(0), nullptr);
  SoundFx::instance().resetForTesting();
  SoundboardFx::instance().resetForTesting();
}
