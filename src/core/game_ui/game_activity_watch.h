#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace tavrune {

class VoiceSession;

// Tells once that the game activity of one voice channel has stopped: the
// first rise of the session's game-ended counter, counted from the value it
// had when the watch began, while the session is in that channel. Rises seen
// in another channel are remembered and passed over.
class GameActivityWatch : public QObject {
  Q_OBJECT
 public:
  GameActivityWatch(VoiceSession& session, QString channel, QObject* parent = nullptr);

  const QString& channel() const { return channel_; }
  bool fired() const { return fired_; }

 Q_SIGNALS:
  void ended();

 private:
  void onSessionChanged();

  QPointer<VoiceSession> session_;
  QString channel_;
  int seenCount_ = 0;
  bool fired_ = false;
};

}  // namespace tavrune
