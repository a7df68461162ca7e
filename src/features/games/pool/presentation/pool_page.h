#pragma once

#include "features/games/platform/presentation/field_game_page.h"

namespace tavrune {

class PoolController;
class PoolHud;
class PoolView;
class VoiceSession;

// The screen of one pool room (a voice channel or a match room) on the
// shared field page: the lobby, the table with its HUD, the result card.
class PoolPage final : public FieldGamePage {
  Q_OBJECT
 public:
  PoolPage(VoiceSession& session, QString room, QWidget* parent = nullptr);
  ~PoolPage() override;

  PoolController& controller() const { return *controller_; }
  PoolView* view() const { return view_; }
  PoolHud* hud() const { return hud_; }

 private:
  void onChanged();
  void showPlay();

  PoolController* controller_;
  PoolView* view_ = nullptr;
  PoolHud* hud_ = nullptr;
};

}  // namespace tavrune
