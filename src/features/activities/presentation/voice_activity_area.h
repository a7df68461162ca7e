#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tavrune {

class VoiceSession;

// The games part of a voice channel's page, for a member in that channel:
// the running game's card, and the start of a game from the page's
// activities control (the game picker, then the activity's start). The open
// game itself is the page's main area (ChannelGameHost).
class VoiceActivityArea : public QWidget {
  Q_OBJECT
 public:
  VoiceActivityArea(QString channelId, VoiceSession& session, QWidget* parent = nullptr);

  // Refused here while a game runs; otherwise the picker, then the start,
  // whose refusal is shown.
  QCoro::Task<> startGame();

 private:
  void refresh();

  QString channelId_;
  QPointer<VoiceSession> session_;
  QVBoxLayout* column_;
  QPointer<QWidget> card_;
  QString cardKey_;
  QString cardHost_;
  bool picking_ = false;
};

}  // namespace tavrune
