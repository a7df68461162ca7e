#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace tavrune {

class VoiceSession;

// The games part of a voice channel's page, for a member in that channel:
// the activities button (the game picker, then the activity's start) while
// no game runs, and the running game's card. The open game itself is the
// page's main area (ChannelGameHost).
class VoiceActivityArea : public QWidget {
  Q_OBJECT
 public:
  VoiceActivityArea(QString channelId, VoiceSession& session, QWidget* parent = nullptr);

 private:
  void refresh();
  QCoro::Task<> pickAndStart();

  QString channelId_;
  QPointer<VoiceSession> session_;
  QVBoxLayout* column_;
  QPushButton* activities_;
  QPointer<QWidget> card_;
  QString cardKey_;
  QString cardHost_;
  bool picking_ = false;
};

}  // namespace tavrune
