#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tavrune {

class GameActivityWatch;
class VoiceSession;

// Wraps a channel game's page: when the service stops the game activity of
// its channel, tells the user once ("game_closed") and takes the game off
// the screen by emptying the channel game slot.
class GameActivityGate : public QWidget {
  Q_OBJECT
 public:
  GameActivityGate(VoiceSession& session, QString channel, QWidget* child, QWidget* parent = nullptr);

  const QString& channel() const { return channel_; }
  QWidget* child() const { return child_; }
  bool fired() const;

 private:
  void onEnded();

  QString channel_;
  QPointer<QWidget> child_;
  GameActivityWatch* watch_;
};

}  // namespace tavrune
