#include "shared/game_ui/close_game_surface.h"

#include "core/game_slot/channel_game_slot.h"

namespace tavrune {

void closeGameSurface(QWidget* context, const QString& room) {
  Q_UNUSED(context)
  if (channelGameHolds(room)) closeChannelGame(room);
}

}  // namespace tavrune
