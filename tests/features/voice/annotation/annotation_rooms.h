#pragma once

#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "support/test_async.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tavrune::testing {

// Two participants in one in-process media room ("ayse" and "bora"), each
// with the room's transport for the shared surfaces, on virtual time.
class AnnotationRooms {
 public:
  struct Side {
    std::unique_ptr<LoopbackMediaRoom> room;
    std::unique_ptr<MeetingAnnotationTransport> transport;
  };

  explicit AnnotationRooms(const QString& address = QStringLiteral("loopback://media/annotation")) {
    for (auto [side, name] : {std::pair{&ayse, QStringLiteral("ayse")}, std::pair{&bora, QStringLiteral("bora")}}) {
      side->room = std::make_unique<LoopbackMediaRoom>();
      side->room->setLocalIdentity(name);
      await(side->room->connectTo(address, name + QStringLiteral(":annotation")));
      side->transport = std::make_unique<MeetingAnnotationTransport>(*side->room);
    }
  }
  ~AnnotationRooms() {
    for (Side* s : {&ayse, &bora}) {
      s->transport.reset();
      s->room.reset();
    }
  }

  // A message as a third participant `sender` sends it to ayse.
  void toAyse(const QJsonObject& message, const QString& sender) {
    ayse.room->receiveData(QJsonDocument(message).toJson(QJsonDocument::Compact), QStringLiteral("activity"), sender);
  }
  // What ayse sent, decoded, from the n-th message on.
  QList<QJsonObject> sentBy(const Side& side, int from = 0) const {
    QList<QJsonObject> out;
    const auto& sent = side.room->sentData();
    for (int i = from; i < sent.size(); ++i) out.append(QJsonDocument::fromJson(sent[i].payload).object());
    return out;
  }

  ScopedVirtualClock clock;
  Side ayse;
  Side bora;
};

}  // namespace tavrune::testing
