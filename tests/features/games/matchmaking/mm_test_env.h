#pragma once

#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/voice_session/voice_session.h"
#include "features/home/shell/home_shell_env.h"
#include "features/voice/voice/presentation/overlay/game_voice_overlay.h"
#include "shared/widgets/full_screen_layer.h"

#include <QApplication>
#include <QDialog>

namespace tavrune::testing {

inline QJsonObject mmCredentials(const char* game, const char* room = "mm:7") {
  return QJsonObject{{"state", "matched"}, {"game", game}, {"room", room}, {"token", "mt"},
                     {"url", QStringLiteral("loopback://media/") + room}, {"premium", false}, {"group", ""}};
}

// The visible top-level dialog of that name, or null.
inline QDialog* shownMmDialog(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->objectName() == name && d->isVisible()) return d;
  }
  return nullptr;
}

// Waits for the dialog and answers it with `result`.
inline bool answerMmDialog(const QString& name, int result) {
  QDialog* found = nullptr;
  if (!spinUntil([&] { return (found = shownMmDialog(name)) != nullptr; })) return false;
  found->done(result);
  return true;
}

// The app's pages registered over the stand-in, a window to show flows in,
// and the matchmaking service's quiet answers.
class MmTestEnv : public HomeShellEnv {
 protected:
  MmTestEnv() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    service.on("GET", "/matchmaking/status", FakeReply::json(QJsonObject{{"state", "idle"}}));
    service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/matchmaking/age-confirm", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/matchmaking/invite/decline", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/matchmaking/voice-vote", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
    service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
    service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{}));
    window.resize(820, 560);
    window.show();
    QApplication::processEvents();
  }
  ~MmTestEnv() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
    QApplication::processEvents();
    if (VoiceSession::instance().inMatch()) await(VoiceSession::instance().leave());
    router.reset();
    session.reset();
  }

  // The open match layer (a closed one lingers until its deferred delete).
  FullScreenLayer* layer() const {
    for (FullScreenLayer* l : window.findChildren<FullScreenLayer*>()) {
      if (l->isVisible()) return l;
    }
    return nullptr;
  }

  // The voice overlay the open match layer shows, and the game page in it.
  GameVoiceOverlay* layerOverlay() const {
    FullScreenLayer* open = layer();
    return open ? qobject_cast<GameVoiceOverlay*>(open->content()) : nullptr;
  }
  template <typename Page>
  Page* layerPage() const {
    GameVoiceOverlay* overlay = layerOverlay();
    return overlay ? qobject_cast<Page*>(overlay->game()) : nullptr;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  QWidget window;
};

}  // namespace tavrune::testing
