#pragma once

#include "app/app_window.h"
#include "demo_data.h"
#include "support/fake_service.h"
#include "support/user_click.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace tavrune::journeys {

// The client as main() starts it, against the demo stand-in service in this
// process on a free loopback port. The home, config and cache folders are a
// private temporary folder and the session bus points nowhere, so neither the
// preferences nor the credential store reach the user's; the client keeps its
// secrets in memory as it does on any machine without a keychain.
//
// The client is process-wide, as in the real program: one start per process.
// A second journey in the same process, and a journey that restarts the
// client, run the test again in a new process (rerunInNewProcess()).
class AnotherClient;

class JourneyClient {
 public:
  // How long a journey waits for what it expects: the suite runs one job per
  // core beside other work, and a step that takes a second alone can take
  // several there. A wait ends as soon as its condition holds.
  static constexpr int kWaitMs = 15000;

  JourneyClient();
  ~JourneyClient();
  JourneyClient(const JourneyClient&) = delete;
  JourneyClient& operator=(const JourneyClient&) = delete;

  testing::FakeService& service() { return *service_; }
  const devservice::DemoAccount& account() const { return account_; }

  // What the machine has seen of the client before this start.
  enum class Install {
    // Run before: the first-run latency intro was shown once already.
    Used,
    // Nothing stored at all.
    Fresh,
  };
  // Starts the client; once per process. A restarted() process starts on
  // what the first one left, whatever `install` says.
  void start(Install install = Install::Used);
  // Writes the preferences out, as quitting does, and takes the window away.
  void stop();
  // Whether a client was started in this process already.
  static bool startedInThisProcess();
  // Runs the current test again in a new process, its output passed on, and
  // waits for it; the exit code (non-zero when it failed or did not run).
  // With `sameHome` the new process starts on this one's home folder, as the
  // program started again on the same machine; it sees restarted().
  // `extraArguments` go on its command line as they would on the program's.
  int rerunInNewProcess(bool sameHome, const QStringList& extraArguments = {}) const;
  // This process is the second start of rerunInNewProcess(true).
  bool restarted() const { return restarted_; }
  // Another client of the same service, in a process of its own: the test
  // again with a home of its own, whose client talks to this process's
  // stand-in rather than to one of its own (it sees elsewhere()). Started
  // without waiting; the caller keeps this process's loop turning, which
  // answers the other client, until it ends.
  AnotherClient startAnotherClient(const QStringList& extraArguments = {}) const;
  // This process is the other client of startAnotherClient().
  static bool elsewhere();
  // From the login page with `as`'s name and password (the demo account's
  // by default), up to the home frame.
  void signIn(const devservice::DemoAccount& as);
  void signIn() { signIn(account_); }

  // Processes events until `done` holds; false after `timeoutMs`. Widgets a
  // turn has replaced are gone before `done` looks, as they are before the
  // user could see them.
  static bool settle(const std::function<bool()>& done, int timeoutMs = kWaitMs);
  // Lets every request already sent be answered and its reply shown.
  void settleRequests();

  // The visible widget named `name` in any window (dialogs and menus
  // included); null when there is none.
  template <typename T = QWidget>
  static T* find(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (top->objectName() == name) {
        if (auto* self = qobject_cast<T*>(top)) return self;
      }
      for (T* w : top->findChildren<T*>(name)) {
        if (w->isVisible()) return w;
      }
    }
    return nullptr;
  }
  // Waits for `name` to be shown; null when it never is.
  template <typename T = QWidget>
  static T* waitFor(const QString& name, int timeoutMs = kWaitMs) {
    T* found = nullptr;
    settle([&] { return (found = find<T>(name)) != nullptr; }, timeoutMs);
    return found;
  }

  // Runs `act` on the widget named `name` once it is shown, from the event
  // loop: for menus whose exec() holds the click that opened them.
  static void whenShown(const QString& name, std::function<void(QWidget*)> act, int timeoutMs = kWaitMs);
  // Clicks the item of `menu` whose data or text is `item`; false without one.
  static bool chooseMenuItem(QWidget* menu, const QString& item);

  // Moves the pointer over `at` of `widget`, through its window as the
  // platform delivers it (hover and tracking see it).
  static void pointAt(QWidget* widget, QPoint at);

  // Clicks `widget` (or `part` of it) as the user does, through its window
  // at the middle of what shows of it (support/user_click.h): the journey
  // fails when the control is disabled, covered, or a child of it swallows
  // the click.
  static void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, std::optional<QRect> part = {});
  // Holds the left button down on `widget` for `holdMs`, as for a menu.
  static void longPress(QWidget* widget, qint64 holdMs);
  // Any press, as pressAsUser() makes it.
  static void press(QWidget* widget, const testing::UserPress& how);
  // Waits for a shown and enabled widget named `name`, as a user waits for a
  // busy control, and clicks it. By name, since a page may build the control
  // anew when its work ends.
  static void clickOn(const QString& name, Qt::MouseButton button = Qt::LeftButton, int timeoutMs = kWaitMs);
  // Focuses `field` and types `text` into it as keys.
  static void type(QWidget* field, const QString& text);
  // Opens the voice room's activities and waits for the game picker, past the
  // latency note the first game on the machine brings.
  static bool openGamePicker();

  // With $TAVRUNE_SHOTS_DIR set, saves the client's window as
  // <name>_<dark|light>.png there, for looking at; the light theme when
  // $TAVRUNE_SHOTS_THEME is "light" at the start.
  void shot(const QString& name) const;

  // Requests the service received to `method path` since the start.
  int received(const QString& method, const QString& path) const { return service_->count(method, path); }
  // Waits for the service to have received `count` requests to `method path`.
  bool settleReceived(const QString& method, const QString& path, int count = 1, int timeoutMs = kWaitMs);

 private:
  QTemporaryDir ownHome_;
  QString home_;
  bool restarted_ = false;
  std::unique_ptr<testing::FakeService> service_;
  devservice::DemoAccount account_;
  QPointer<AppWindow> window_;
};

// The other client's process (JourneyClient::startAnotherClient): killed with
// this object unless it has ended by itself.
class AnotherClient {
 public:
  explicit AnotherClient(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}
  AnotherClient(AnotherClient&&) = default;
  ~AnotherClient();
  bool started() const { return process_ != nullptr; }
  bool ended() const;
  // Ended by itself with a pass of its own side of the test.
  bool passed() const;

 private:
  std::unique_ptr<QProcess> process_;
};

}  // namespace tavrune::journeys
