/*
 * Turns the wheel's JSON into plain values: a snapshot for a read and an outcome for a spin, both
 * using the same slice parser. Nothing here catches a JsonTypeError, so one bad number in one
 * slice fails the whole read.
 */
#include "features/store/wheel/domain/entities/wheel_reads.h"

#include "core/json/json_read.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <QJsonArray>

namespace tavrune {

WheelSegment WheelSegment::fromJson(const QJsonObject& json) {
  WheelSegment s;
  s.id = cosmeticNumber(json, "id");
  s.label = json::text(json.value(QStringLiteral("label")));
  s.kind = json::text(json.value(QStringLiteral("kind")));
  s.amount = cosmeticNumber(json, "amount");
  s.color = json::text(json.value(QStringLiteral("color")));
  s.limited = json::isTrue(json.value(QStringLiteral("limited")));
  // Left unset when the reply has no figure, so that "none left" (0) and "no stock given" stay
  // apart.
  if (json::present(json.value(QStringLiteral("stockLeft")))) s.stockLeft = cosmeticNumber(json, "stockLeft");
  return s;
}

WheelSegment WheelSegment::nothing() {
  WheelSegment s;
  // isWin() compares against this exact word.
  s.kind = QStringLiteral("nothing");
  return s;
}

QList<WheelSegment> parseWheelSegments(const QJsonValue& value) {
  QList<WheelSegment> out;
  if (!value.isArray()) return out;
  for (const QJsonValue& v : value.toArray()) {
    if (v.isObject()) out.append(WheelSegment::fromJson(v.toObject()));
  }
  return out;
}

WheelSnapshot WheelSnapshot::fromJson(const QJsonObject& json) {
  WheelSnapshot s;
  s.segments = parseWheelSegments(json.value(QStringLiteral("segments")));
  s.canSpin = json::isTrue(json.value(QStringLiteral("canSpin")));
  s.nextInMs = cosmeticNumber(json, "nextInMs");
  return s;
}

SpinOutcome SpinOutcome::fromJson(const QJsonObject& json) {
  SpinOutcome o;
  o.segments = parseWheelSegments(json.value(QStringLiteral("segments")));
  // Taken as sent, without a check against the number of slices; wheelSpinEnd() holds it in range.
  o.index = cosmeticNumber(json, "index");
  const QJsonValue prize = json.value(QStringLiteral("prize"));
  if (prize.isObject()) o.prize = WheelSegment::fromJson(prize.toObject());
  if (json::present(json.value(QStringLiteral("balance")))) o.balance = cosmeticNumber(json, "balance");
  o.nextInMs = cosmeticNumber(json, "nextInMs");
  return o;
}

}  // namespace tavrune
