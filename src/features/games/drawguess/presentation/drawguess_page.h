#pragma once

#include "features/games/drawing/domain/dg_drawing_state.h"
#include "features/games/platform/presentation/game_room_page.h"

#include <QPointer>

class QLineEdit;
class QVBoxLayout;

namespace tavrune {

class DrawGuessBoard;
class DrawguessController;

// The draw-and-guess page in the shared game frame: the round view (header,
// banner, board, toolbar, guess box, feed, scores) and the final scoreboard.
// Snapshots of the same round and role update the round view in place, so
// the board under the pointer and the guess being typed survive them.
class DrawguessPage final : public GameRoomPage {
  Q_OBJECT
 public:
  DrawguessPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  DrawguessController& drawguess() const { return *controller_; }
  const DgDrawingState& drawing() const { return pad_; }

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  QWidget* lobbyBar(QWidget* parent) override;
  bool refreshPhaseBody(const QString& phase) override;
  void onNewState() override;

 private:
  QString roundKey() const;
  void fillSections();
  void showStrokes();
  void onStart(int x, int y);
  void onMove(int x, int y);
  void onEnd();
  void submitGuess();

  DrawguessController* controller_ = nullptr;
  DgDrawingState pad_;
  int opensSeen_ = 0;
  QString shownKey_;
  QPointer<DrawGuessBoard> board_;
  QPointer<QLineEdit> guessField_;
  QPointer<QVBoxLayout> header_;
  QPointer<QVBoxLayout> banner_;
  QPointer<QVBoxLayout> tools_;
  QPointer<QVBoxLayout> feed_;
  QPointer<QVBoxLayout> scores_;
};

}  // namespace tavrune
