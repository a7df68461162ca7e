#include "features/games/drawing/domain/drawing_frame_read.h"

#include "core/json/json_key_order.h"
#include "core/json/json_read.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

}  // namespace

DgNamedCounts DrawingFrameRead::counts(const QJsonValue& value, const QStringList& order, bool nonNumbersAsZero) {
  DgNamedCounts out;
  if (!value.isObject()) return out;
  const QJsonObject object = value.toObject();
  for (const QString& key : json::keysInOrder(object, order)) {
    const QJsonValue v = object.value(key);
    if (v.isDouble()) {
      out.append({key, json::numberInt(v)});
    } else if (nonNumbersAsZero) {
      out.append({key, 0});
    }
  }
  return out;
}

QList<QPair<QString, DgStrokes>> DrawingFrameRead::paintings(const QJsonValue& value, const QStringList& order) {
  QList<QPair<QString, DgStrokes>> out;
  if (!value.isObject()) return out;
  const QJsonObject object = value.toObject();
  for (const QString& key : json::keysInOrder(object, order)) {
    if (out.size() >= kDgMaxPaintings) break;
    out.append({key, dgReadStrokes(object.value(key), kDgPaintingBound)});
  }
  return out;
}

bool drawingSameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

bool drawingHasName(const QStringList& names, const QString& name) {
  const QString lower = name.toLower();
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.toLower() == lower; });
}

DgNamedCounts drawingRanked(const DgNamedCounts& scores) {
  DgNamedCounts out = scores;
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

}  // namespace tavrune
