#include "features/games/drawing/domain/dg_stroke.h"

#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// "i", "c" or "w": missing gives `missing`, a non-number refuses the stroke.
std::optional<qint64> dgStrokeField(const QJsonObject& o, QLatin1String key, qint64 missing) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined() || v.isNull()) return missing;
  if (!v.isDouble()) return std::nullopt;
  return json::numberInt(v);
}

}  // namespace

std::optional<DgStroke> DgStroke::tryParse(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  constexpr qint64 kMissingId = std::numeric_limits<qint64>::min();
  const std::optional<qint64> id = dgStrokeField(o, QLatin1String("i"), kMissingId);
  const std::optional<qint64> colour = dgStrokeField(o, QLatin1String("c"), -1);
  const std::optional<qint64> width = dgStrokeField(o, QLatin1String("w"), -1);
  if (!id || !colour || !width || *id == kMissingId) return std::nullopt;
  if (*colour < 0 || *colour > kDgMaxColour || *width < 0 || *width > kDgMaxWidth) return std::nullopt;
  const QJsonValue p = o.value(QLatin1String("p"));
  if (!p.isArray()) return std::nullopt;
  const QJsonArray list = p.toArray();
  if (list.isEmpty() || list.size() % 2 != 0 || list.size() > kDgMaxStrokeNumbers) return std::nullopt;
  DgStroke s;
  s.id = *id;
  s.colour = static_cast<int>(*colour);
  s.width = static_cast<int>(*width);
  s.points.reserve(list.size());
  for (const QJsonValue& n : list) {
    if (!n.isDouble()) return std::nullopt;
    s.points.append(static_cast<qint16>(std::clamp<qint64>(json::numberInt(n), 0, 1000)));
  }
  return s;
}

QByteArray DgStroke::toJsonText() const {
  QByteArray out;
  out.reserve(32 + points.size() * 5);
  out.append("{\"i\":").append(QByteArray::number(id));
  out.append(",\"c\":").append(QByteArray::number(colour));
  out.append(",\"w\":").append(QByteArray::number(width));
  out.append(",\"p\":[");
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (i > 0) out.append(',');
    out.append(QByteArray::number(points.at(i)));
  }
  out.append("]}");
  return out;
}

QJsonValue DgStroke::toJson() const { return QJsonDocument::fromJson(toJsonText()).object(); }

bool dgAcceptPoint(QList<qint16>& points, int x, int y) {
  if (points.size() >= kDgMaxStrokeNumbers) return false;
  x = std::clamp(x, 0, 1000);
  y = std::clamp(y, 0, 1000);
  if (points.size() >= 2) {
    const qint64 dx = x - points.at(points.size() - 2);
    const qint64 dy = y - points.at(points.size() - 1);
    if (dx * dx + dy * dy < 144) return false;
  }
  points.append(static_cast<qint16>(x));
  points.append(static_cast<qint16>(y));
  return true;
}

int dgTotalPoints(const DgStrokes& strokes) {
  int total = 0;
  for (const DgStroke& s : strokes) total += s.pointCount();
  return total;
}

DgStrokes dgReadStrokes(const QJsonValue& value, DgStrokeBound bound) {
  DgStrokes out;
  if (!value.isArray()) return out;
  int points = 0;
  for (const QJsonValue& item : value.toArray()) {
    if (out.size() >= bound.strokes) break;
    std::optional<DgStroke> s = DgStroke::tryParse(item);
    if (!s) continue;
    if (points + s->pointCount() > bound.points) break;
    points += s->pointCount();
    out.append(std::move(*s));
  }
  return out;
}

QByteArray dgStrokesJsonText(const DgStrokes& strokes) {
  QByteArray out("[");
  for (qsizetype i = 0; i < strokes.size(); ++i) {
    if (i > 0) out.append(',');
    out.append(strokes.at(i).toJsonText());
  }
  out.append(']');
  return out;
}

bool dgHasStrokeId(const DgStrokes& strokes, qint64 id) {
  return std::any_of(strokes.begin(), strokes.end(), [id](const DgStroke& s) { return s.id == id; });
}

}  // namespace tavrune
