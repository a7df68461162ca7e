#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// One slice of the wheel as the service lists it.
struct WheelSegment {
  qint64 id = 0;
  QString label;  // a text key or a plain text
  QString kind;   // "coins", "cosmetic", "nothing" (others count as cosmetic)
  qint64 amount = 0;
  QString color;  // six or eight hex digits, "#" optional
  bool limited = false;
  std::optional<qint64> stockLeft;

  bool operator==(const WheelSegment&) const = default;
  // Numbers must be JSON numbers (truncated) or absent: anything else makes
  // the read fail (JsonTypeError).
  static WheelSegment fromJson(const QJsonObject& json);
  // What a spin won when its reply names no prize.
  static WheelSegment nothing();
  bool isWin() const { return kind != QLatin1String("nothing"); }
};

// A list of slices: a value that is not a list gives none; elements that are
// not objects are skipped.
QList<WheelSegment> parseWheelSegments(const QJsonValue& value);

// GET "/wheel".
struct WheelSnapshot {
  QList<WheelSegment> segments;
  bool canSpin = false;
  qint64 nextInMs = 0;

  bool operator==(const WheelSnapshot&) const = default;
  static WheelSnapshot fromJson(const QJsonObject& json);
};

// POST "/wheel/spin" answered 200.
struct SpinOutcome {
  QList<WheelSegment> segments;
  qint64 index = 0;
  WheelSegment prize = WheelSegment::nothing();
  // Absent when the reply has none: a missing balance is not a balance of 0.
  std::optional<qint64> balance;
  qint64 nextInMs = 0;

  bool operator==(const SpinOutcome&) const = default;
  static SpinOutcome fromJson(const QJsonObject& json);
};

}  // namespace tavrune
