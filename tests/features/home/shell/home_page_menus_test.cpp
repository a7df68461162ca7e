/*
 * Takes the frame's menus, prompts and sheets from a click to the request or route they end in,
 * against a fake service that logs what it is asked. The fixture opens a state with two guilds,
 * puts a frame over it, gathers the routes the frame asks for in two lists and clears the log, so
 * a count covers only what the test itself caused. A test opens a menu or prompt, lets it finish
 * with step(), finds the next widget by object name and reads the log or the lists. The
 * placeholder, the open chat port and the pictures are checked beside these.
 */
#include "features/home/shell/presentation/pages/home_page.h"

#include "core/chat_source/open_chat_key.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/domain/onboarding.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/shell_ports_wiring.h"
#include "features/home/shell/presentation/widgets/onboarding_checklist.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The frame over a started state with an owned guild and a joined one; the
// menus run their real sheets and dialogs.
class HomePageMenusTest : public HomeShellEnv {
 protected:
  HomePageMenusTest() {
    // The replies must stand before open() starts the state, which loads this list. The last
    // argument decides the menu: g1 is owned and offers delete, g2 is only joined and offers
    // leave.
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guildJson("g1", {{"c1"}}, "owner"),
                                                           guildJson("g2", {{"c2"}}, "member")}));
    service.on("POST", "/guilds/leave", FakeReply::json(QJsonObject{{"ok", true}}));
    open(QString("g1"));
    // On a loaded machine the list can land after the start-up settle.
    spinUntil([this] { return shell->guildById("g2").has_value(); });
    // The deleter does nothing: the fixture's shell keeps ownership, and the frame only borrows it
    // in the form its constructor takes.
    frame = std::make_unique<HomePage>(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                       new QLabel("pane"), QString("g1"), std::nullopt);
    frame->resize(1040, 600);
    frame->show();
    QObject::connect(frame.get(), &HomePage::goRequested, [this](const QString& to) { frameGoes << to; });
    QObject::connect(frame.get(), &HomePage::pushRequested, [this](const QString& to) { framePushes << to; });
    QApplication::processEvents();
    // Drops the start-up requests, among them the first load of the guild list; without this no
    // test could expect zero calls of GET /guilds.
    service.clearLog();
  }
  // Members are destroyed in reverse order, so the two string lists would go before the frame
  // whose signal handlers append to them. Resetting the frame here keeps them alive until it is
  // gone.
  ~HomePageMenusTest() override { frame.reset(); }

  // Lets a sheet or dialog finish its animation and the flow move on.
  void step() {
    // Moves the test clock 4 x 150 = 600 ms, handling events after each slice, so that what one
    // slice sets off can run its own course in the next.
    for (int i = 0; i < 4; ++i) {
      clock->advance(150);
      QApplication::processEvents();
    }
  }
  // Sheets and dialogs may be windows of their own, so the search goes through the top-level
  // widgets: first the children of each, then the window itself. It does not ask whether the match
  // is visible, and gives null when nothing has that name and type.
  template <typename T = QWidget>
  T* find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* w = top->findChild<T*>(QString::fromLatin1(name))) return w;
      if (top->objectName() == QLatin1String(name)) {
        if (auto* t = qobject_cast<T*>(top)) return t;
      }
    }
    return nullptr;
  }
  void tapMenuRow(const char* guild, const char* row) {
    frame->openGuildMenu(QString::fromLatin1(guild));
    step();
    auto* button = find<QPushButton>(row);
    // An ASSERT leaves only this helper, not the test that called it, so a caller still has to
    // check the widget it looks up next.
    ASSERT_NE(button, nullptr) << row;
    button->click();
    step();
  }

  std::unique_ptr<HomePage> frame;
  QStringList frameGoes, framePushes;
};

}  // namespace

TEST_F(HomePageMenusTest, CancellingTheLeaveConfirmationSendsAndReloadsNothing) {
  tapMenuRow("g2", "guild_menu_leave");
  auto* cancel = find<QPushButton>("leave_delete_cancel");
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  step();
  // Gives a request sent by mistake the time to reach the log; a zero read too early would prove
  // nothing.
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/leave"), 0);
  EXPECT_EQ(service.count("GET", "/guilds"), 0);
  EXPECT_TRUE(frameGoes.isEmpty());
}

