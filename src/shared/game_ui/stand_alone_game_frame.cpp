/*
 * Keeps one frame function for the process and passes game pages through it; a null page comes
 * back as null without reaching the function.
 */
#include "shared/game_ui/stand_alone_game_frame.h"

namespace tavrune {

namespace {

StandAloneGameFrame& standAloneGameFrame() {
  // Built on first use, so callers don't depend on static initialisation order.
  static StandAloneGameFrame frame;
  return frame;
}

}  // namespace

void setStandAloneGameFrame(StandAloneGameFrame frame) { standAloneGameFrame() = std::move(frame); }

QWidget* framedStandAloneGame(VoiceSession& session, QWidget* game, QWidget* context) {
  if (!game || !standAloneGameFrame()) return game;
  return standAloneGameFrame()(session, game, context);
}

}  // namespace tavrune
