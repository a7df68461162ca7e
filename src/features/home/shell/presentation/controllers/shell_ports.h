#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

// What the signed-in frame's logic asks of the rest of the client besides
// REST calls: the desktop, the voice session, sign-out and the features that
// react to app-wide events. Every member may be left empty; an empty member
// is skipped (or reads as its neutral value).
struct ShellPorts {
  // Desktop.
  std::function<void(int count)> setTaskbarBadge;
  std::function<void(const QString& title, const QString& body)> showDesktopNotice;  // and its sound
  std::function<void(const QString& url)> playSoundboard;
  std::function<void()> checkForUpdate;
  std::function<QCoro::Task<QString>()> detectGame;
  // The main window is shown and active (not hidden in the tray, not behind
  // another window).
  std::function<bool()> windowActive;
  // The conversation key the chat page shows, if any.
  std::function<std::optional<QString>()> openChatKey;

  // Voice session.
  std::function<QString()> voiceChannelId;
  // In a match, meeting or call room: never left because of a guild reload.
  std::function<bool()> voiceInSpecialRoom;
  std::function<bool()> voiceInMatch;
  std::function<void()> leaveVoice;

  // Session and neighbouring features.
  std::function<void()> signOut;
  std::function<void()> refreshFriends;
  std::function<void()> refreshParty;
  std::function<void(const QJsonObject& payload, const QString& username)> partyUpdate;
  std::function<void()> clearParty;
  std::function<void()> claimReferral;
  std::function<void(const QJsonObject& payload)> storeDuelEvent;
  // Picks a game and opens a guest game over `context`; the hub and the
  // "more" menu offer it. Empty until the game platform provides it: the
  // entries are then shown and do nothing.
  std::function<void(QWidget* context)> startGuestGame;
  // The meetings menu (start now, my meetings) over `context`; the rail's
  // meetings button shows while it is set.
  std::function<void(QWidget* context)> showMeetingMenu;
  // Whether the signed-in user has at least one accepted friend; the
  // onboarding checklist ticks its friend step by it. Empty until the friends
  // feature provides it, which reads as no friends.
  std::function<bool()> hasFriends;
  // Whether the page of a location is built. The frame offers no entry to a
  // page that is still a stand-in; empty reads as built.
  std::function<bool(const QString& location)> pageBuilt;
};

// An entry to `location` is offered (its page is built).
inline bool routeOffered(const ShellPorts& ports, const QString& location) {
  return !ports.pageBuilt || ports.pageBuilt(location);
}

}  // namespace tavrune