TEST_F(HomePageMenusTest, ConfirmedLeaveGoesHomeAndReloads) {
  tapMenuRow("g2", "guild_menu_leave");
  auto* yes = find<QPushButton>("leave_delete_confirm");
  ASSERT_NE(yes, nullptr);
  yes->click();
  step();
  // The route comes only after the service has answered, which step() alone does not guarantee.
  spinUntil([this] { return !frameGoes.isEmpty(); });
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/leave"), 1);
  // At least one reload is asked for, not exactly one, so a further refresh does not fail the
  // test.
  EXPECT_GE(service.count("GET", "/guilds"), 1);
  EXPECT_EQ(frameGoes, QStringList({"/"}));
}

TEST_F(HomePageMenusTest, TheOwnersMenuOffersDeleteAndNotLeave) {
  frame->openGuildMenu("g1");
  step();
  EXPECT_NE(find<QPushButton>("guild_menu_delete"), nullptr);
  EXPECT_EQ(find<QPushButton>("guild_menu_leave"), nullptr);
}

TEST_F(HomePageMenusTest, BlankFolderAnswerTakesTheGuildOutOfItsFolder) {
  AppSettings::serverFolder.insert("g2", "Games");
  tapMenuRow("g2", "guild_menu_folder");
  auto* field = find<QLineEdit>("text_prompt_field");
  ASSERT_NE(field, nullptr);
  // The prompt opens with the folder the guild is in, so leaving the text alone keeps it there.
  EXPECT_EQ(field->text(), "Games");
  // Three blanks count as an empty answer: the entry is removed rather than stored as a folder
  // with a blank name.
  field->setText("   ");
  find<QPushButton>("text_prompt_ok")->click();
  step();
  settle();
  EXPECT_FALSE(AppSettings::serverFolder.contains("g2"));
  EXPECT_EQ(service.count("POST", "/guilds/folders"), 1);
}

TEST_F(HomePageMenusTest, TheAddServerMenuOpensTheDirectory) {
  frame->openAddServerMenu();
  step();
  auto* discover = find<QPushButton>("add_server_discover_servers");
  ASSERT_NE(discover, nullptr);
  discover->click();
  step();
  // The directory is pushed on top of the frame's route, so it arrives in framePushes and not in
  // frameGoes.
  EXPECT_EQ(framePushes, QStringList({"/discover"}));
}

TEST_F(HomePageMenusTest, JoinWithACodeTypedWithBlanks) {
  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", "g2"}}));
  frame->joinGuild();
  step();
  find<QLineEdit>("text_prompt_field")->setText("  Xy12 ");
  find<QPushButton>("text_prompt_ok")->click();
  step();
  spinUntil([this] { return service.count("POST", "/guilds/join") > 0; });
  ASSERT_EQ(service.count("POST", "/guilds/join"), 1);
  // The blanks round the code are cut off and its case is kept: "  Xy12 " is sent as "Xy12".
  EXPECT_EQ(service.last("POST", "/guilds/join")->jsonObject().value("inviteCode").toString(), "Xy12");
  // The answer and the reload it starts land here, not in the next test's frame.
  settle();
}

TEST_F(HomePageMenusTest, ABlankSearchRunsNoSearch) {
  frame->searchServer();
  step();
  find<QLineEdit>("text_prompt_field")->setText("   ");
  find<QPushButton>("text_prompt_ok")->click();
  step();
  settle();
  EXPECT_EQ(service.count("GET", "/messages/search"), 0);
}

TEST_F(HomePageMenusTest, ASearchWithoutHitsOpensTheSheetWithTheCountZero) {
  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  frame->searchServer();
  step();
  find<QLineEdit>("text_prompt_field")->setText("oyun");
  find<QPushButton>("text_prompt_ok")->click();
  step();
  spinUntil([this] { return find<QLabel>("search_results_header") != nullptr; });
  auto* header = find<QLabel>("search_results_header");
  ASSERT_NE(header, nullptr);
  // The dash and the blanks belong to the match: "— 10 " does not contain "— 0 ", so only a count
  // of zero passes.
  EXPECT_TRUE(header->text().contains("— 0 "));
  EXPECT_NE(find<QLabel>("search_no_results"), nullptr);
  // The search is bound to the guild that is open, g1, without the user naming it.
  EXPECT_EQ(service.last("GET", "/messages/search")->query.queryItemValue("guild"), "g1");
}

