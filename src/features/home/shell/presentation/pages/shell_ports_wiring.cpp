/*
 * Fills the shared ShellPorts table with small functions that reach the desktop shell, sounds,
 * voice session and feature controllers, so that the frame's logic can call them without depending
 * on them directly. The functions look up their targets when called, not when installed, so a port
 * follows whatever container or window exists at that moment. Ports that need the application
 * container do nothing, or answer false, while there is none. One connection to the session also
 * releases the frame's state when the user is no longer signed in.
 */
#include "features/home/shell/presentation/pages/shell_ports_wiring.h"

#include "core/chat_source/open_chat_key.h"
#include "core/overlay/game_activity.h"
#include "core/platform/native_channel_shell.h"
#include "core/session/session_notifier.h"
#include "core/sound/sound_fx.h"
#include "core/sound/soundboard_fx.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "features/games/duel/domain/duel_events.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/games/guestgame/presentation/guest_game_launch.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"
#include "features/store/referrals/referrals_providers.h"
#include "core/update/update_checker.h"
#include "core/voice_session/voice_session.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "shared/desktop/desktop_shell.h"

#include <QWidget>

namespace tavrune {

void installAppShellPorts() {
  // Guards against a second run, which would connect the session handler below twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  ShellPorts& p = appShellPorts();
  p.setTaskbarBadge = [](int count) { setTaskbarBadge(count); };
  // A notice is shown and heard: the notification sound belongs to this port, so callers need not
  // play it themselves.
  p.showDesktopNotice = [](const QString& title, const QString& body) {
    DesktopShell::instance().desktopNotify(title, body);
    SoundFx::instance().notify();
  };
  p.playSoundboard = [](const QString& url) { SoundboardFx::instance().play(url); };
  p.checkForUpdate = [] { UpdateChecker::instance().check(); };
  p.detectGame = [] { return GameActivity::detect(); };
  p.windowActive = [] {
    // Null while there is no window, which counts as inactive.
    QWidget* window = DesktopShell::instance().window();
    return window && window->isVisible() && !window->isMinimized() && window->isActiveWindow();
  };
  // The chat page publishes the conversation it shows; the frame sends no
  // desktop notice for it.
  p.openChatKey = [] { return openChatKey(); };
  p.voiceChannelId = [] { return VoiceSession::instance().channelId(); };
  p.leaveVoice = [] { VoiceSession::instance().leave(); };
  // Calls and meetings join their rooms as meetings: no guild lists them, so
  // a guild reload must not take the user out of them.
  p.voiceInSpecialRoom = [] { return VoiceSession::instance().inMatch() || VoiceSession::instance().inMeeting(); };
  // Narrower than the port above, which is also true in a meeting.
  p.voiceInMatch = [] { return VoiceSession::instance().inMatch(); };
  p.signOut = [] { session().signOut(); };
  p.refreshFriends = [] {
    // Without a container there is no controller to read, so the request is dropped rather than
    // queued.
    if (hasAppContainer()) appContainer().read(friendsControllerProvider)->refresh();
  };
  p.hasFriends = [] {
    if (!hasAppContainer()) return false;
    const std::optional<FriendsOverview>& overview = appContainer().read(friendsControllerProvider)->overview();
    // An overview that has not arrived yet also gives false, so false does not prove that the user
    // has no friends.
    return overview && !overview->friends.isEmpty();
  };
  // Each duel event once, to the duel bar that follows the stream.
  p.storeDuelEvent = [](const QJsonObject& d) { lastDuelEvent().publish(d); };
  p.refreshParty = [] {
    if (!hasAppContainer()) return;
    // The coroutine starts at the call and runs on after the task handle is dropped. The port
    // returns at its first suspension, so a caller cannot take the party as reloaded when the call
    // comes back.
    QCoro::Task<> reload = appContainer().read(partyControllerProvider)->refresh();
    Q_UNUSED(reload)
  };
  p.partyUpdate = [](const QJsonObject& payload, const QString& username) {
    if (hasAppContainer()) appContainer().read(partyControllerProvider)->onUpdate(payload, username);
  };
  p.clearParty = [] {
    if (hasAppContainer()) appContainer().read(partyControllerProvider)->clear();
  };
  p.startGuestGame = [](QWidget* context) {
    if (!hasAppContainer()) return;
    // Started and left to run like the party reload; the caller learns nothing of the outcome.
    QCoro::Task<> started = startGuestGame(context, appContainer().read(dioProvider));
    Q_UNUSED(started)
  };
  // The launch link's referral code, once signed in; not awaited.
  p.claimReferral = [] {
    if (!hasAppContainer()) return;
    QCoro::Task<> claimed = appContainer().read(referralsControllerProvider)->claimPending();
    Q_UNUSED(claimed)
  };
  // The session reports other changes through the same signal, so the state is tested first and a
  // change while signed in leaves the frame alone. No receiver object is given, so the connection
  // lasts as long as the session object.
  QObject::connect(&session(), &SessionNotifier::changed, [] {
    if (!session().signedIn()) releaseHomeShell();
  });
}

}  // namespace tavrune
