/*
 * Runs bootstrap() with recording services and checks the order of its steps, the hooks it
 * installs and how it carries on after a failure. The services append their names to one shared
 * list, steps, which the tests compare whole or by position. Steps that start-up must not wait for
 * park on a gate that stays shut until TearDown, so a wrongly awaited one would keep bootstrap()
 * from finishing. Settings, hooks and the container belong to the whole process, so they are reset
 * before and after each test. A test that replaces a service does so before run().
 */
#include "app/bootstrap.h"
#include "app/error_hooks.h"
#include "app/launch_url_argument.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/json_file_preferences_store.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/platform/credential_store_memory.h"
#include "support/native_channel_fake.h"
#include "core/platform/native_channel_ptt.h"
#include "core/realtime/gateway_client.h"
#include "core/router/pending_codes.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/session/session_notifier.h"
#include "features/community/guilds/guilds_providers.h"
#include "shared/desktop/desktop_quit.h"
#include "support/test_async.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrune;
using tavrune::testing::await;

namespace {

// Keeps not-awaited steps running until the test opens it.
class Gate : public QObject {
  Q_OBJECT
 public:
  bool isOpen = false;
  void open() {
    // Set before the signal, so a coroutine resumed by it that waits again passes straight
    // through.
    isOpen = true;
    Q_EMIT opened();
  }
 Q_SIGNALS:
  void opened();
};

QCoro::Task<> waitFor(Gate* gate) {
  // The signal is not remembered: a waiter that comes after open() would wait for ever without the
  // flag.
  if (!gate->isOpen) co_await qCoro(gate, &Gate::opened);
}

// Compares the level exactly but only the start of the message, so a test can leave out the
// details at its end.
bool logged(LogLevel level, const QString& prefix) {
  for (const auto& e : AppLogger::instance().lines()) {
    if (e.level == level && e.message.startsWith(prefix)) return true;
  }
  return false;
}

// A second bootstrap() throws once the container is set, so without the first reset here only one
// test per process could start up. The log is cleared last, so that nothing the other resets may
// write to it remains.
void resetProcessState() {
  resetAppContainerForTests();
  DesktopQuit::resetForTesting();
  ErrorHooks::resetForTesting();
  Prefs::resetForTesting();
  SessionNotifier::resetHooksForTesting();
  tokenRefreshHook() = nullptr;
  AppSettings::resetForTesting();
  SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
  resetNativePttForTesting();
  guildsAnalyticsHook() = nullptr;
  LaunchUrl::set(QUrl());
  PendingInvite::resetForTesting();
  PendingReferral::resetForTesting();
  AppLogger::instance().clear();
}

class BootstrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessState();
    // Native calls go into the same list as the start-up steps, so that their order relative to
    // each other can be checked.
    fakes.setOnCall([this](const FakeNativeChannel::Call& c) { steps << QStringLiteral("native ") + c.method; });
    prefs = std::make_shared<MemoryPreferencesStore>();
    s = recordingServices();
  }
  // The parked steps hold a pointer to the gate, a member of this fixture. They are released and
  // the event loop is run while it still exists, and only then is the shared state reset.
  void TearDown() override {
    gate.open();
    QCoreApplication::processEvents();
    resetProcessState();
  }

  StartupServices recordingServices() {
    StartupServices r;
    auto step = [this](const char* name) { steps << QString::fromLatin1(name); };
    // The returned lambda is a plain function that hands on the task of waitFor. The name is
    // therefore recorded at the call, even though the step has not finished, and the waiting
    // coroutine holds only the gate pointer, none of the lambda's captures.
    auto async = [this, step](const char* name) {
      return [this, step, name]() -> QCoro::Task<> {
        step(name);
        return waitFor(&gate);
      };
    };
    r.initDesktopShell = [this, step]() -> QCoro::Task<> {
      step("initDesktopShell");
      // One hook is enough to make this true, whereas prefsSawHooks below needs all three: the
      // shell must find none, the settings every one.
      shellSawHooks = static_cast<bool>(DesktopQuit::onBeforeExit) || ErrorHooks::installed();
      co_return;
    };
    r.prefsInit = [this, step]() -> QCoro::Task<> {
      step("prefsInit");
      prefsSawHooks = DesktopQuit::onBeforeExit && DesktopQuit::onBeforeUpdateQuit && ErrorHooks::installed();
      // Thrown before Prefs::init, so the test's store is not installed and start-up has to go on
      // without it.
      if (prefsError) throw std::runtime_error("disk on fire");
      co_await Prefs::init(prefs);
    };
    r.prefsStore = [step] {
      step("prefsStore");
      return Prefs::store();
    };
    r.syncSessionProviders = [this](const std::optional<QString>& user, const std::optional<QString>& token) {
      // A missing value is written as a dash, so "sync - -" stands for neither user nor token.
      steps << QStringLiteral("sync %1 %2").arg(user.value_or("-"), token.value_or("-"));
    };
    r.stopGateway = [step] { step("stopGateway"); };
    r.endLiveSession = [step] { step("endLiveSession"); };
    r.applyRefreshedToken = [this](const QString& t) { steps << QStringLiteral("refresh ") + t; };
    r.crashInit = [this, step]() -> QCoro::Task<> {
      step("crashInit");
      // Looked at from crashInit because it is the first step after the settings, and it runs even
      // when loading them failed.
      crashSawPrefsHooks = Prefs::sessionSyncHook && Prefs::stopGatewayHook && SessionNotifier::onEndLiveSession &&
                           tokenRefreshHook();
      return waitFor(&gate);
    };
    r.crashReport = [this](QString error, std::optional<QString>, QString source) -> QCoro::Task<> {
      reports << source + QStringLiteral(": ") + error;
      co_return;
    };
    r.crashMarkCleanShutdown = [step]() -> QCoro::Task<> {
      step("markCleanShutdown");
      co_return;
    };
    r.versionCheck = async("versionCheck");
    r.initAutoUpdater = async("initAutoUpdater");
    r.soundWarmUp = async("soundWarmUp");
    // The bool is formatted as a number, so a press is recorded as "ptt 1".
    r.voiceOnNativePtt = [this](bool down) { steps << QStringLiteral("ptt %1").arg(down); };
    r.voiceLeaveForQuit = [step]() -> QCoro::Task<> {
      step("leaveForQuit");
      co_return;
    };
    r.voiceAutoRejoin = [step]() -> QCoro::Task<> {
      step("autoRejoin");
      co_return;
    };
    r.keybindsInitNative = [this, step] {
      step("keybindsInitNative");
      pttListening = fakes.ptt().hasIncomingHandler();
    };
    r.overlayStart = [step] { step("overlayStart"); };
    r.pointerStart = [step] { step("pointerStart"); };
    r.installKeyActivityHandler = [step] { step("keyHandler"); };
    r.analyticsInit = [this, step](StartupServices::TokenGetter getter) -> QCoro::Task<> {
      step("analyticsInit");
      // Kept so that a test can call it after start-up and see whether it follows later changes of
      // the token.
      tokenGetter = std::move(getter);
      analyticsSawContainer = hasAppContainer();
      return waitFor(&gate);
    };
    r.logLogoutAndFlush = [step] { step("logout"); };
    r.logAnalyticsEvent = [this](const QString& name) { steps << QStringLiteral("analytics ") + name; };
    r.gateway = &gateway;
    r.sessionRestore = async("sessionRestore");
    r.showRoot = [this, step](std::shared_ptr<ProviderContainer> c) {
      step("showRoot");
      shown = c;
    };
    return r;
  }

  // Returns when bootstrap() itself has finished, which may leave the parked steps still waiting.
  void run() { await(bootstrap(s)); }

  FakeNativeChannels fakes;
  std::shared_ptr<MemoryPreferencesStore> prefs;
  GatewayClient gateway;
  Gate gate;
  StartupServices s;
  QStringList steps;
  QStringList reports;
  bool prefsError = false;
  // Starts as true, unlike the flags after it: the expected value is false, so a shell step that
  // did not run fails the check too.
  bool shellSawHooks = true;
  bool prefsSawHooks = false;
  bool crashSawPrefsHooks = false;
  bool pttListening = false;
  bool analyticsSawContainer = false;
  StartupServices::TokenGetter tokenGetter;
  std::shared_ptr<ProviderContainer> shown;
};

}  // namespace

