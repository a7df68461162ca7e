#include "journey_client.h"

#include "app/app_window.h"
#include "app/client_start.h"
#include "core/app_kernel/json_file_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "support/client_replies.h"
#include "support/user_click.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollArea>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// The home folder a restarted run goes on with.
constexpr const char* kJourneyHomeVariable = "TAVRUNE_JOURNEY_HOME";
// The stand-in another client process talks to.
constexpr const char* kJourneyServiceVariable = "TAVRUNE_JOURNEY_SERVICE";

bool lightShots() { return qEnvironmentVariable("TAVRUNE_SHOTS_THEME") == QLatin1String("light"); }

bool& clientStarted() {
  static bool started = false;
  return started;
}

}  // namespace

JourneyClient::JourneyClient() : service_(std::make_unique<testing::FakeService>()) {
  restarted_ = qEnvironmentVariableIsSet(kJourneyHomeVariable);
  home_ = restarted_ ? qEnvironmentVariable(kJourneyHomeVariable) : ownHome_.path();
  const QString root = home_;
  for (const char* sub : {"config", "data", "cache", "state", "runtime"}) QDir(root).mkpath(QLatin1String(sub));
  QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", root.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
  qputenv("XDG_STATE_HOME", (root + QStringLiteral("/state")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
  // No keychain answers on a bus that is not there.
  qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + QStringLiteral("/runtime/no-bus")).toLocal8Bit());
  devservice::installDemoData(*service_, account_);
}

JourneyClient::~JourneyClient() { stop(); }

bool JourneyClient::startedInThisProcess() { return clientStarted(); }

int JourneyClient::rerunInNewProcess(bool sameHome, const QStringList& extraArguments) const {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return -1;
  QStringList arguments{QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                    QLatin1String(test->name())),
                        QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_brief=1")};
  arguments << extraArguments;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QLatin1String(kJourneyHomeVariable));
  if (sameHome) env.insert(QLatin1String(kJourneyHomeVariable), home_);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForStarted() || !child.waitForFinished(120000)) return -1;
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

AnotherClient JourneyClient::startAnotherClient(const QStringList& extraArguments) const {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return AnotherClient(nullptr);
  QStringList arguments{QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                    QLatin1String(test->name())),
                        QStringLiteral("--gtest_brief=1")};
  arguments << extraArguments;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QLatin1String(kJourneyHomeVariable));
  env.insert(QLatin1String(kJourneyServiceVariable), service_->baseUrl());
  auto other = std::make_unique<QProcess>();
  other->setProcessEnvironment(env);
  other->setProcessChannelMode(QProcess::ForwardedChannels);
  other->start(QCoreApplication::applicationFilePath(), arguments);
  if (!other->waitForStarted()) return AnotherClient(nullptr);
  return AnotherClient(std::move(other));
}

AnotherClient::~AnotherClient() {
  if (!process_ || ended()) return;
  process_->kill();
  process_->waitForFinished();
}

bool AnotherClient::ended() const { return !process_ || process_->state() == QProcess::NotRunning; }

bool AnotherClient::passed() const {
  return process_ && ended() && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
}

bool JourneyClient::openGamePicker() {
  clickOn(QStringLiteral("voiceActivities"));
  return settle([] {
    if (QWidget* got = find(QStringLiteral("pingGotIt")); got && got->isVisible()) click(got);
    QWidget* picker = find(QStringLiteral("gamePicker"));
    return picker && picker->isVisible();
  });
}

bool JourneyClient::elsewhere() { return qEnvironmentVariableIsSet(kJourneyServiceVariable); }

