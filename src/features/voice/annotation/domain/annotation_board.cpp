/*
 * Keeps a surface's strokes in one list whose order is both age and paint order. Searches for the
 * newest stroke therefore run from the end, and the cap drops from the front. Strokes are
 * identified by author and id together, with id 0 meaning unnumbered. Highlighter marks share the
 * list but are skipped by undo and hit testing, and leave by age through prune.
 */
#include "features/voice/annotation/domain/annotation_board.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tavrune {

int AnnotationBoard::indexOf(const QString& author, qint64 id) const {
  // A numbered stroke is on the board once at most, most often the newest
  // (the one being drawn); strokes without a number match from the oldest.
  if (id != 0) {
    for (int i = int(strokes_.size()) - 1; i >= 0; --i) {
      if (strokes_[i].id == id && strokes_[i].author == author) return i;
    }
    return -1;
  }
  for (int i = 0; i < strokes_.size(); ++i) {
    if (strokes_[i].id == 0 && strokes_[i].author == author) return i;
  }
  return -1;
}

// The pointer goes into the list, so it holds only until the board next changes.
const AnnotationStroke* AnnotationBoard::find(const QString& author, qint64 id) const {
  const int i = indexOf(author, id);
  return i < 0 ? nullptr : &strokes_[i];
}

void AnnotationBoard::add(AnnotationStroke stroke) {
  if (stroke.id != 0) {
    const int i = indexOf(stroke.author, stroke.id);
    if (i >= 0) {
      // Replacing in place keeps the stroke's place in the paint order while it grows.
      strokes_[i] = std::move(stroke);
      return;
    }
  }
  strokes_.append(std::move(stroke));
  while (strokes_.size() > kMaxStrokes) strokes_.removeFirst();
}

bool AnnotationBoard::removeStroke(const QString& author, qint64 id) {
  const int i = indexOf(author, id);
  if (i < 0) return false;
  strokes_.removeAt(i);
  return true;
}

bool AnnotationBoard::undoLastBy(const QString& author) {
  const auto ownPen = [&](int i) { return strokes_[i].author == author && !strokes_[i].highlight; };
  int last = -1;
  for (int i = int(strokes_.size()) - 1; i >= 0; --i) {
    if (ownPen(i)) {
      last = i;
      break;
    }
  }
  if (last < 0) return false;
  int head = last;
  // Each continuation leads back to the author's previous pen stroke. With A's stroke, B's stroke
  // and two continuations by A, head moves from 3 to 2 to 0. If the first piece has already gone,
  // the walk stops at the oldest one left.
  while (strokes_[head].continuation) {
    int earlier = -1;
    for (int i = head - 1; i >= 0; --i) {
      if (ownPen(i)) {
        earlier = i;
        break;
      }
    }
    if (earlier < 0) break;
    head = earlier;
  }
  // Going downwards keeps the lower indexes valid after each removal; strokes of others in between
  // stay.
  for (int i = last; i >= head; --i) {
    if (ownPen(i)) strokes_.removeAt(i);
  }
  return true;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  // A segment without length would divide by zero below.
  if (a == b) return QLineF(p, a).length();
  const QPointF ab = b - a;
  // t is the foot of the perpendicular along a-b, held to its ends. From (0,0) to (10,0), the
  // point (13,4) gives 1.3, held to 1, so the distance is 5, to the end b.
  const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
  return QLineF(p, a + t * ab).length();
}

std::optional<AnnotationStroke> AnnotationBoard::strokeAt(QPointF point) const {
  for (int i = int(strokes_.size()) - 1; i >= 0; --i) {
    const AnnotationStroke& s = strokes_[i];
    if (s.highlight || s.points.isEmpty()) continue;
    // A stroke 8 wide is hit within 4 + 12 = 16 units of its line.
    const double tolerance = s.width / 2 + kHitSlack;
    if (s.points.size() == 1) {
      if (QLineF(point, s.points.first()).length() <= tolerance) return s;
      continue;
    }
    for (int j = 1; j < s.points.size(); ++j) {
      if (distanceToSegment(point, s.points[j - 1], s.points[j]) <= tolerance) return s;
    }
  }
  return std::nullopt;
}

bool AnnotationBoard::prune(qint64 nowMs) {
  const qsizetype before = strokes_.size();
  // A mark created at 1000 stays at 5999 and goes at 6000.
  strokes_.removeIf([nowMs](const AnnotationStroke& s) { return s.highlight && nowMs - s.createdMs >= kHighlightLifeMs; });
  return strokes_.size() != before;
}

// Goes by presence, not age: an expired mark counts until prune removes it.
bool AnnotationBoard::hasLiveHighlight() const {
  return std::any_of(strokes_.begin(), strokes_.end(), [](const AnnotationStroke& s) { return s.highlight; });
}

bool AnnotationBoard::clearBy(const QString& author) {
  return strokes_.removeIf([&](const AnnotationStroke& s) { return s.author == author; }) > 0;
}

}  // namespace tavrune
