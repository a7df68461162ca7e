/*
 * Asks for a date or a time in a small dialog and returns the choice as an optional. Both pickers
 * build an input with pickButtons below it, wait in awaitDialog, then read the input once the
 * dialog was accepted. awaitDialog owns the clean-up of the dialog.
 */
#include "shared/dialogs/date_time_pick.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// Wires the button roles to accept and reject, which become the answer that the pickers test.
QDialogButtonBox* pickButtons(QDialog* dialog, const QString& prefix) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* cancel = buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  cancel->setObjectName(prefix + QStringLiteral("_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QPushButton* ok = buttons->addButton(t(QStringLiteral("ok")), QDialogButtonBox::AcceptRole);
  ok->setObjectName(prefix + QStringLiteral("_ok"));
  setButtonVariant(ok, ButtonVariant::filled);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

QCoro::Task<std::optional<QDate>> askDate(QWidget* context, QString prefix, QDate first, QDate initial,
                                          QDate last) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(prefix + QStringLiteral("_date_dialog"));
  auto* column = new QVBoxLayout(dialog);
  auto* calendar = new QCalendarWidget(dialog);
  calendar->setObjectName(prefix + QStringLiteral("_calendar"));
  calendar->setDateRange(first, last);
  // With a range of 1 to 31 March, an initial 5 April opens at 31 March. std::clamp requires that
  // first is not after last.
  calendar->setSelectedDate(std::clamp(initial, first, last));
  column->addWidget(calendar);
  column->addWidget(pickButtons(dialog, prefix));
  // The dialog can be destroyed while the coroutine waits, and the calendar, its child, goes with
  // it; the guarded pointer then reads null.
  QPointer<QCalendarWidget> picked(calendar);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int answer = co_await shown;
  if (answer != QDialog::Accepted || !picked) co_return std::nullopt;
  // The dialog is only scheduled for deletion at this point, so the calendar can still be read.
  co_return picked->selectedDate();
}

QCoro::Task<std::optional<QTime>> askTime(QWidget* context, QString prefix, QTime initial) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(prefix + QStringLiteral("_time_dialog"));
  auto* column = new QVBoxLayout(dialog);
  // Seconds are dropped here and again on return: 14:35:50 opens as 14:35 and comes back as
  // 14:35:00.
  auto* field = new QTimeEdit(QTime(initial.hour(), initial.minute()), dialog);
  field->setObjectName(prefix + QStringLiteral("_time"));
  field->setDisplayFormat(QStringLiteral("HH:mm"));
  column->addWidget(field);
  column->addWidget(pickButtons(dialog, prefix));
  QPointer<QTimeEdit> picked(field);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int answer = co_await shown;
  if (answer != QDialog::Accepted || !picked) co_return std::nullopt;
  co_return QTime(picked->time().hour(), picked->time().minute());
}

}  // namespace tavrune
