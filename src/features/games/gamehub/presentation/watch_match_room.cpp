#include "features/games/gamehub/presentation/watch_match_room.h"

#include "core/voice_session/voice_session.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "shared/widgets/full_screen_layer.h"

#include <QWidget>

namespace tavrune {

bool watchMatchRoom(QWidget* context, const QString& gameKey, const QString& room) {
  const MmGame* game = mmGameById(gameKey);
  if (!context || !game) return false;
  QWidget* page = game->build(VoiceSession::instance(), room);
  if (!page) return false;
  return FullScreenLayer::open(context, page, room) != nullptr;
}

}  // namespace tavrune
