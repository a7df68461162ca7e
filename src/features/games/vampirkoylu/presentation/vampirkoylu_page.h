#pragma once

#include "features/games/platform/presentation/game_room_page.h"
#include "features/games/vampirkoylu/domain/vk_night_pick.h"
#include "shared/game_ui/game_vote_chips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

class QVBoxLayout;

namespace tavrune {

class VampirkoyluController;

// Vampire village in the shared game frame: the role reveal, the night with
// the user's own choice, its result, the day vote, its result, and the end
// with every role. Only the night pick is the page's own: the service never
// reports it back.
class VampirkoyluPage final : public GameRoomPage {
  Q_OBJECT
 public:
  VampirkoyluPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  VampirkoyluController& vampirkoylu() const { return *controller_; }

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  void onNewState() override;
  // A day frame moves the chips' counts and marks in place.
  bool refreshPhaseBody(const QString& phase) override;

 private:
  QWidget* activeBody(QWidget* parent);
  void addHeader(QVBoxLayout* column, QWidget* body);
  void addRolesPhase(QVBoxLayout* column, QWidget* body);
  void addNightPhase(QVBoxLayout* column, QWidget* body);
  void addNightResultPhase(QVBoxLayout* column, QWidget* body);
  void addDayPhase(QVBoxLayout* column, QWidget* body);
  void addDayResultPhase(QVBoxLayout* column, QWidget* body);
  QWidget* endBody(QWidget* parent);
  GameVoteChipRow* chipRow(GameVoteChipRow::Press press, QWidget* parent);
  // What the day view shows besides the votes; a frame that changes it
  // builds the view anew.
  QString dayViewKey() const;
  void showVotes();
  void pickNight(const QString& name);

  VampirkoyluController* controller_ = nullptr;
  VkNightPick pick_;
  int opensSeen_ = 0;
  struct VoteView {
    QPointer<GameVoteChipRow> chips;
    QPointer<QLabel> count;
    QString key;
  };
  VoteView vote_;
};

// The panel and catalogue entry of vampire village.
void registerVampirkoyluGame();

}  // namespace tavrune
