#pragma once

#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "support/client_replies.h"

#include "core/app_kernel/app_settings.h"
#include "core/sound/sound_fx.h"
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
    service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
    service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{}));
    SoundFx::instance().resetForTesting();
    voice = makeVoice();
  }

  void TearDown() override {
    voice.reset();
    SoundFx::instance().resetForTesting();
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
  static FakeReply credentials(const QString& token = QStringLiteral("media-1")) {
    return FakeReply::json(QJsonObject{{"url", "wss://media.test"}, {"token", token}});
  }

  QCoro::Task<> joinChannel(const QString& id, bool isStage = false, const QString& afk = {}, int afkMin = 5) {
    return voice->join(id, QStringLiteral("Room ") + id, QStringLiteral("Guild"), QStringLiteral("tok-b"),
                       QStringLiteral("bob"), isStage, afk, afkMin);
  }

  // Lets the stand-in's replies arrive and be handled (no timers move): every
  // request the client has out is answered, past those the stand-in holds.
  void drain() {
    HttpClient& client = *container->read(dioProvider);
    for (int round = 0; round < 50; ++round) {
      if (!tavrune::testing::spinUntil([&] { return tavrune::testing::requestsInFlight(client) <= service.heldCount(); }))
        return;
      // What a handled reply posts may send the next request.
      QCoreApplication::processEvents();
      if (tavrune::testing::requestsInFlight(client) <= service.heldCount()) return;
    }
  }

  // Advances virtual time and lets the replies of what fired arrive.
  void advance(qint64 ms) {
    clock->advance(ms);
    drain();
  }

  static ParticipantInfo remote(const QString& identity, const QString& metadata = {},
                                QList<TrackPublication> tracks = {}) {
    return ParticipantInfo{identity, metadata, false, std::move(tracks)};
  }
  static TrackPublication audioTrack(const QString& sid, TrackSource source = TrackSource::Microphone) {
    TrackPublication t;
    t.sid = sid;
    t.kind = TrackKind::Audio;
    t.source = source;
    return t;
  }
  static TrackPublication videoTrack(const QString& sid, TrackSource source = TrackSource::Camera) {
    TrackPublication t;
    t.sid = sid;
    t.kind = TrackKind::Video;
    t.source = source;
    return t;
  }

  int liveRooms() const {
    int n = 0;
    for (const auto& r : rooms) n += r && r->isConnected() ? 1 : 0;
    return n;
  }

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
