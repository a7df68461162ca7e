/*
 * Converts strokes to and from their short-keyed JSON form. Writing leaves out what reading
 * restores as a default, such as an empty author or an id of 0. Reading is strict about the stroke
 * as a whole but lenient about its points: a malformed colour, width, id or point list rejects the
 * stroke, while a bad point is merely skipped. The creation time is never sent; the reader
 * supplies it.
 */
#include "features/voice/annotation/domain/annotation_stroke.h"

#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// A whole JSON number within [low, high]; a fraction or a value outside
// gives none.
std::optional<qint64> wholeNumberWithin(const QJsonValue& v, qint64 low, qint64 high) {
  if (!json::strictInt(v)) return std::nullopt;
  return json::boundedInt(v, low, high);
}

// Only the number 1 sets a flag; true or "1" leaves it unset.
bool flagSet(const QJsonValue& v) { return v.isDouble() && v.toDouble() == 1.0; }

}  // namespace

QJsonObject AnnotationStroke::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("c"), qint64(colour));
  // A highlighter mark is sent without its width, so the reader keeps the default one.
  if (highlight) {
    o.insert(QStringLiteral("h"), 1);
  } else {
    o.insert(QStringLiteral("w"), width);
  }
  if (!author.isEmpty()) o.insert(QStringLiteral("u"), author);
  if (id != 0) o.insert(QStringLiteral("i"), id);
  if (continuation) o.insert(QStringLiteral("k"), 1);
  QJsonArray p;
  for (const QPointF& pt : points) {
    // Points travel as whole units, with halves rounded away from zero: 10.5 becomes 11 and -10.5
    // becomes -11.
    p.append(QJsonArray{qint64(std::round(pt.x())), qint64(std::round(pt.y()))});
  }
  o.insert(QStringLiteral("p"), p);
  return o;
}

std::optional<AnnotationStroke> AnnotationStroke::fromJson(const QJsonObject& o, const std::optional<QString>& author,
                                                           qint64 nowMs, std::optional<QList<QPointF>> points) {
  AnnotationStroke s;
  s.createdMs = nowMs;
  const QJsonValue c = o.value(QLatin1String("c"));
  if (!c.isUndefined()) {
    // The range is that of 32 bits, so the cast below loses nothing.
    const std::optional<qint64> colour = wholeNumberWithin(c, 0, 0xFFFFFFFFLL);
    if (!colour) return std::nullopt;
    s.colour = quint32(*colour);
  }
  s.highlight = flagSet(o.value(QLatin1String("h")));
  s.continuation = flagSet(o.value(QLatin1String("k")));
  const QJsonValue w = o.value(QLatin1String("w"));
  if (!w.isUndefined()) {
    // NaN has to be refused here, because clamp would let it through; other numbers are held to
    // the allowed widths.
    if (!w.isDouble() || std::isnan(w.toDouble())) return std::nullopt;
    s.width = std::clamp(w.toDouble(), kMinWidth, kMaxWidth);
  }
  // An author given by the caller overrides "u"; without one, a "u" that is no string leaves the
  // author empty.
  if (author) {
    s.author = *author;
  } else {
    const QJsonValue u = o.value(QLatin1String("u"));
    s.author = u.isString() ? u.toString() : QString();
  }
  const QJsonValue i = o.value(QLatin1String("i"));
  if (!i.isUndefined()) {
    const std::optional<qint64> id = wholeNumberWithin(i, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (!id) return std::nullopt;
    s.id = *id;
  }
  // Points the caller has already read are taken as they are and "p" is not looked at, so the cap
  // and heldPoint are up to that caller.
  if (points) {
    s.points = std::move(*points);
    return s;
  }
  const QJsonValue p = o.value(QLatin1String("p"));
  if (!p.isUndefined() && !p.isArray()) return std::nullopt;
  const QJsonArray list = p.toArray();
  s.points.reserve(std::min<qsizetype>(list.size(), kMaxPoints));
  for (const QJsonValue& entry : list) {
    // The cap counts points kept, not entries seen, so skipped entries use up none of it.
    if (s.points.size() >= kMaxPoints) break;
    if (!entry.isArray()) continue;
    const QJsonArray pair = entry.toArray();
    if (pair.size() != 2) continue;
    const QJsonValue xv = pair.at(0);
    const QJsonValue yv = pair.at(1);
    if (!xv.isDouble() || !yv.isDouble()) continue;
    const double x = xv.toDouble();
    const double y = yv.toDouble();
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    s.points.append(heldPoint(x, y));
  }
  return s;
}

}  // namespace tavrune
