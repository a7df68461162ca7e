#pragma once

#include "features/games/drawing/domain/dg_stroke.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tavrune {

// No drawing game runs more rounds than this (a telephone game has one per
// seat); a round, a book or a step number past it, or below -1, is no state
// of the game and refuses the frame. Background numbers stay within int.
inline constexpr qint64 kDgMaxRounds = 1000;

// What the three drawing games read alike from their state frames.
struct DrawingFrameRead {
  // A name → integer map in `order` (the frame's key order; without it, the
  // sorted order QJsonObject keeps). Values that are not numbers are left
  // out, or read as 0 with `nonNumbersAsZero`.
  static DgNamedCounts counts(const QJsonValue& value, const QStringList& order, bool nonNumbersAsZero);
  // "subs": author → painting, in `order`, at most kDgMaxPaintings, each
  // painting within kDgPaintingBound.
  static QList<QPair<QString, DgStrokes>> paintings(const QJsonValue& value, const QStringList& order);
};

// Names compare without regard to case.
bool drawingSameName(const QString& a, const QString& b);
bool drawingHasName(const QStringList& names, const QString& name);
// The score strip's order: highest first, equal scores as they came.
DgNamedCounts drawingRanked(const DgNamedCounts& scores);

}  // namespace tavrune
