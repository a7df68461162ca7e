#pragma once

#include "features/games/platform/presentation/match_bar_parts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavrune {

class GameChallengeLobby;
class HeadballController;
class HeadballGame;
class HeadballHud;
class HeadballView;
class VoiceSession;

// The screen of one headball room (a voice channel or a match room): the
// game bar over, by phase, the challenge lobby, or the field with its HUD
// and, once the match is over, the result card; the error view while the
// room has failed. The field stays the same widget for the whole page, so
// its animation and the keys held carry across frames.
class HeadballPage final : public QWidget {
  Q_OBJECT
 public:
  HeadballPage(VoiceSession& session, QString room, QWidget* parent = nullptr);
  ~HeadballPage() override;

  HeadballController& controller() const { return *controller_; }
  HeadballGame& game() const { return *game_; }
  HeadballView* view() const { return view_; }
  HeadballHud* hud() const { return hud_; }

 private:
  void onChanged();
  void refreshBarParts();
  void showBody(QWidget* body);
  void showField();
  void askNewGame();

  QPointer<VoiceSession> session_;
  QString room_;
  HeadballController* controller_;
  std::unique_ptr<HeadballGame> game_;
  QVBoxLayout* bodyHost_ = nullptr;
  std::unique_ptr<MatchBarParts> barParts_;
  QPointer<QWidget> body_;
  QPointer<GameChallengeLobby> lobby_;
  HeadballView* view_ = nullptr;
  HeadballHud* hud_ = nullptr;
  QPointer<QWidget> result_;
  QString shownError_;
  QString resultFor_;
};

}  // namespace tavrune
