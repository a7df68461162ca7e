// A run of "activity" messages, each from one of a few participants whose
// names the room vouches for, into a voice room's drawing surface and a
// shared screen's pointers. Nobody presents in a voice room, so every stroke
// on the board is its sender's own, and every pointer is labelled with its
// sender's name; anything else stops the run. Each line of the input is one
// message; its first byte picks the sender.
#include "fuzz_target.h"

#include "features/voice/annotation/domain/annotation_transport.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

#include <QSet>

#include <cstdlib>

using namespace tavrune;

namespace {

class FuzzTransport final : public AnnotationTransport {
 public:
  void publishActivityData(const QJsonObject&) override {}
  QString username() const override { return QStringLiteral("me"); }
  void deliver(const QByteArray& payload, const QString& sender) {
    if (const std::optional<ActivityMessage> message = readActivityMessage(payload, sender)) Q_EMIT activityData(*message);
  }
};

const QStringList& senders() {
  static const QStringList names{QStringLiteral("ayse"), QStringLiteral("Bora"), QStringLiteral("cem"), QString()};
  return names;
}

}  // namespace

TAVRUNE_FUZZ_TARGET(drawing_pointer) {
  fuzz::ensureApplication();
  FuzzTransport transport;
  DrawingProtocol whiteboard(transport, {QStringLiteral("wb"), false, std::nullopt});
  DrawingProtocol annotations(transport, {QStringLiteral("ann"), true, std::nullopt});
  PointerBoard pointers(transport, QStringLiteral("ayse"));
  whiteboard.open();
  annotations.open();
  pointers.open();
  QSet<QString> spoke;
  for (const QByteArray& line : fuzz::bytesOf(data, size).split('\n')) {
    if (line.isEmpty()) continue;
    const QString sender = senders().at(static_cast<unsigned char>(line.at(0)) % senders().size());
    if (!sender.isEmpty()) spoke.insert(sender);
    transport.deliver(line.mid(1), sender);
  }
  for (const DrawingProtocol* surface : {&whiteboard, &annotations}) {
    for (const AnnotationStroke& s : surface->board().strokes()) {
      if (!spoke.contains(s.author)) std::abort();
    }
    if (surface->board().size() > AnnotationBoard::kMaxStrokes) std::abort();
  }
  for (const PointerBoard::Pointer& p : pointers.pointers()) {
    if (p.label.toLower() != p.id.left(PointerBoard::kMaxLabel) || !spoke.contains(p.label)) std::abort();
  }
}
