// A drawing surface's received "activity" message. Strokes read straight
// from the text must be the strokes the general reading of the same message
// gives; a difference stops the run.
#include "fuzz_target.h"

#include "core/voice_session/data_message.h"
#include "features/voice/annotation/domain/activity_message.h"
#include "features/voice/annotation/domain/stroke_text_reader.h"

#include <cstdlib>

using namespace tavrune;

namespace {

bool same(const std::optional<AnnotationStroke>& a, const std::optional<AnnotationStroke>& b) {
  if (!a || !b) return !a && !b;
  return a->colour == b->colour && a->highlight == b->highlight && a->width == b->width && a->author == b->author &&
         a->id == b->id && a->continuation == b->continuation && a->points == b->points;
}

bool same(const std::optional<QList<std::optional<AnnotationStroke>>>& a,
          const std::optional<QList<std::optional<AnnotationStroke>>>& b) {
  if (!a || !b) return !a && !b;
  if (a->size() != b->size()) return false;
  for (qsizetype i = 0; i < a->size(); ++i) {
    if (!same(a->at(i), b->at(i))) return false;
  }
  return true;
}

}  // namespace

TAVRUNE_FUZZ_TARGET(drawing_messages) {
  const QByteArray payload = fuzz::bytesOf(data, size);
  readActivityMessage(payload, QStringLiteral("bora"));
  if (!QByteArrayView(payload).isValidUtf8()) return;
  const std::optional<ActivityMessage> text = readStrokeText(payload);
  if (!text) return;
  const std::optional<QJsonObject> whole = decodeDataMessage(payload);
  if (!whole) std::abort();
  const ActivityMessage general(*whole);
  if (!same(text->stroke(), general.stroke()) || !same(text->strokes(), general.strokes())) std::abort();
}