TEST_F(BootstrapTest, RunsTheStepsInOrderWithoutWaitingForTheBackgroundOnes) {
  run();  // every not-awaited step is still waiting on the gate here
  // The comparison is exact, so it also shows that with nothing stored there is no session sync
  // and no native call.
  EXPECT_EQ(steps, (QStringList{"initDesktopShell", "prefsInit", "prefsStore", "crashInit", "versionCheck",
                                "initAutoUpdater", "soundWarmUp", "keybindsInitNative", "overlayStart",
                                "pointerStart", "keyHandler", "analyticsInit", "sessionRestore", "showRoot"}));
  EXPECT_FALSE(shellSawHooks) << "the shell comes before the quit and error hooks";
  EXPECT_TRUE(prefsSawHooks) << "quit and error hooks are in place before the settings load";
  EXPECT_TRUE(crashSawPrefsHooks) << "the four hooks are set once the settings loaded";
  EXPECT_TRUE(pttListening) << "push-to-talk listens before the hotkey dispatcher starts";
  EXPECT_TRUE(analyticsSawContainer);
  ASSERT_TRUE(hasAppContainer());
  // Compares addresses: the root view must get the very container the rest of the application
  // reads, not a second one.
  EXPECT_EQ(shown.get(), &appContainer());
}