// Enter in the search field neither searches nor closes the dialog; the
// search button does both.
TEST_F(HomePageMenusTest, EnterInTheSearchFieldDoesNothingByItself) {
  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  frame->searchServer();
  step();
  // A QPointer turns null when the field is destroyed, which is how a dialog closed by Enter would
  // show below.
  QPointer<QLineEdit> field = find<QLineEdit>("text_prompt_field");
  ASSERT_FALSE(field.isNull());
  field->setText("merhaba");
  // Return is the main key and Enter the one on the number pad; Qt reports them as different keys,
  // so both are tried.
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Enter);
  step();
  settle();
  EXPECT_EQ(service.count("GET", "/messages/search"), 0);
  ASSERT_FALSE(field.isNull()) << "Enter closed the dialog";
  EXPECT_TRUE(field->window()->isVisible());
  find<QPushButton>("text_prompt_ok")->click();
  // Waiting for exactly one also shows that the two key presses added no late search of their own.
  EXPECT_TRUE(spinUntil([this] { return service.count("GET", "/messages/search") == 1; }));
  EXPECT_EQ(service.last("GET", "/messages/search")->query.queryItemValue("q"), "merhaba");
  settle();
}

// The placeholder shows the checklist to a new user once the list is known,
// and never to one who already had guilds.
TEST_F(HomePageMenusTest, ThePlaceholderDecidesOnTheChecklistOnceTheListIsKnown) {
  // Empty preferences hold no earlier decision, so the first placeholder has to decide from the
  // guild list, which already has two entries.
  usePrefs({});
  PanePlaceholder withGuilds;
  EXPECT_EQ(withGuilds.findChild<OnboardingChecklist*>(), nullptr);
  EXPECT_NE(withGuilds.findChild<QLabel*>("pane_hint"), nullptr);
  EXPECT_TRUE(onboarding::dismissed());

  // The first placeholder has just recorded the checklist as dismissed. A fresh store takes that
  // back, or the newcomer would get no checklist either.
  Prefs::resetForTesting();
  await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
  // The empty list has to be in the state before the next placeholder is built, as it is checked
  // right after its construction.
  await(container->read(guildsControllerProvider)->refresh());
  PanePlaceholder newcomer;
  QSignalSpy go(&newcomer, &PanePlaceholder::goRequested);
  auto* checklist = newcomer.findChild<OnboardingChecklist*>();
  ASSERT_NE(checklist, nullptr);
  EXPECT_TRUE(Prefs::getBool("onboardingStarted").value_or(false));
  // The first step goes to the directory by replacing the location.
  QTest::mouseClick(checklist->findChild<QWidget*>("onboarding_step_1"), Qt::LeftButton);
  ASSERT_EQ(go.count(), 1);
  EXPECT_EQ(go.first().first().toString(), "/discover");
}

// The running client tells the frame which conversation is on screen, so
// that a message there raises no desktop notice.
TEST(ShellPortsWiring, TheOpenConversationReachesTheFrame) {
  installAppShellPorts();
  ASSERT_TRUE(static_cast<bool>(appShellPorts().openChatKey));
  // Set after the ports are installed: the port must read the key at each call, not keep the one
  // it found at installation.
  openChatKey() = QStringLiteral("dm:ann:bob");
  EXPECT_EQ(appShellPorts().openChatKey(), std::optional<QString>("dm:ann:bob"));
  // Releasing the same key clears it, which also leaves no open conversation behind for later
  // tests in the process.
  releaseOpenChatKey(QStringLiteral("dm:ann:bob"));
  EXPECT_FALSE(appShellPorts().openChatKey().has_value());
}

TEST_F(HomePageMenusTest, Shots) {
  // Fails when no pictures are wanted instead of passing without having drawn one.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // With empty preferences the fixture's two guilds would settle the placeholder on its plain
  // hint, as the test above shows; a checklist already started is what the pictures are of.
  usePrefs({{"onboardingStarted", true}, {"onboardingPlayed", true}});
  await(container->read(guildsControllerProvider)->refresh());
  // One width on each side of the compact breakpoint at 900.
  for (int w : {820, 1400}) {
    ShotSpec spec{QStringLiteral("home_frame_checklist"),
                  [this](QWidget* host) -> QWidget* {
                    return new HomePage(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                        new PanePlaceholder(), QString("g1"), std::nullopt, host);
                  },
                  {QSize(w, 600)},
                  [] { QApplication::processEvents(); }};
    expectShots(saveShots(spec));
  }
}
