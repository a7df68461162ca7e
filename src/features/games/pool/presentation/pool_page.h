#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace tavrune {

class DuelBar;
class GameChallengeLobby;
class GameWatchChips;
class PoolController;
class PoolHud;
class PoolView;
class PredictionBar;
class VoiceSession;

// The screen of one pool room (a voice channel or a match room): the game
// bar over, by phase, the challenge lobby, or the table with its HUD and,
// once the game is over, the result card; the error view while the room
// has failed. The table stays the same widget for the whole page.
class PoolPage final : public QWidget {
  Q_OBJECT
 public:
  PoolPage(VoiceSession& session, QString room, QWidget* parent = nullptr);
  ~PoolPage() override;

  PoolController& controller() const { return *controller_; }
  PoolView* view() const { return view_; }
  PoolHud* hud() const { return hud_; }

 private:
  void onChanged();
  void refreshBarParts();
  void showBody(QWidget* body);
  void showTable();
  void showResult();
  void askNewGame();

  QPointer<VoiceSession> session_;
  QString room_;
  PoolController* controller_;
  QVBoxLayout* bodyHost_ = nullptr;
  QHBoxLayout* barParts_ = nullptr;
  QPointer<QWidget> body_;
  QPointer<GameChallengeLobby> lobby_;
  PoolView* view_ = nullptr;
  PoolHud* hud_ = nullptr;
  QPointer<QWidget> result_;
  QPointer<GameWatchChips> chips_;
  QPointer<PredictionBar> prediction_;
  QPointer<DuelBar> duel_;
  bool duelPlaying_ = false;
  QString shownError_;
  QString resultFor_;
};

}  // namespace tavrune
