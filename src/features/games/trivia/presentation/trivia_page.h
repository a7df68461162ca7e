#pragma once

#include "features/games/platform/presentation/game_room_page.h"

namespace tavrune {

class TriviaController;

// The quiz in the shared game frame: the round header, the question, one
// tile per option, the scores after each reveal, and the final standings.
// The page keeps nothing of its own: a pick shows once the service says so.
class TriviaPage final : public GameRoomPage {
  Q_OBJECT
 public:
  TriviaPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  TriviaController& trivia() const { return *controller_; }

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  QWidget* lobbyBar(QWidget* parent) override;

 private:
  QWidget* playBody(QWidget* parent);
  QWidget* endBody(QWidget* parent);
  QWidget* optionTile(int index, QWidget* parent);
  QWidget* scoresCard(QWidget* parent);

  TriviaController* controller_ = nullptr;
};

// The panel and catalogue entry of the quiz.
void registerTriviaGame();

}  // namespace tavrune
