#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// The pickers' parts are named after `prefix`: the dialogs
// `<prefix>_date_dialog` and `<prefix>_time_dialog`, the calendar
// `<prefix>_calendar`, the time field `<prefix>_time`, the buttons
// `<prefix>_ok` and `<prefix>_cancel`.

// A calendar from `first` to `last` that opens at `initial` (kept inside
// those days). None when cancelled.
QCoro::Task<std::optional<QDate>> askDate(QWidget* context, QString prefix, QDate first, QDate initial,
                                          QDate last);
// An hour and a minute, opening at `initial`'s. None when cancelled.
QCoro::Task<std::optional<QTime>> askTime(QWidget* context, QString prefix, QTime initial);

}  // namespace tavrune
