#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace tavrune {

class MediaRoomClient;

// The listener's own loudness choices for the others in a meeting: a voice
// volume and a screen-share volume per identity, and a mute. They change
// only what this client plays back and go to the room they are given (the
// member's session room or a guest's own). They last while the meeting's
// page is open: closing it forgets them, and every track they changed is put
// back to full volume, so that what is heard matches the choices shown
// when the page opens again.
class MeetingAudio : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  static MeetingAudio& instance();

  double volumeOf(const QString& identity) const { return volumes_.value(identity, 1.0); }
  double screenVolumeOf(const QString& identity) const { return screenVolumes_.value(identity, 1.0); }
  bool isMuted(const QString& identity) const { return muted_.contains(identity); }

  void setVolume(MediaRoomClient* room, const QString& identity, double volume);
  void setScreenVolume(MediaRoomClient* room, const QString& identity, double volume);
  void setMuted(MediaRoomClient* room, const QString& identity, bool muted);
  static bool hasScreenAudio(const MediaRoomClient* room, const QString& identity);
  // Applies every stored choice again (tracks that appeared since get them).
  void reapply(MediaRoomClient* room);
  // Forgets every choice, without notifying, and puts the tracks they changed
  // back to full volume on the room they were applied to, where it is still
  // there.
  void reset();

 Q_SIGNALS:
  void changed();

 private:
  void apply(MediaRoomClient* room, const QString& identity);

  QHash<QString, double> volumes_;
  QHash<QString, double> screenVolumes_;
  QSet<QString> muted_;
  // Tracks set to anything but full volume, and the room they are in.
  QSet<QString> lowered_;
  QPointer<MediaRoomClient> room_;
};

}  // namespace tavrune
