#pragma once

#include "features/games/platform/presentation/game_room_page.h"
#include "shared/game_ui/game_vote_chips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorotask.h>

namespace tavrune {

class BottomSheet;
class SpyfallController;

// The spy game in the shared frame: each player's secret card, the
// questioning with the board of locations, the vote, the caught spy's last
// guess and the end. Every view follows the latest snapshot; the only thing
// that outlives one is the spy's location picker, and the snapshot current
// when it closes decides whether the guess goes out.
class SpyfallPage final : public GameRoomPage {
  Q_OBJECT
 public:
  SpyfallPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  SpyfallController& spyfall() const { return *controller_; }
  // The location picker while it is up.
  BottomSheet* guessSheet() const;

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  // A vote frame moves the chips' counts and marks in place.
  bool refreshPhaseBody(const QString& phase) override;

 private:
  QWidget* activeBody(const QString& phase, QWidget* parent);
  void addQuestionView(QWidget* body);
  void addVoteView(QWidget* body);
  void addSpyGuessView(QWidget* body);
  // What the vote view shows besides the votes; a frame that changes it
  // builds the view anew.
  QString voteViewKey() const;
  void showVotes();
  QWidget* endBody(QWidget* parent);
  QWidget* guessButton(bool filled, QWidget* parent);
  QCoro::Task<> openGuessSheet();

  SpyfallController* controller_ = nullptr;
  QPointer<BottomSheet> guessSheet_;
  struct VoteView {
    QPointer<GameVoteChipRow> chips;
    QPointer<QLabel> count;
    QString key;
  };
  VoteView vote_;
};

// The panel and catalogue entry of the spy game.
void registerSpyfallGame();

}  // namespace tavrune
