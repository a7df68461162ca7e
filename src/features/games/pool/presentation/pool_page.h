#pragma once

#include "features/games/platform/presentation/match_bar_parts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace tavrune {

class GameChallengeLobby;
class PoolController;
class PoolHud;
class PoolView;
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
  std::unique_ptr<MatchBarParts> barParts_;
  QPointer<QWidget> body_;
  QPointer<GameChallengeLobby> lobby_;
  PoolView* view_ = nullptr;
  PoolHud* hud_ = nullptr;
  QPointer<QWidget> result_;
  QString shownError_;
  QString resultFor_;
};

}  // namespace tavrune
