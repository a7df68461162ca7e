#pragma once

#include "features/voice/annotation/domain/annotation_transport.h"

#include <QPointer>

namespace tavrune {

class VoiceSession;

// The voice session as the drawing and pointer surfaces' transport: its
// "activity" data messages, read strictly (UTF-8, a JSON object) with the
// sender's identity as "_from", and the signed-in user's name as identity.
class VoiceAnnotationTransport final : public AnnotationTransport {
  Q_OBJECT
 public:
  explicit VoiceAnnotationTransport(VoiceSession& session, QObject* parent = nullptr);

  void publishActivityData(const QJsonObject& message) override;
  QString username() const override;

 private:
  QPointer<VoiceSession> session_;
};

}  // namespace tavrune
