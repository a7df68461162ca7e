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
// no game runs, the running game's card, and the channel's open game from
// the channel game slot.
class VoiceActivityArea : public QWidget {
  Q_OBJECT
 public:
  VoiceActivityArea(QString channelId, VoiceSession& session, QWidget* parent = nullptr);
  ~VoiceActivityArea() override;

 private:
  void refresh();
  void showSlotGame(bool inChannel);
  void releaseSlotGame();
  QCoro::Task<> pickAndStart();

  QString channelId_;
  QPointer<VoiceSession> session_;
  QVBoxLayout* column_;
  QPushButton* activities_;
  QPointer<QWidget> card_;
  QString cardKey_;
  QString cardHost_;
  QPointer<QWidget> slotGame_;
  bool picking_ = false;
};

}  // namespace tavrune
