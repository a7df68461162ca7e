#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// The service's record of the signed-in user's day.
struct DailyWordStatus {
  QString date;  // the service's day, "" when it sent none
  bool played = false;
  int guesses = 0;
  bool solved = false;
  int streak = 0;

  bool operator==(const DailyWordStatus&) const = default;
  static DailyWordStatus fromJson(const QJsonObject& json);
};

struct SubmitDailyWordParams {
  int guesses = 0;
  bool solved = false;
};

}  // namespace tavrune
