#include "shared/game_ui/close_game_surface.h"

#include "core/game_slot/channel_game_slot.h"
#include "shared/widgets/full_screen_page.h"

namespace tavrune {

void closeGameSurface(QWidget* context, const QString& room) {
  Q_UNUSED(context)
  if (channelGameHolds(room)) {
    closeChannelGame(room);
    return;
  }
  if (FullScreenPage* page = FullScreenPage::showing(room)) {
    QCoro::Task<> closing = page->requestClose();
    Q_UNUSED(closing)
  }
}

}  // namespace tavrune
