#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tavrune {

struct OverlaySpeaker {
  QString name;
  bool talking = false;
  bool muted = false;
  bool me = false;
};

// What the desktop overlays read of the voice session. The voice session
// provides it; without one the user counts as not in voice.
class OverlayVoiceSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // A room is open and its channel id is not empty.
  virtual bool inRoom() const = 0;
  virtual QString channelName() const = 0;
  virtual QString guildName() const = 0;
  // The user first, then the other participants.
  virtual QList<OverlaySpeaker> members() const = 0;
  virtual QString username() const = 0;

  virtual bool sharingScreen() const = 0;
  virtual bool sourceIsWindow() const = 0;
  virtual QString sourceId() const = 0;
  virtual void publishActivityData(const QVariantMap& message) = 0;

 Q_SIGNALS:
  void changed();
  // A data message of the room's "activity" topic.
  void activityData(const QVariantMap& message);
};

}  // namespace tavrune