void JourneyClient::start(Install install) {
  ASSERT_FALSE(clientStarted()) << "one client per process";
  clientStarted() = true;
  // The names main() gives the process, which place its preferences.
  QCoreApplication::setApplicationName(QStringLiteral("Tavrune"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tavrune"));
  if (install == Install::Used && !restarted_) {
    std::unique_ptr<JsonFilePreferencesStore> prefs =
        JsonFilePreferencesStore::open(JsonFilePreferencesStore::defaultPath());
    ASSERT_TRUE(prefs);
    prefs->setBool(QStringLiteral("seen_ping_intro"), true);
  }
  if (!restarted_ && lightShots()) {
    std::unique_ptr<JsonFilePreferencesStore> prefs =
        JsonFilePreferencesStore::open(JsonFilePreferencesStore::defaultPath());
    ASSERT_TRUE(prefs);
    prefs->setBool(QStringLiteral("darkTheme"), false);
  }
  const QString base = elsewhere() ? qEnvironmentVariable(kJourneyServiceVariable) : service_->baseUrl();
  const QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--api-base"), base,
                              QStringLiteral("--files-base"), base, QStringLiteral("--web-base"), base};
  window_ = startClient(arguments, [](const char*) { return QString(); });
  ASSERT_TRUE(settle([this] { return window_ && window_->root() && window_->isVisible(); }))
      << "the root view never reached the window; the log:\n"
      << AppLogger::instance().formattedLines().join(QLatin1Char('\n')).toStdString();
}

void JourneyClient::stop() {
  if (!window_) return;
  // What quitting writes; no close event, which without a tray would end
  // the test process as it ends the program.
  Prefs::flush();
  delete window_;
  QCoreApplication::processEvents();
}

void JourneyClient::shot(const QString& name) const {
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  if (dir.isEmpty() || !window_) return;
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  const QString file = QStringLiteral("%1/%2_%3.png").arg(dir, name, lightShots() ? QStringLiteral("light") : QStringLiteral("dark"));
  EXPECT_TRUE(window_->grab().save(file, "PNG")) << file.toStdString();
}

void JourneyClient::signIn(const devservice::DemoAccount& as) {
  auto* name = waitFor<QLineEdit>(QStringLiteral("usernameField"));
  ASSERT_NE(name, nullptr) << "no login page";
  auto* password = find<QLineEdit>(QStringLiteral("passwordField"));
  ASSERT_NE(password, nullptr);
  type(name, as.username);
  type(password, as.password);
  QTest::keyClick(password, Qt::Key_Return);
  // The other client's requests reach the other process's stand-in.
  if (!elsewhere()) {
    ASSERT_TRUE(settleReceived(QStringLiteral("POST"), QStringLiteral("/login")));
  }
  ASSERT_NE(waitFor(QStringLiteral("home_frame")), nullptr) << "sign-in did not reach the home frame";
  settleRequests();
}

bool JourneyClient::settle(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // A view rebuilt in this turn leaves its old widgets to a deferred
    // delete, still visible and found by name until the next turn.
    testing::settlePosted();
    if (done()) {
      testing::settlePosted();
      if (done()) return true;
    }
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
}

void JourneyClient::settleRequests() {
  // The app's shared client first: whatever it has sent is answered and
  // handled, however long a busy machine makes that take.
  if (hasAppContainer()) testing::spinUntilAnswered(*appContainer().read(dioProvider));
  // Then settled when a few turns of the loop in a row bring no new request
  // (the gateway's events and the other clients').
  qsizetype seen = -1;
  int quiet = 0;
  QElapsedTimer timer;
  timer.start();
  while (quiet < 5 && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    const qsizetype now = service_->requests().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  // What the last replies rebuilt is in place for the next look.
  testing::settlePosted();
}

bool JourneyClient::settleReceived(const QString& method, const QString& path, int count, int timeoutMs) {
  const bool reached = settle([&] { return service_->count(method, path) >= count; }, timeoutMs);
  // The reply reaches the view a turn or two later.
  if (reached) settleRequests();
  return reached;
}

void JourneyClient::whenShown(const QString& name, std::function<void(QWidget*)> act, int timeoutMs) {
  auto* poll = new QTimer(qApp);
  auto* waited = new QElapsedTimer;
  waited->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, name, act = std::move(act), timeoutMs] {
    QWidget* shown = find(name);
    if (!shown && waited->elapsed() < timeoutMs) return;
    poll->stop();
    poll->deleteLater();
    delete waited;
    if (shown) act(shown);
  });
  poll->start(5);
}

bool JourneyClient::chooseMenuItem(QWidget* widget, const QString& item) {
  auto* menu = qobject_cast<QMenu*>(widget);
  if (!menu) return false;
  for (QAction* action : menu->actions()) {
    if (action->data().toString() != item && action->text().remove(QLatin1Char('&')) != item) continue;
    testing::UserPress press;
    press.part = menu->actionGeometry(action);
    EXPECT_TRUE(testing::pressAsUser(menu, press));
    return true;
  }
  return false;
}

void JourneyClient::pointAt(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  QWidget* top = widget->window();
  ASSERT_NE(top->windowHandle(), nullptr);
  QTest::mouseMove(top->windowHandle(), widget->mapTo(top, at));
  QCoreApplication::processEvents();
}

void JourneyClient::press(QWidget* widget, const testing::UserPress& how) {
  ASSERT_NE(widget, nullptr);
  QPointer<QWidget> target(widget);
  // A page may build the control anew while the user waits: the same
  // control is the one of the same name.
  const QString name = widget->objectName();
  // As a user waits for the control to hold still where it can be reached:
  // a sheet sliding in, a page laying itself out; a control below the end
  // of a list is scrolled to.
  // The page may also change as the pointer comes (a reply handled in that
  // turn): then nothing was pressed, and the user looks again.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QRect last;
    QElapsedTimer still;
    still.start();
    settle([&] {
      if (!target && !name.isEmpty()) target = find(name);
      if (!target) return false;
      const std::string blocker = testing::pressBlocker(target, how);
      if (blocker.find("out of view") != std::string::npos) {
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
          if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(target, 0, 0);
        }
      }
      const QRect now(target->mapTo(target->window(), QPoint()), target->size());
      if (now != last) {
        last = now;
        still.restart();
      }
      return blocker.empty() && still.elapsed() >= 60;
    });
    ASSERT_TRUE(target) << "the control went away before it could be pressed";
    bool pressed = false;
    const ::testing::AssertionResult result = testing::pressAsUser(target, how, &pressed);
    if (result || pressed || waited.elapsed() > kWaitMs) {
      ASSERT_TRUE(result);
      return;
    }
  }
}

void JourneyClient::click(QWidget* widget, Qt::MouseButton button, std::optional<QRect> part) {
  testing::UserPress how;
  how.button = button;
  how.part = part;
  press(widget, how);
}

void JourneyClient::longPress(QWidget* widget, qint64 holdMs) {
  testing::UserPress how;
  how.holdMs = holdMs;
  press(widget, how);
}

void JourneyClient::clickOn(const QString& name, Qt::MouseButton button, int timeoutMs) {
  QWidget* shown = nullptr;
  settle([&] { return (shown = find(name)) != nullptr && shown->isEnabled(); }, timeoutMs);
  ASSERT_NE(shown, nullptr) << name.toStdString() << " is not shown";
  click(shown, button);
}

void JourneyClient::type(QWidget* field, const QString& text) {
  ASSERT_NE(field, nullptr);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field, text);
}

}  // namespace tavrune::journeys
