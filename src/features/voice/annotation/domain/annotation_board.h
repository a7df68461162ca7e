#pragma once

#include "features/voice/annotation/domain/annotation_stroke.h"

#include <QList>

#include <optional>

namespace tavrune {

// The strokes of one drawing surface, oldest first, painted in that order.
class AnnotationBoard {
 public:
  static constexpr int kMaxStrokes = 500;
  // A highlighter mark lives this long from its record's creation.
  static constexpr qint64 kHighlightLifeMs = 5000;
  // How far from a line still hits it, beyond half its width (virtual units).
  static constexpr double kHitSlack = 12;

  const QList<AnnotationStroke>& strokes() const { return strokes_; }
  bool isEmpty() const { return strokes_.isEmpty(); }
  int size() const { return int(strokes_.size()); }

  // A stroke with an id replaces its earlier copy in place; otherwise it is
  // appended, dropping the oldest past the cap.
  void add(AnnotationStroke stroke);
  bool removeStroke(const QString& author, qint64 id);
  // Removes the author's last pen stroke with the pieces it continues.
  bool undoLastBy(const QString& author);
  // The newest pen stroke under a virtual point.
  std::optional<AnnotationStroke> strokeAt(QPointF point) const;
  // Drops highlighter marks created kHighlightLifeMs or more before `nowMs`.
  bool prune(qint64 nowMs);
  bool hasLiveHighlight() const;
  void clear() { strokes_.clear(); }
  // Removes every stroke of `author`; whether any went.
  bool clearBy(const QString& author);
  // The stroke (author, id), if it is on the board.
  const AnnotationStroke* find(const QString& author, qint64 id) const;

 private:
  int indexOf(const QString& author, qint64 id) const;

  QList<AnnotationStroke> strokes_;
};

// The distance from `p` to the segment a-b.
double distanceToSegment(QPointF p, QPointF a, QPointF b);

}  // namespace tavrune
