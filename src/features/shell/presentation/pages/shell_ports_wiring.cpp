#include "features/shell/presentation/pages/shell_ports_wiring.h"

#include "core/overlay/game_activity.h"
#include "core/platform/native_channel_shell.h"
#include "core/session/session_notifier.h"
#include "core/update/update_checker.h"
#include "core/voice_session/voice_session.h"
#include "features/shell/shell_providers.h"
#include "shared/desktop/desktop_shell.h"

#include <QWidget>

namespace tavrune {

void installAppShellPorts() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ShellPorts& p = appShellPorts();
  p.setTaskbarBadge = [](int count) { setTaskbarBadge(count); };
  p.showDesktopNotice = [](const QString& title, const QString& body) {
    DesktopShell::instance().desktopNotify(title, body);
  };
  p.checkForUpdate = [] { UpdateChecker::instance().check(); };
  p.detectGame = [] { return GameActivity::detect(); };
  p.windowActive = [] {
    QWidget* window = DesktopShell::instance().window();
    return window && window->isVisible() && !window->isMinimized() && window->isActiveWindow();
  };
  p.voiceChannelId = [] { return VoiceSession::instance().channelId(); };
  p.leaveVoice = [] { VoiceSession::instance().leave(); };
  p.signOut = [] { session().signOut(); };
  QObject::connect(&session(), &SessionNotifier::changed, [] {
    if (!session().signedIn()) releaseHomeShell();
  });
}

}  // namespace tavrune
