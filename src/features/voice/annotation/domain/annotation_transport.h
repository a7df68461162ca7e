#pragma once

#include "features/voice/annotation/domain/activity_message.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tavrune {

// What the drawing and pointer surfaces talk through: the room's "activity"
// data messages, each received one with "_from" (the sending participant's
// identity, as the room names it) added. Messages are read once, from the
// wire straight into what the surfaces take: a catch-up is megabytes, and
// every conversion on the way costs as much as reading it.
class AnnotationTransport : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AnnotationTransport() override = default;

  // Sends one message to the others; a failure is swallowed, and nothing is
  // sent while the room has no local participant.
  virtual void publishActivityData(const QJsonObject& message) = 0;
  // The local participant's identity, read at each use.
  virtual QString username() const = 0;
  // The name the room vouches for a participant by, to label what they
  // point at; the identity itself when the room knows no other.
  virtual QString displayName(const QString& identity) const { return identity; }

 Q_SIGNALS:
  void activityData(const ActivityMessage& message);
};

}  // namespace tavrune
