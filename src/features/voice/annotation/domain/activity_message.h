#pragma once

#include "features/voice/annotation/domain/annotation_stroke.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// A received "activity" data message as the drawing and pointer surfaces
// take it. A message carrying strokes may have them read straight from its
// text: a catch-up is megabytes of points, and a JSON value for each point
// pair costs more than all the rest of taking it.
struct ActivityMessage {
  // A message read whole (its strokes, if any, among its members).
  ActivityMessage(QJsonObject members = {}) : fields(std::move(members)) {}  // NOLINT: a message is its members

  // The message's members; where its strokes were read from the text, all
  // but those ("s", "strokes").
  QJsonObject fields;
  // "s" read from the text: its stroke, or none where it is no stroke.
  std::optional<std::optional<AnnotationStroke>> textStroke;
  // "strokes" read from the text: each entry's stroke, or none where the
  // entry is no stroke.
  std::optional<QList<std::optional<AnnotationStroke>>> textStrokes;

  // "s" as a stroke, authored by its own "u": none when it is missing, no
  // object, or no stroke.
  std::optional<AnnotationStroke> stroke() const;
  // "strokes" as strokes, each entry in order (none where the entry is no
  // stroke): none when it is missing or no array.
  std::optional<QList<std::optional<AnnotationStroke>>> strokes() const;
};

}  // namespace tavrune
