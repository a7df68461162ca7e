#pragma once

#include <QPointer>
#include <QToolButton>

#include <qcoro/qcorotask.h>

namespace tavrune {

class VoiceSession;

// The host's red stop button of a channel game ("game_stop"); everyone else
// sees nothing. A stop the service refuses shows "error_short"; one it
// accepts closes the game for every member through their gates.
class GameStopButton : public QToolButton {
  Q_OBJECT
 public:
  explicit GameStopButton(VoiceSession& session, QWidget* parent = nullptr);

 private:
  void refresh();
  QCoro::Task<> stop();

  QPointer<VoiceSession> session_;
};

}  // namespace tavrune
