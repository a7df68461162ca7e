#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <optional>

namespace tavrune {

// One drawn stroke, or one piece of a long stroke, on a shared drawing
// surface. Positions are in virtual units: 0..1000 on each axis of the
// surface, whatever its pixel size. A stroke is known by (author, id).
struct AnnotationStroke {
  static constexpr quint32 kDefaultColour = 0xFFFF3B30u;
  static constexpr double kDefaultWidth = 4;
  static constexpr double kMinWidth = 1;
  static constexpr double kMaxWidth = 64;
  // One message carries at most this many points of one piece.
  static constexpr int kMaxPoints = 600;
  // Received points are held within this range: a little beyond the surface
  // stays as it is, a wild value cannot reach hit-testing or the painter.
  static constexpr double kLowestPoint = -1000;
  static constexpr double kHighestPoint = 2000;

  quint32 colour = kDefaultColour;
  bool highlight = false;
  double width = kDefaultWidth;
  QString author;
  // 0: a stroke without a number (never replaces another).
  qint64 id = 0;
  bool continuation = false;
  QList<QPointF> points;
  // When this record was made on this client (its fading counts from here).
  qint64 createdMs = 0;

  // The wire form: points as the nearest integers.
  QJsonObject toJson() const;
  // Reads a stroke; `author`, when given, replaces the message's own "u".
  // None when "c", "w", "i" or "p" is present but of the wrong kind, or "c"
  // or "i" is not a whole number in its range. `points`, when given, were
  // read from "p" apart (each as `heldPoint` holds it) and "p" is not read.
  static std::optional<AnnotationStroke> fromJson(const QJsonObject& o, const std::optional<QString>& author,
                                                  qint64 nowMs, std::optional<QList<QPointF>> points = std::nullopt);
  // A received point as a stroke keeps it.
  static QPointF heldPoint(double x, double y) {
    return {std::clamp(x, kLowestPoint, kHighestPoint), std::clamp(y, kLowestPoint, kHighestPoint)};
  }
};

}  // namespace tavrune
