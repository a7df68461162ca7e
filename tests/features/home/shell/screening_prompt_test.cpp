// A screened guild's rules prompt as the running frame shows it: a tap on the
// guild's rail button opens the guild and, while the guild list says the user
// has yet to agree, asks; an agreement reloads the list.
#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/admin/guild_settings/presentation/widgets/screening_prompt.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "features/home/shell/shell_providers.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// One flag fills both screeningEnabled and screeningPending, so a guild made with false has
// screening off, not screening already agreed to. The channel's id is built from the guild's: g2
// gets g2-c, the channel the fixture opens.
QJsonObject screenedGuild(const char* id, bool pending, const char* rules) {
  return QJsonObject{{"id", id},
                     {"name", QStringLiteral("Guild %1").arg(id)},
                     {"myRole", "member"},
                     {"rules", rules},
                     {"screeningEnabled", pending},
                     {"screeningPending", pending},
                     {"channels", QJsonArray{QJsonObject{{"id", QStringLiteral("%1-c").arg(id)}, {"name", "general"}, {"kind", "text"}}}}};
}

// Searches the application's top-level widgets because a dialog is a window of its own. A dialog
// that was closed but still exists is passed over by the isVisible() test, so a second tap can't
// be answered with the first prompt.
QDialog* shownScreeningPrompt() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "screening_prompt") return d;
  }
  return nullptr;
}

class ScreeningPromptTest : public HomeShellEnv {
 protected:
  ScreeningPromptTest() {
    // g1 and g3 wait for an agreement and g2 does not, so a test picks its case by the guild it
    // taps.
    service.on("GET", "/guilds",
               FakeReply::json(QJsonArray{screenedGuild("g1", true, "Be kind.\nNo spam."), screenedGuild("g2", false, ""),
                                          screenedGuild("g3", true, "")}));
    service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
    service.on("POST", "/guilds/screening/accept", FakeReply::empty(204));
    // The empty deleter keeps the shared_ptr from deleting gateway, which it points to but does
    // not own.
    container->overrideWith(gatewayClientProvider, std::shared_ptr<GatewayClient>(&gateway, [](GatewayClient*) {}));
    usePrefs({{"seen_ping_intro", true}});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
    // The frame starts on the one guild with nothing pending, so a tap on g1 or g3 comes from
    // another guild.
    router->go("/channels/g2/g2-c");
    QApplication::processEvents();
    QWidget* pane = registry.buildPage(router->current());
    window = std::make_unique<QWidget>();
    auto* frame = qobject_cast<HomePage*>(registry.buildShell(router->current(), pane));
    EXPECT_NE(frame, nullptr);
    frame->setParent(window.get());
    window->resize(1200, 560);
    frame->resize(1200, 560);
    window->show();
    settle();
    // Moves the clock on by the controller's debounce time, so a reload that was waiting runs now
    // and not in the middle of a test.
    clock->advance(HomeShellController::kReloadDebounceMs);
    settle();
    // From here the log holds what the test itself causes; the counts of zero or one GET /guilds
    // depend on this.
    service.clearLog();
  }
  // A prompt still open is rejected first and its events are run. The window goes before the
  // shell's state, and the router before the session it was constructed from.
  ~ScreeningPromptTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
    QApplication::processEvents();
    window.reset();
    releaseHomeShell();
    router.reset();
    session.reset();
  }

  // Taps the guild's rail button; answers the prompt that opened, if any.
  QDialog* tapGuild(const char* id) {
    QWidget* icon = window->findChild<QWidget*>(QStringLiteral("rail_guild_") + id);
    EXPECT_NE(icon, nullptr) << id;
    // EXPECT_NE records the failure but carries on, so this return keeps the click from a null
    // widget.
    if (!icon) return nullptr;
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    return shownScreeningPrompt();
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(ScreeningPromptTest, APendingGuildAsksOnEveryTapUntilTheUserAgrees) {
  EXPECT_EQ(tapGuild("g2"), nullptr) << "a guild without pending screening only opens";
  // section() counts the empty part before the first slash as 0, so /channels/g2/g2-c is cut to
  // /channels/g2.
  EXPECT_EQ(router->location().section('/', 0, 2), "/channels/g2");

  QDialog* prompt = tapGuild("g1");
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(router->location().startsWith("/channels/g1"));
  EXPECT_EQ(prompt->findChild<QLabel*>("screening_rules")->text(), "Be kind.\nNo spam.");
  prompt->reject();
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/screening/accept"), 0) << "a dismissal sends nothing";

  prompt = tapGuild("g1");
  ASSERT_NE(prompt, nullptr) << "nothing was stored, so the next tap asks again";
  prompt->findChild<QPushButton*>("screening_ok")->click();
  settle();
  ASSERT_EQ(service.count("POST", "/guilds/screening/accept"), 1);
  EXPECT_EQ(service.last("POST", "/guilds/screening/accept")->jsonObject(), (QJsonObject{{"guild", "g1"}}));
  EXPECT_EQ(service.count("GET", "/guilds"), 1) << "the list is read again after an agreement";
}

// Replaces the fixture's 204 with a 500. The single POST shows that the button did send, so the
// absent list read and snack text are the answer to the refusal.
TEST_F(ScreeningPromptTest, ARefusedAgreementIsSilentAndReloadsNothing) {
  service.on("POST", "/guilds/screening/accept", FakeReply::error("down", 500));
  QDialog* prompt = tapGuild("g3");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->findChild<QLabel*>("screening_rules")->text(), QString::fromUtf8("—"));
  prompt->findChild<QPushButton*>("screening_ok")->click();
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/screening/accept"), 1);
  EXPECT_EQ(service.count("GET", "/guilds"), 0);
  EXPECT_TRUE(window->findChildren<QLabel*>("snackText").isEmpty());
}

TEST_F(ScreeningPromptTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QString longRules;
  for (int i = 1; i <= 40; ++i) longRules += QStringLiteral("%1. Be kind to everyone in every channel.\n").arg(i);
  // The length picks the picture's name: the short rules have 17 characters, while the forty
  // numbered lines run far past 100.
  for (const QString& rules : {QStringLiteral("Be kind.\nNo spam."), longRules}) {
    expectShots(saveShots({rules.size() > 100 ? "screening_prompt_long" : "screening_prompt", [rules](QWidget* host) {
                             QDialog* d = buildScreeningPrompt(host, rules);
                             d->show();
                             return d;
                           }}));
  }
}
