#pragma once

#include "shared/status/page_layer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

class OverlayPanel;

// A page shown over the whole window, above every page and earlier layer
// (a match's or a guest game's page), and under the root view's app-wide
// layers (a ringing call, the service strip, the voice window). It owns its content; closing it, or
// the content going away, removes it. Escape and the game's own close ask
// the close guard first when one is set.
class FullScreenLayer : public PageLayer {
  Q_OBJECT
 public:
  // Answers whether the layer may close now.
  using CloseGuard = std::function<QCoro::Task<bool>()>;

  // Opens over `context`'s window (null context: none). `room` is the game
  // room the content plays in, if any.
  static FullScreenLayer* open(QWidget* context, QWidget* content, QString room = {}, CloseGuard guard = {});
  // The layer that holds `inside`, or null.
  static FullScreenLayer* holding(QWidget* inside);
  // The open layer that shows `room`'s game, or null.
  static FullScreenLayer* showing(const QString& room);
  // Closes every open layer without asking (the account that opened them
  // signs out).
  static void closeAll();

  QWidget* content() const { return content_; }
  const QString& room() const { return room_; }
  // Asks the guard (once at a time), then closes.
  QCoro::Task<> requestClose();
  // Hides now without asking, emits closed() once and deletes itself later.
  void close();

 Q_SIGNALS:
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FullScreenLayer(QWidget* context, QWidget* content, QString room, CloseGuard guard);

  QWidget* content_;
  QString room_;
  CloseGuard guard_;
  bool asking_ = false;
  bool closing_ = false;
  QList<QPointer<OverlayPanel>> setAside_;  // sheets hidden while the game stands over them
};

// Runs `reload` each time a game room's layer closes, for as long as `owner`
// lives (queued, once the layer is gone): the lists a played or watched
// match may have changed (a bracket, standings, live matches) read again,
// on every screen, whoever opened the game.
void reloadWhenAGameCloses(QObject* owner, std::function<void()> reload);

// Opens a layer and completes when it has closed, by any means (its window
// closing too).
QCoro::Task<> showFullScreenLayer(QWidget* context, QWidget* content, QString room = {},
                                  FullScreenLayer::CloseGuard guard = {});

}  // namespace tavrune
