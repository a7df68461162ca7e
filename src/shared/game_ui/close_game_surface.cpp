#include "shared/game_ui/close_game_surface.h"

#include "core/game_slot/channel_game_slot.h"
#include "shared/widgets/full_screen_layer.h"

namespace tavrune {

void closeGameSurface(QWidget* context, const QString& room) {
  if (FullScreenLayer* layer = FullScreenLayer::holding(context)) {
    layer->close();
    return;
  }
  if (channelGameHolds(room)) closeChannelGame(room);
}

}  // namespace tavrune
