/*
 * Passes drawing and pointer messages between a voice session and the surfaces, emitting only
 * payloads that parse. Errors from publishing are ignored. The session is held weakly: once it is
 * gone, messages are dropped and the username is empty.
 */
#include "features/voice/annotation/data/voice_annotation_transport.h"

#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

namespace tavrune {

VoiceAnnotationTransport::VoiceAnnotationTransport(VoiceSession& session, QObject* parent)
    : AnnotationTransport(parent), session_(&session) {
  connect(&session, &VoiceSession::activityPayload, this, [this](const QByteArray& payload, const QString& sender) {
    const std::optional<ActivityMessage> message = readActivityMessage(payload, sender);
    if (message) Q_EMIT activityData(*message);
  });
}

void VoiceAnnotationTransport::publishActivityData(const QJsonObject& message) {
  if (session_) ignoreErrors(session_->publishActivityMessage(message));
}

QString VoiceAnnotationTransport::username() const { return session_ ? session_->username() : QString(); }

}  // namespace tavrune