TEST_F(BootstrapTest, TheHooksReachTheirTargets) {
  run();
  steps.clear();
  Prefs::sessionSyncHook(QStringLiteral("ada"), QStringLiteral(""));
  Prefs::stopGatewayHook();
  SessionNotifier::onEndLiveSession();
  tokenRefreshHook()(QStringLiteral("t2"));
  SessionNotifier::onLogoutAnalytics();
  guildsAnalyticsHook()(QStringLiteral("server_join"));
  fakes.ptt().callIn(QStringLiteral("down"));
  EXPECT_EQ(steps, (QStringList{"sync ada -", "stopGateway", "endLiveSession", "refresh t2", "logout",
                                "analytics server_join", "ptt 1"}));

  steps.clear();
  await(DesktopQuit::onBeforeExit());
  await(DesktopQuit::onBeforeUpdateQuit());
  // One list covers both ways out: each writes its mark, and voice is left once, between the two
  // marks.
  EXPECT_EQ(steps, (QStringList{"markCleanShutdown", "leaveForQuit", "markCleanShutdown"}));
}

TEST_F(BootstrapTest, TheUpdateQuitWritesTheOpenDrafts) {
  run();
  // Typed into a chat page that stays open while the update quits.
  AppSettings::drafts.insert(QStringLiteral("c1"), QStringLiteral("half a thought"));
  await(DesktopQuit::onBeforeUpdateQuit());
  // Read from the store itself and not from AppSettings, where the draft would be found even if
  // the hook had written nothing.
  const std::optional<QStringList> stored = prefs->getStringList(QStringLiteral("drafts"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->join(QLatin1Char('\n')).contains(QLatin1String("half a thought"))) << stored->join(' ').toStdString();
  AppSettings::drafts.clear();
}

TEST_F(BootstrapTest, ASettingsFailureIsLoggedAndStartUpGoesOnWithTheHooksSet) {
  prefsError = true;
  // A token is present, so the missing sync checked below cannot be put down to an empty token
  // store.
  SecureTokenStore::setCurrentToken(QStringLiteral("tok"));
  run();
  EXPECT_TRUE(logged(LogLevel::Warning, QStringLiteral("Prefs.init failed, continuing with defaults: disk on fire")));
  EXPECT_TRUE(crashSawPrefsHooks) << "the four hooks are set before the background steps start";
  ASSERT_TRUE(Prefs::sessionSyncHook);
  ASSERT_TRUE(Prefs::stopGatewayHook);
  ASSERT_TRUE(SessionNotifier::onEndLiveSession);
  ASSERT_TRUE(tokenRefreshHook());
  EXPECT_FALSE(steps.contains(QStringLiteral("prefsStore")));
  EXPECT_EQ(steps.last(), QStringLiteral("showRoot"));
  for (const QString& st : steps) EXPECT_FALSE(st.startsWith(QStringLiteral("sync"))) << "no store, no session";

  // A sign-out without a store still empties the session providers and stops
  // the gateway.
  steps.clear();
  // This one call accounts for the first two entries expected below: the gateway stops first, then
  // the providers are emptied. The other two entries come from the hooks called directly.
  Prefs::clearCurrent();
  SessionNotifier::onEndLiveSession();
  tokenRefreshHook()(QStringLiteral("t3"));
  EXPECT_EQ(steps, (QStringList{"stopGateway", "sync - -", "endLiveSession", "refresh t3"}));
}

TEST_F(BootstrapTest, AStoredBindingReachesTheNativeSideBeforeTheDispatcher) {
  // The recorded step is passed in by value before the assignment replaces it, so the new step can
  // run it first and then set a binding. By the time the settings step ends, the binding is there
  // as if it had been loaded.
  s.prefsInit = [](auto inner) {
    return [inner]() -> QCoro::Task<> {
      co_await inner();
      AppSettings::pttKeys = {0x61, 0x200000100LL};
      AppSettings::pttMouse = 8;
    };
  }(s.prefsInit);
  run();
  const qsizetype binding = steps.indexOf(QStringLiteral("native setBinding"));
  // indexOf gives -1 for a missing entry, and -1 would pass the "before the dispatcher" check
  // below, so the test has to stop here if the call was not made.
  ASSERT_GE(binding, 0);
  EXPECT_LT(steps.indexOf(QStringLiteral("soundWarmUp")), binding);
  EXPECT_LT(binding, steps.indexOf(QStringLiteral("keybindsInitNative")));
  EXPECT_EQ(fakes.ptt().callsTo(QStringLiteral("setBinding")).first().argument.toMap().value("mouse").toInt(), 8);
}

TEST_F(BootstrapTest, NoBindingNoNativeCall) {
  run();
  EXPECT_EQ(fakes.ptt().count(QStringLiteral("setBinding")), 0);
}

TEST_F(BootstrapTest, AStoredSessionFillsTheProvidersBeforeAnalyticsAndRestore) {
  // The two halves of a session live apart, the user in the settings and the token in the secure
  // store, and a sync needs both.
  prefs->setString(QStringLiteral("curUser"), QStringLiteral("demo"));
  SecureTokenStore::setCurrentToken(QStringLiteral("demo-token"));
  run();
  const qsizetype sync = steps.indexOf(QStringLiteral("sync demo demo-token"));
  ASSERT_GE(sync, 0);
  EXPECT_LT(steps.indexOf(QStringLiteral("keyHandler")), sync);
  EXPECT_LT(sync, steps.indexOf(QStringLiteral("analyticsInit")));
}

TEST_F(BootstrapTest, AUserWithoutATokenIsNotSynced) {
  prefs->setString(QStringLiteral("curUser"), QStringLiteral("demo"));
  run();
  for (const QString& st : steps) EXPECT_FALSE(st.startsWith(QStringLiteral("sync"))) << st.toStdString();
}

TEST_F(BootstrapTest, AnalyticsReadsTheSessionTokenAtEachCall) {
  run();
  ASSERT_TRUE(tokenGetter);
  EXPECT_EQ(tokenGetter(), std::nullopt);
  appContainer().read(sessionTokenProvider)->set(QStringLiteral("fresh"));
  // The same getter is asked again: one that had copied the token at start-up would still return
  // nothing.
  EXPECT_EQ(tokenGetter(), std::optional<QString>(QStringLiteral("fresh")));
}

TEST_F(BootstrapTest, OnlyTheFirstReadyRejoinsVoice) {
  run();
  // An ordinary event comes first, to show that it neither triggers the rejoin nor uses up the
  // single one allowed.
  Q_EMIT gateway.event(GwEvent{QStringLiteral("MESSAGE_CREATE"), {}, {}, {}});
  EXPECT_FALSE(steps.contains(QStringLiteral("autoRejoin")));
  Q_EMIT gateway.event(GwEvent{QStringLiteral("__ready"), {}, {}, {}});
  Q_EMIT gateway.event(GwEvent{QStringLiteral("__ready"), {}, {}, {}});
  EXPECT_EQ(steps.count(QStringLiteral("autoRejoin")), 1);
}

TEST_F(BootstrapTest, AnErrorEscapingABackgroundStepIsReportedAsUncaught) {
  s.versionCheck = []() -> QCoro::Task<> {
    throw std::runtime_error("version check exploded");
    // Not reached, but it makes the lambda a coroutine, so the exception is held in the task.
    // Without it the throw would leave the call itself, straight into bootstrap().
    co_return;
  };
  run();
  // Runs whatever the failure left queued before the log and the reports are read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(logged(LogLevel::Error, QStringLiteral("Uncaught")));
  EXPECT_TRUE(reports.contains(QStringLiteral("uncaught: version check exploded")));
  EXPECT_EQ(steps.last(), QStringLiteral("showRoot")) << "the failure stops nothing";
}

TEST_F(BootstrapTest, TheLaunchLinkKeepsItsCodesForAfterSignIn) {
  // The first address carries an invite as well, but it is the value of --api-base and must not be
  // taken for the launch link.
  s.launchUrl = launchUrlFromArguments({QStringLiteral("tavrune"), QStringLiteral("--api-base"),
                                        QStringLiteral("http://127.0.0.1:9/?invite=wrong-1"),
                                        QStringLiteral("tavrune://open?invite=abc-12&ref=Friend_1")});
  run();
  // The invite code is kept in upper case, abc-12 becoming ABC-12, while the referral code keeps
  // its own case.
  EXPECT_EQ(PendingInvite::code(), std::optional<QString>(QStringLiteral("ABC-12")));
  EXPECT_EQ(PendingReferral::code(), std::optional<QString>(QStringLiteral("Friend_1")));
}

TEST_F(BootstrapTest, TheContainerIsSetOnlyOnce) {
  run();
  // Caught by hand because the message is checked as well as the type: it has to name what was set
  // twice.
  try {
    await(bootstrap(s));
    FAIL() << "a second start-up must not replace the container";
  } catch (const SetOnceError& e) {
    EXPECT_NE(std::string(e.what()).find("appContainer"), std::string::npos);
  }
}

#include "bootstrap_test.moc"

TEST_F(BootstrapTest, BothWaysOutWriteTheSettingsChangedJustBefore) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  // Uses a real file in place of the memory store, since the test is about what has reached the
  // disk.
  s.prefsInit = [path]() -> QCoro::Task<> { co_await Prefs::init(JsonFilePreferencesStore::open(path)); };
  run();
  const auto onDisk = [&path] {
    QFile f(path);
    // A file that cannot be opened gives empty bytes, so the check fails instead of the helper.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  Prefs::setString(QStringLiteral("presence"), QStringLiteral("dnd"));
  // Called but not yet awaited. A QCoro task starts at once and runs to its first suspension, so
  // the file is read at the point where the process might already be ending; awaiting first would
  // hide a write that came too late.
  auto quit = DesktopQuit::onBeforeExit();
  EXPECT_TRUE(onDisk().contains("dnd")) << "written before the quit steps run";
  await(std::move(quit));

  Prefs::setString(QStringLiteral("presence"), QStringLiteral("idle"));
  auto update = DesktopQuit::onBeforeUpdateQuit();
  EXPECT_TRUE(onDisk().contains("idle"));
  await(std::move(update));
}

// The clean-shutdown mark is written before the process can end: a quit is
// not taken for a crash at the next start.
TEST_F(BootstrapTest, BothWaysOutWriteTheCleanShutdownMark) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  s.prefsInit = [path]() -> QCoro::Task<> { co_await Prefs::init(JsonFilePreferencesStore::open(path)); };
  s.crashMarkCleanShutdown = []() -> QCoro::Task<> {
    // Does not flush by itself; the test still wants the value on disk as soon as the quit hook
    // has been called.
    Prefs::setBool(QStringLiteral("crash_running"), false);
    co_return;
  };
  run();
  const auto runningOnDisk = [&path] {
    QFile f(path);
    // A null value equals neither true nor false, so an unreadable file fails both comparisons
    // below.
    if (!f.open(QIODevice::ReadOnly)) return QJsonValue();
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("crash_running"));
  };
  for (const bool update : {false, true}) {
    // Puts true on disk in each round and confirms it, so that the false read afterwards can only
    // come from this round's hook and not from the round before.
    Prefs::setBool(QStringLiteral("crash_running"), true);
    Prefs::flush();
    ASSERT_EQ(runningOnDisk(), QJsonValue(true));
    auto quit = update ? DesktopQuit::onBeforeUpdateQuit() : DesktopQuit::onBeforeExit();
    EXPECT_EQ(runningOnDisk(), QJsonValue(false)) << (update ? "the update quit" : "the quit");
    await(std::move(quit));
  }
}
