#pragma once

#include "features/voice/annotation/domain/activity_message.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavrune {

// Reads a message carrying strokes ("s" an object, or "strokes" an array)
// straight from its text, valid UTF-8, into its strokes' points. It takes
// only the plain form drawing messages are written in: texts without escapes
// or control characters, numbers without exponents, no name twice, nothing
// nested but the strokes and their point pairs. For anything else, an error
// included, it gives none and the message is read the general way, so what
// is taken, and how, is the general reading's.
std::optional<ActivityMessage> readStrokeText(QByteArrayView text);

// Reads a received payload: strict UTF-8 holding one JSON object, with
// "_from" set to the sender the room names. None for anything else.
std::optional<ActivityMessage> readActivityMessage(const QByteArray& payload, const QString& sender);

}  // namespace tavrune
