#pragma once

#include "features/games/platform/presentation/field_game_page.h"

#include <memory>

namespace tavrune {

class HeadballController;
class HeadballGame;
class HeadballHud;
class HeadballView;
class VoiceSession;

// The screen of one headball room (a voice channel or a match room) on the
// shared field page: the lobby, the field with its score bar and controls,
// the result card.
class HeadballPage final : public FieldGamePage {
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
  void showPlay();

  HeadballController* controller_;
  std::unique_ptr<HeadballGame> game_;
  HeadballView* view_ = nullptr;
  HeadballHud* hud_ = nullptr;
};

}  // namespace tavrune
