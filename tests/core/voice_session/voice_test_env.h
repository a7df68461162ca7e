#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/realtime/gateway_client.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"

#include "core/session/session_env.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace tavrune::testing {

// A voice session over loopback rooms, with the stand-in service answering
// the room credentials.
class VoiceEnv : public SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    answerToken(FakeReply::json(QJsonObject{{"url", "wss://media.test"}, {"token", "media-1"}}));
    service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
    voice = makeVoice();
  }

  void TearDown() override {
    voice.reset();
    SessionEnv::TearDown();
  }

  std::unique_ptr<VoiceSession> makeVoice() {
    return std::make_unique<VoiceSession>(&gateway, [this](const RoomOptions& options) {
      auto room = std::make_unique<LoopbackMediaRoom>(options);
      room->setLocalIdentity(QStringLiteral("bob"));
      if (prepareRoom) prepareRoom(*room);
      rooms.emplace_back(room.get());
      return room;
    });
  }

  void answerToken(const FakeReply& reply) { service.on("GET", "/livekit/token", reply); }

  void joinVc1() {
    await(voice->join(QStringLiteral("vc1"), QStringLiteral("General"), QStringLiteral("Guild"),
                      QStringLiteral("tok-b"), QStringLiteral("bob")));
  }

  LoopbackMediaRoom* room() const { return qobject_cast<LoopbackMediaRoom*>(voice->room()); }

  // Delivers the posted events (the coalesced change notification).
  static void settle() { QCoreApplication::sendPostedEvents(); }

  GatewayClient gateway;
  std::function<void(LoopbackMediaRoom&)> prepareRoom;
  std::vector<QPointer<LoopbackMediaRoom>> rooms;
  std::unique_ptr<VoiceSession> voice;
};

}  // namespace tavrune::testing
