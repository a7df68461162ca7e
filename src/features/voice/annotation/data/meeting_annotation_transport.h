#pragma once

#include "features/voice/annotation/domain/annotation_transport.h"

#include <QPointer>

namespace tavrune {

class MediaRoomClient;

// A meeting's media room as the drawing and pointer surfaces' transport:
// "activity" data messages read strictly (UTF-8, a JSON object), the
// sender's identity added as "_from". The local identity is read from the
// room at each use, so one that arrives after the surface opened is used.
class MeetingAnnotationTransport final : public AnnotationTransport {
  Q_OBJECT
 public:
  explicit MeetingAnnotationTransport(MediaRoomClient& room, QObject* parent = nullptr);

  void publishActivityData(const QJsonObject& message) override;
  QString username() const override;
  QString displayName(const QString& identity) const override;

 private:
  void onData(const QByteArray& payload, const QString& topic, const QString& sender);

  QPointer<MediaRoomClient> room_;
};

}  // namespace tavrune
