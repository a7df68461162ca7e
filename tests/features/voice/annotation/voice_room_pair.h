#pragma once

#include "core/voice_session/voice_test_env.h"

#include <QWidget>

#include <memory>

namespace tavrune::testing {

// Two voice sessions of the stand-in in one in-process room of channel vc1
// ("alice" and "bob"), each with a window of its own.
class VoiceRoomPair : public VoiceEnv {
 protected:
  struct Client {
    QString name;
    std::unique_ptr<VoiceSession> voice;
    QPointer<LoopbackMediaRoom> room;
    std::unique_ptr<QWidget> window;
  };

  void SetUp() override {
    VoiceEnv::SetUp();
    service.on("GET", "/livekit/token", [](const RecordedRequest& r) {
      const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
      return FakeReply::json(
          QJsonObject{{"url", QStringLiteral("loopback://media/annotation-") + channel}, {"token", "t:" + channel}});
    });
  }
  void TearDown() override {
    for (Client* c : {&a, &b}) {
      c->window.reset();
      c->voice.reset();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }

  void start(Client& c, const QString& name, QSize window = {820, 560}) {
    c.name = name;
    c.voice = std::make_unique<VoiceSession>(&gateway, [&c](const RoomOptions& options) {
      auto room = std::make_unique<LoopbackMediaRoom>(options);
      // The room knows each participant by their user name.
      room->setLocalIdentity(c.name);
      c.room = room.get();
      return room;
    });
    await(c.voice->join(QStringLiteral("vc1"), QStringLiteral("General"), QStringLiteral("Guild"),
                        QStringLiteral("tok-") + name, name));
    c.window = std::make_unique<QWidget>();
    c.window->resize(window);
    c.window->show();
    settle();
  }

  Client a;
  Client b;
};

}  // namespace tavrune::testing
