/*
 * Holds the page's copy of the notification level, keywords and quiet hours, and moves it to and
 * from the service. Level and keywords are read by way of AppSettings, which loadPrefs() fills
 * before the fields are copied from it. Quiet hours go through their own data source, and a
 * snapshot of the last confirmed values is kept for undoing a refused change. The setters change
 * the field and emit changed() before the request, so the page follows at once.
 */
#include "features/home/settings/presentation/controllers/notification_section_controller.h"

#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"
#include "features/social/notifications/notifications_providers.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"
#include "features/home/settings/domain/settings_rules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

namespace tavrune {

NotificationSectionController::NotificationSectionController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container) {
  // offsetFromUtc() counts seconds, so two hours ahead of UTC is 7200 / 60 = 120 minutes, the unit
  // the zones are compared in.
  utcOffsetMinutes = [] { return QDateTime::currentDateTime().offsetFromUtc() / 60; };
}

// Emits nothing; a caller that wants the page redrawn must emit changed() itself, as loadPrefs()
// does.
void NotificationSectionController::takeLocalValues() {
  keywords = AppSettings::notifKeywords;
  globalLevel = AppSettings::globalNotifLevel();
}

QCoro::Task<> NotificationSectionController::loadPrefs() {
  QPointer<NotificationSectionController> self(this);
  std::shared_ptr<NotificationsController> notifications = container_.read(notificationsControllerProvider);
  try {
    const QJsonObject prefs = co_await notifications->getPrefs();
    if (prefs.isEmpty()) co_return;
    // AppSettings takes the answer even if the controller is gone by now, since it outlives the
    // page. Only the copy into the fields needs the check that follows.
    AppSettings::loadNotifPrefs(prefs);
    if (!self) co_return;
    takeLocalValues();
    Q_EMIT changed();
  } catch (...) {
  }
}

QCoro::Task<> NotificationSectionController::setGlobalLevel(QString level) {
  globalLevel = level;
  Q_EMIT changed();
  std::shared_ptr<NotificationsController> notifications = container_.read(notificationsControllerProvider);
  NotifPrefChange change;
  change.clearMute = true;
  co_await notifications->savePref(QStringLiteral("global"), QString(), level, change);
}

bool NotificationSectionController::addKeyword(const QString& text) {
  // withKeyword() returns a new list, so a refused text leaves the field untouched. The addition
  // stays local until saveKeywords() sends it.
  const std::optional<QStringList> next = withKeyword(keywords, text);
  if (!next) return false;
  keywords = *next;
  Q_EMIT changed();
  return true;
}

void NotificationSectionController::removeKeyword(const QString& keyword) {
  keywords.removeOne(keyword);
  Q_EMIT changed();
}

QCoro::Task<bool> NotificationSectionController::saveKeywords() {
  QPointer<NotificationSectionController> self(this);
  // The shared list changes before the service has answered. After a refusal, loadPrefs()
  // overwrites both it and the field with the service's values, when that read succeeds.
  AppSettings::notifKeywords = keywords;
  std::shared_ptr<NotificationsController> notifications = container_.read(notificationsControllerProvider);
  const QStringList sent = keywords;
  const bool ok = co_await notifications->saveKeywords(sent);
  if (ok || !self) co_return ok;
  co_await loadPrefs();
  if (self) Q_EMIT message(QStringLiteral("error_occurred"));
  co_return false;
}

