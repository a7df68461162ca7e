#pragma once

#include <QString>

#include "features/games/platform/presentation/game_entry_panel.h"

namespace tavrune::testing {

// A catalogue game with its room page withdrawn while this lives, and put
// back after: every game of the catalogue has a page, and what happens to a
// game without one still needs a game to show it.
class WithoutRoomPage {
 public:
  explicit WithoutRoomPage(QString gameKey) : key_(std::move(gameKey)), kept_(gameRoomPageFor(key_)) {
    registerGameRoomPage(key_, {});
  }
  ~WithoutRoomPage() { registerGameRoomPage(key_, kept_); }
  WithoutRoomPage(const WithoutRoomPage&) = delete;
  WithoutRoomPage& operator=(const WithoutRoomPage&) = delete;

 private:
  QString key_;
  GameRoomPageBuilder kept_;
};

}  // namespace tavrune::testing
