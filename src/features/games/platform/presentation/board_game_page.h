#pragma once

#include "features/games/platform/presentation/match_bar_parts.h"

#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_watch_chips.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tavrune {

class BoardGameRoom;
class VoiceSession;

// A part another feature adds to every game's top bar (the match
// voice buttons), made for the page's session and room; null when it has
// nothing to show there. Added at start-up under a name; the same name
// again replaces it.
using GameBarPart = std::function<QWidget*(VoiceSession& session, const QString& room, QWidget* parent)>;
void registerGameBarPart(const QString& name, GameBarPart part);
// The registered parts made for one page, in the order they were added, the
// empty ones left out: every game's top bar places them where its layout has
// them.
QList<QWidget*> makeGameBarParts(VoiceSession& session, const QString& room, QWidget* parent);

// What tells one board game's page from another's in the shared frame.
struct BoardGameLook {
  QString gameKey;   // prediction and duel bars
  QString titleKey;  // "game_chess"
  QString icon;      // icon font glyph
  QColor accent;     // icon and challenge buttons
  // A game may word its turn pill and its players' result its own way.
  QString yourTurnKey = QStringLiteral("game_your_turn");
  QString waitTurnKey = QStringLiteral("game_waiting_turn");
  QString winKey = QStringLiteral("game_you_win");
  QString loseKey = QStringLiteral("game_you_lose");
  QColor surface = QColor(0xFF1E1F22);
  // A player's end view offers to share the match's replay.
  bool sharesReplay = false;
  BoardGameLook sharingReplays() const {
    BoardGameLook look = *this;
    look.sharesReplay = true;
    return look;
  }
};

// The frame every board-game page shares: a top bar (close, icon and title,
// the turn pill, watch chips, prediction and duel bars for two seats, new
// game outside match rooms) over a scrolling body chosen by phase, or the
// error view while the controller holds an error. A state frame rebuilds the
// body; a clock tick touches only the pill, so a press on the board that
// spans a tick still lands.
class BoardGamePage : public QWidget {
  Q_OBJECT
 public:
  ~BoardGamePage() override;

  const QString& channel() const { return channel_; }
  const QString& gameKey() const { return look_.gameKey; }
  BoardGameRoom& room() const { return *room_; }

 protected:
  BoardGamePage(BoardGameLook look, VoiceSession& session, QString channel, QWidget* parent);

  // Called once by the game's page, with its own controller (a child of the
  // page), before it is shown: connects and starts it.
  void attach(BoardGameRoom& room);

  // The board as the state has it.
  virtual QWidget* buildBoard(QWidget* parent) = 0;
  // The play body: the status line over the board.
  virtual QWidget* buildPlayBody(QWidget* parent);
  // The board in its final position, for the end body.
  virtual QWidget* buildFinalBoard(QWidget* parent) { return buildBoard(parent); }
  // The body of a phase of the game's own ("place"); nullptr shows the
  // lobby, as for any phase the page does not know.
  virtual QWidget* buildOwnPhaseBody(const QString& phase, QWidget* parent) {
    Q_UNUSED(phase)
    Q_UNUSED(parent)
    return nullptr;
  }
  // Before each rebuild that follows a state frame.
  virtual void onNewState() {}
  // Rebuilds the body now (the game's own taps).
  void rebuildBody();

  // The status line of the play body.
  QLabel* statusLine(QWidget* parent) const;
  const BoardGameLook& look() const { return look_; }

 private:
  void onChanged();
  void refreshPill();
  void refreshBarParts();
  GameChallengeLobbyArgs lobbyArgs() const;
  QWidget* buildEnd(QWidget* parent);
  void askNewGame();

  BoardGameLook look_;
  QPointer<VoiceSession> session_;
  QString channel_;
  BoardGameRoom* room_ = nullptr;
  QLabel* pill_ = nullptr;
  std::unique_ptr<MatchBarParts> barParts_;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> body_;
  // The lobby while it is the body.
  QPointer<GameChallengeLobby> lobby_;
  int shownRevision_ = -1;
  QString shownError_;
};

}  // namespace tavrune
