#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tavrune {

class GameSocket;

// Stands over a game room while its socket is reconnecting: the room dims
// and a spinner with "reconnecting" says the game is coming back by itself.
// The last state stays drawn under it, and clicks go through to the page
// (its close above all). Follows its parent's size.
class GameReconnectingVeil : public QWidget {
  Q_OBJECT
 public:
  GameReconnectingVeil(GameSocket& socket, QWidget* room);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  QPointer<GameSocket> socket_;
};

}  // namespace tavrune