// Reads the answer into the public fields without emitting, and leaves confirmed_ to the caller.
// An empty map changes nothing, which lets a caller tell "no answer" from "switched off".
bool NotificationSectionController::applyQuiet(const QJsonObject& map) {
  if (map.isEmpty()) return false;
  const QJsonObject quiet = json::object(map.value(QStringLiteral("quiet")));
  zones = json::objects(map.value(QStringLiteral("zones")));
  quietOn = json::isTrue(quiet.value(QStringLiteral("enabled")));
  const QJsonValue start = quiet.value(QStringLiteral("start"));
  const QJsonValue end = quiet.value(QStringLiteral("end"));
  // A missing or non-numeric time keeps the current one instead of turning into 0, which would
  // read as midnight.
  if (start.isDouble()) quietStart = json::wholeInt(start);
  if (end.isDouble()) quietEnd = json::wholeInt(end);
  quietActiveNow = json::isTrue(map.value(QStringLiteral("activeNow")));
  const QString tz = json::text(quiet.value(QStringLiteral("tz")));
  if (!tz.isEmpty()) {
    quietTz = tz;
  } else {
    // With no zone named, the first listed zone with the device's offset is taken: at 120 that is
    // the first entry whose offset is 120. Without a match it stays "UTC". The zone list must
    // already be filled from the same map.
    const int offset = utcOffsetMinutes ? utcOffsetMinutes() : 0;
    quietTz = QStringLiteral("UTC");
    for (const QJsonObject& zone : zones) {
      if (json::wholeInt(zone.value(QStringLiteral("offset"))) == offset) {
        quietTz = json::text(zone.value(QStringLiteral("tz")));
        break;
      }
    }
  }
  return true;
}

QCoro::Task<> NotificationSectionController::loadQuietHours() {
  QPointer<NotificationSectionController> self(this);
  std::shared_ptr<NotificationsRemoteDataSource> source = container_.read(notificationsRemoteDataSourceProvider);
  try {
    const QJsonObject map = co_await source->getQuietHours();
    if (!self) co_return;
    if (applyQuiet(map)) {
      // Taken after applyQuiet(), so the snapshot also holds a zone that was chosen by offset.
      confirmed_ = QuietValues{quietOn, quietStart, quietEnd, quietTz};
      Q_EMIT changed();
    }
  } catch (...) {
  }
}

QCoro::Task<bool> NotificationSectionController::saveQuietHours() {
  QPointer<NotificationSectionController> self(this);
  std::shared_ptr<NotificationsRemoteDataSource> source = container_.read(notificationsRemoteDataSourceProvider);
  const int status = co_await source->saveQuietHours(quietOn, quietStart, quietEnd, quietTz);
  if (!self) co_return false;
  if (status == 200) {
    confirmed_ = QuietValues{quietOn, quietStart, quietEnd, quietTz};
    // Reads the values back because the save answers only a status, while quietActiveNow comes
    // with the map.
    co_await loadQuietHours();
    co_return true;
  }
  // The service's own values are shown next, so a refused change does not
  // linger (nor does a refused switch-off read as off).
  const QuietValues before = confirmed_;
  std::shared_ptr<NotificationsRemoteDataSource> reader = container_.read(notificationsRemoteDataSourceProvider);
  const QJsonObject map = co_await reader->getQuietHours();
  if (!self) co_return false;
  if (applyQuiet(map)) {
    confirmed_ = QuietValues{quietOn, quietStart, quietEnd, quietTz};
  } else {
    // An empty answer leaves nothing to show, so the last confirmed values return: a start moved
    // from 1320 to 1380 and refused goes back to 1320. The zone list and quietActiveNow were not
    // edited and stay.
    quietOn = before.on;
    quietStart = before.start;
    quietEnd = before.end;
    quietTz = before.tz;
  }
  Q_EMIT changed();
  Q_EMIT message(QStringLiteral("error_occurred"));
  co_return false;
}

QCoro::Task<bool> NotificationSectionController::setQuietOn(bool on) {
  quietOn = on;
  Q_EMIT changed();
  co_return co_await saveQuietHours();
}

QCoro::Task<bool> NotificationSectionController::setQuietTz(QString tz) {
  quietTz = tz;
  Q_EMIT changed();
  co_return co_await saveQuietHours();
}

// `start` picks which end of the range is set. Minutes count from midnight and the start may be
// the larger number: the defaults 1320 and 420 run from 22:00 to 07:00 the next day.
QCoro::Task<bool> NotificationSectionController::setQuietTime(bool start, int minutes) {
  (start ? quietStart : quietEnd) = minutes;
  Q_EMIT changed();
  co_return co_await saveQuietHours();
}

// Empty when the list lacks the current zone, so the menu is not given a value it has no entry
// for.
QString NotificationSectionController::zoneMenuValue() const {
  for (const QJsonObject& zone : zones) {
    if (json::text(zone.value(QStringLiteral("tz"))) == quietTz) return quietTz;
  }
  return QString();
}

}  // namespace tavrune
