#pragma once

#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonObject>

#include <memory>

namespace tavrune::testing {

// A voice session in a match room under `username`, over a loopback media
// room: the user a game page plays as. The stand-in answers the session's
// own calls.
inline std::unique_ptr<VoiceSession> voiceSessionAs(FakeService& service, const QString& username,
                                                    const QString& room = QStringLiteral("mm:test")) {
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
  service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{}));
  auto voice = std::make_unique<VoiceSession>(nullptr, [](const RoomOptions& options) {
    return std::make_unique<LoopbackMediaRoom>(options);
  });
  await(voice->joinMatch(room, QString(), QStringLiteral("loopback://media.test"), QStringLiteral("mt"), false,
                         username));
  return voice;
}

}  // namespace tavrune::testing
