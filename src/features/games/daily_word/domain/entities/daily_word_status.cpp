/*
 * Reads the service's JSON leniently, so that missing fields become defaults instead of errors.
 */
#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include "core/json/json_read.h"

#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace tavrune {

namespace {

// Gives 0 when no whole number can be read.
int dailyWholeNumber(const QJsonValue& v) { return json::intNumber(v).value_or(0); }

}  // namespace

DailyWordStatus DailyWordStatus::fromJson(const QJsonObject& json) {
  DailyWordStatus s;
  const QJsonValue date = json.value(QStringLiteral("date"));
  // A missing or null date leaves the text empty, which makes dailyWordDay use the device's date.
  if (!date.isUndefined() && !date.isNull()) s.date = date.toVariant().toString();
  s.played = json.value(QStringLiteral("played")).toBool(false);
  s.guesses = dailyWholeNumber(json.value(QStringLiteral("guesses")));
  s.solved = json.value(QStringLiteral("solved")).toBool(false);
  s.streak = dailyWholeNumber(json.value(QStringLiteral("streak")));
  return s;
}

}  // namespace tavrune
