#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

class ProviderContainer;

// The notifications category: the default level and the keywords (kept in
// AppSettings and on the service) and the quiet hours (on the service only).
// Whenever the service refuses or misses a change, the values are read back
// from it and "error_occurred" is reported, so the page never shows a
// setting the service does not hold.
class NotificationSectionController : public QObject {
  Q_OBJECT
 public:
  explicit NotificationSectionController(ProviderContainer& container, QObject* parent = nullptr);

  QStringList keywords;
  QString globalLevel = QStringLiteral("all");
  bool quietOn = false;
  int quietStart = 1320;
  int quietEnd = 420;
  QString quietTz;
  bool quietActiveNow = false;
  QList<QJsonObject> zones;

  // The device's offset from UTC in minutes; replaceable for tests.
  std::function<int()> utcOffsetMinutes;

  // Copies the values AppSettings holds (no request).
  void takeLocalValues();
  QCoro::Task<> loadPrefs();
  QCoro::Task<> setGlobalLevel(QString level);

  // False (and nothing sent) for an empty, duplicate or 26th keyword.
  bool addKeyword(const QString& text);
  void removeKeyword(const QString& keyword);
  QCoro::Task<bool> saveKeywords();

  QCoro::Task<> loadQuietHours();
  QCoro::Task<bool> saveQuietHours();
  QCoro::Task<bool> setQuietOn(bool on);
  QCoro::Task<bool> setQuietTz(QString tz);
  QCoro::Task<bool> setQuietTime(bool start, int minutes);

  // The zone menu's value: quietTz when some zone has exactly that name.
  QString zoneMenuValue() const;

 Q_SIGNALS:
  void changed();
  void message(const QString& key);

 private:
  // The quiet-hours map applied; false when it was empty.
  bool applyQuiet(const QJsonObject& map);

  // The quiet-hours values the service last confirmed (the defaults before
  // any), put back when a refused change cannot be re-read either.
  struct QuietValues {
    bool on = false;
    int start = 1320;
    int end = 420;
    QString tz;
  };
  QuietValues confirmed_;

  ProviderContainer& container_;
};

}  // namespace tavrune
