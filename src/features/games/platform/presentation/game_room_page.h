#pragma once

#include "features/games/platform/presentation/game_room_lobby.h"
#include "shared/game_ui/game_watch_chips.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavrune {

class GameRoomController;
class VoiceSession;

// What tells one card, drawing or word game's page from another's in the
// shared frame: its row of the games' table.
struct GameRoomLook {
  enum class Pill {
    Turn,   // in "play": the turn text and seconds, or the waiting text
    Clock,  // in `clockPhases` with a deadline: a timer and the seconds
  };
  QString titleKey;        // "game_eights"
  QString icon;            // icon font glyph, in the accent colour
  QColor accent;
  QString lobbyPromptKey;  // small line under the lobby title
  QString rangeText;       // "2-4", shown only
  int minPlayers = 2;      // joined names the start needs
  QString needKey;         // the hint while the user cannot start
  bool darkOnAccent = false;  // dark text on accent-filled buttons
  Pill pill = Pill::Turn;
  QString turnKey;         // Turn: "game_your_turn"
  QString waitKey;         // Turn: "e8_wait_turn"
  QStringList clockPhases;  // Clock: where the timer shows
  bool clockMinutes = false;  // Clock: 2:05 rather than 125s
  // Three stops of the radial felt under the body (the card games); none
  // for a plain dark page.
  QList<QColor> felt;

  // What every game's lobby names: title, icon, accent, the line under the
  // title, the players it takes and the hint while the start waits for more.
  static GameRoomLook of(QString titleKey, QString icon, QColor accent, QString lobbyPromptKey, QString rangeText,
                         int minPlayers, QString needKey);
  // The pill counts down in these phases.
  GameRoomLook& clockIn(QStringList phases, bool minutes = false);
  // The pill says whose turn it is in "play".
  GameRoomLook& turns(QString turnKey, QString waitKey);
};

// The page every card, drawing and word game shares: a top bar (close, icon
// and title, the status pill, watch chips, new game outside match rooms)
// over a body chosen by phase, or the error view while the controller holds
// an error. The lobby body is the frame's; a game supplies the bodies of its
// other phases and a few lobby extras. A state frame rebuilds the body; a
// clock tick touches only the pill and what the game's onTick() repaints, so
// a press that spans a tick still lands. The page's object name carries its
// dark style in both themes: a game names its children, never the page.
class GameRoomPage : public QWidget {
  Q_OBJECT
 public:
  ~GameRoomPage() override;

  const QString& channel() const { return channel_; }
  QString gameKey() const;
  GameRoomController& controller() const { return *controller_; }

 protected:
  GameRoomPage(GameRoomLook look, VoiceSession& session, QString channel, QWidget* parent);

  // Called once by the game's page with its controller (a child of the
  // page), before it is shown: connects and starts it.
  void attach(GameRoomController& controller);

  // The body of a phase other than the lobby, or null for the lobby body.
  virtual QWidget* buildPhaseBody(const QString& phase, QWidget* parent) {
    Q_UNUSED(phase)
    Q_UNUSED(parent)
    return nullptr;
  }
  // The title and lobby prompt (okey's 101 variant has its own).
  virtual QString titleKey() const { return look_.titleKey; }
  virtual QString lobbyPromptKey() const { return look_.lobbyPromptKey; }
  // Above the lobby title (okey's art), or null.
  virtual QWidget* lobbyArt(QWidget* parent) {
    Q_UNUSED(parent)
    return nullptr;
  }
  // Under the lobby's buttons and hint, built once per lobby shown (the
  // party games' content-pack bar), or null.
  virtual QWidget* lobbyBar(QWidget* parent) {
    Q_UNUSED(parent)
    return nullptr;
  }
  // A lobby row's icon colour (okey: green once the name has a partner).
  virtual QColor lobbyNameColour(const QString& name) const {
    Q_UNUSED(name)
    return look_.accent;
  }
  // Below the players card while the user is joined (okey's pairs).
  virtual QWidget* lobbyJoinedSection(QWidget* parent) {
    Q_UNUSED(parent)
    return nullptr;
  }
  // What lobbyJoinedSection shows, so an alike frame keeps it; "" builds it
  // for every frame.
  virtual QString lobbyJoinedSectionKey() const { return QString(); }
  // A state frame in the phase the shown body was built for: the game may
  // bring that body up to date in place and say so (a board under the
  // pointer and a field being typed in then survive); false builds it anew.
  virtual bool refreshPhaseBody(const QString& phase) {
    Q_UNUSED(phase)
    return false;
  }
  // Before each rebuild that follows a state frame.
  virtual void onNewState() {}
  // After a rebuilt body has taken the old one's place in the page (where
  // focus can go to one of its fields).
  virtual void onBodyPlaced() {}
  // Each tick that did not bring a new state: repaint countdowns.
  virtual void onTick() {}
  // Rebuilds the body now (the game's own local changes).
  void rebuildBody();

  const GameRoomLook& look() const { return look_; }
  VoiceSession* session() const;

 private:
  void onChanged();
  void refreshTitle();
  void refreshPill();
  void refreshChips();
  GameRoomLobbyArgs lobbyArgs();
  void askNewGame();

  GameRoomLook look_;
  QPointer<VoiceSession> session_;
  QString channel_;
  GameRoomController* controller_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* pill_ = nullptr;
  QHBoxLayout* chipsHost_ = nullptr;
  QPointer<GameWatchChips> chips_;
  QWidget* surface_ = nullptr;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> body_;
  QPointer<GameRoomLobby> lobby_;  // in body_ while the lobby shows
  int shownRevision_ = -1;
  QString shownPhase_;  // of the game's own body; empty for the lobby and errors
  QString shownError_;
};

// The texts of the status pill and the lobby, as pure functions of the
// snapshot, so each game's row is tested without a page.
struct GameRoomPill {
  bool shown = false;
  QString text;
  bool mine = false;  // the user's turn: green
};
GameRoomPill gameRoomPillFor(const GameRoomLook& look, const QString& phase, bool myTurn, qint64 deadlineMs,
                             qint64 secondsLeft);
// "2:05" for 125 seconds.
QString gameRoomMinutesText(qint64 seconds);

}  // namespace tavrune
