#pragma once

#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/voice_session_as.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>

namespace tavrune::testing {

// A game page in the shared frame against the stand-in's room over loopback.
// The client is pointed at the stand-in for the test; afterwards the channel
// game closes, the page goes, then the other players (dropPlayers), and the
// sign-in and addresses are put back before the frame itself goes.
template <typename Page>
class GamePageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
  }
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete page;
    dropPlayers();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  // The other players' controllers, which go after the page.
  virtual void dropPlayers() {}

  // `name` known to `server` by `token`, with a voice session of its own
  // under `voiceName` (else `name`).
  std::unique_ptr<VoiceSession> signUp(GameServer& server, const QString& token, const QString& name,
                                       const QString& voiceName = QString()) {
    server.addUser(token, name);
    return voiceSessionAs(service, voiceName.isEmpty() ? name : voiceName);
  }

  // A controller of `room` playing with `token`, already connecting.
  template <typename Controller>
  static std::unique_ptr<Controller> startedPlayer(VoiceSession& voice, const QString& room, const QString& token) {
    auto c = std::make_unique<Controller>(voice, room, [token]() -> std::optional<QString> { return token; });
    c->start();
    return c;
  }

  // Runs the deferred deletes of a rebuilt view and the events they leave.
  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  template <typename T = QWidget>
  T* in(const char* name) const {
    return page->template findChild<T*>(QString::fromLatin1(name));
  }
  QString textOf(const char* name) const {
    auto* label = in<QLabel>(name);
    return label ? label->text() : QStringLiteral("<none>");
  }

  FakeService service;
  QPointer<Page> page;
};

}  // namespace tavrune::testing
