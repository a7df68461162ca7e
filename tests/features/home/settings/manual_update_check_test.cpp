/*
 * Checks what a manual update check reports, using an updater scripted to work or to throw.
 * runManualUpdateCheck has to turn the updater's exception into a message key, give no message
 * when the check ran, and call the refresh callback in both cases.
 */
#include "core/update/platform_updater.h"
#include "features/home/settings/presentation/controllers/manual_update_check.h"

#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// An updater whose own check either runs or throws.
class ScriptedUpdater final : public PlatformUpdater {
 public:
  explicit ScriptedUpdater(bool works) : works_(works) {}
  void setFeedUrl(const QString&) override {}
  void setScheduledCheckInterval(int) override {}
  QCoro::Task<> checkInBackground() override { co_return; }
  // The call is counted before it can throw, so a failed check counts too. Being a coroutine, it
  // hands the exception to whoever awaits the task.
  QCoro::Task<> checkWithUi() override {
    ++checks;
    if (!works_) throw std::runtime_error("no installer");
    co_return;
  }
  int checks = 0;

 private:
  bool works_;
};

}  // namespace

TEST(ManualUpdateCheckTest, AFailedCheckSaysSoInsteadOfUpToDate) {
  struct Case {
    const char* name;
    bool works;
    std::optional<QString> message;
  };
  const QList<Case> cases{{"check ran", true, std::nullopt}, {"check failed", false, QStringLiteral("update_check_failed")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUpdater updater(c.works);
    int refreshed = 0;
    const std::optional<QString> message = await(runManualUpdateCheck(updater, [&] { ++refreshed; }));
    EXPECT_EQ(message, c.message);
    EXPECT_NE(message, std::optional<QString>("up_to_date"));
    EXPECT_EQ(updater.checks, 1);
    EXPECT_EQ(refreshed, 1);  // the in-app state is refreshed either way
  }
}

TEST(ManualUpdateCheckTest, ThePortableUpdaterReportsItsFailure) {
  PortablePlatformUpdater updater;
  // The refresh callback is left empty here, which the check has to accept.
  EXPECT_EQ(await(runManualUpdateCheck(updater, {})), std::optional<QString>("update_check_failed"));
}
