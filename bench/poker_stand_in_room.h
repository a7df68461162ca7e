#pragma once

// A poker room on the loopback stand-in, with the client's addresses pointed
// at it while it lives: for benches that drive poker's own page and socket.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/poker_room_rules.h"

#include <memory>

namespace tavrune::bench {

class PokerStandInRoom {
 public:
  PokerStandInRoom()
      : server_{service_, QString::fromLatin1(testing::kPokerGameKey), [](const testing::GameRoomEnv& env) {
                  return std::make_unique<testing::PokerRoomRules>(env);
                }} {
    ServiceAddresses addresses = ServiceAddresses::defaults();
    addresses.apiBase = service_.baseUrl();
    ServerConfig::setAddresses(addresses);
  }
  ~PokerStandInRoom() {
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }
  PokerStandInRoom(const PokerStandInRoom&) = delete;
  PokerStandInRoom& operator=(const PokerStandInRoom&) = delete;

  testing::FakeService& service() { return service_; }
  testing::GameServer& server() { return server_; }

 private:
  testing::FakeService service_;
  testing::GameServer server_;
};

}  // namespace tavrune::bench
