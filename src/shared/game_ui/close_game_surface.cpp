#include "shared/game_ui/close_game_surface.h"

#include "core/game_slot/channel_game_slot.h"
#include "shared/widgets/full_screen_layer.h"

namespace tavrune {

void closeGameSurface(QWidget* context, const QString& room) {
  // A page over the whole window closes through its guard (a host with
  // guests playing is asked first); a channel's game closes its slot.
  if (FullScreenLayer* layer = FullScreenLayer::holding(context)) {
    QCoro::Task<> closing = layer->requestClose();
    Q_UNUSED(closing)
    return;
  }
  if (channelGameHolds(room)) closeChannelGame(room);
}

}  // namespace tavrune
