/*
 * Carries drawing and pointer messages over a meeting's media room. Incoming data is filtered by
 * topic, parsed, and re-emitted if it reads as a message; outgoing objects are sent as compact
 * JSON on the same topic. The room is held weakly, so once it is gone sends do nothing and names
 * fall back.
 */
#include "features/voice/annotation/data/meeting_annotation_transport.h"

#include "core/voice_session/data_message.h"
#include "core/voice_session/media_room_client.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

#include <QJsonDocument>

namespace tavrune {

MeetingAnnotationTransport::MeetingAnnotationTransport(MediaRoomClient& room, QObject* parent)
    : AnnotationTransport(parent), room_(&room) {
  connect(&room, &MediaRoomClient::dataReceived, this, &MeetingAnnotationTransport::onData);
}

void MeetingAnnotationTransport::onData(const QByteArray& payload, const QString& topic, const QString& sender) {
  if (topic != kActivityDataTopic) return;
  const std::optional<ActivityMessage> message = readActivityMessage(payload, sender);
  if (message) Q_EMIT activityData(*message);
}

void MeetingAnnotationTransport::publishActivityData(const QJsonObject& message) {
  // Without a local participant the message is dropped, not queued.
  if (!room_ || !room_->localParticipant()) return;
  const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
  // The lambda captures nothing: it is destroyed at the end of this statement, while its
  // parameters live on in the coroutine frame until the send ends. A failed send is swallowed.
  [](QPointer<MediaRoomClient> room, QByteArray payload) -> QCoro::Task<> {
    if (!room) co_return;
    try {
      QCoro::Task<> sending = room->publishData(std::move(payload), kActivityDataTopic);
      co_await std::move(sending);
    } catch (...) {
    }
  }(room_, payload);
}

QString MeetingAnnotationTransport::username() const {
  if (!room_) return QStringLiteral("?");
  const std::optional<ParticipantInfo> me = room_->localParticipant();
  return me ? me->identity : QStringLiteral("?");
}

QString MeetingAnnotationTransport::displayName(const QString& identity) const {
  if (!room_) return identity;
  // The name comes from the metadata the service signed for the participant.
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    // A participant without a name, or an identity not found here, is shown by its identity.
    if (p.identity == identity) return p.name.isEmpty() ? identity : p.name;
  }
  return identity;
}

}  // namespace tavrune
