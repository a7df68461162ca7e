/*
 * Builds the chat page's small dialogs: lists of rows, who reacted, selectable text, a time picker
 * and a reminder menu. Each dialog is a heap child of the widget passed in, deletes itself on
 * close and is shown with open(), which returns at once, so answers arrive later through
 * callbacks. The list of reactors is loaded by a coroutine first and then shown as a rows sheet,
 * and the reminder menu hands its open-ended choice to the time picker.
 */
#include "features/chat/presentation/pages/chat_page_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/chat/presentation/controllers/forward_and_remind.h"
#include "features/message_ops/presentation/controllers/message_ops_controller.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The parameters are taken by value because they must outlive the caller while the coroutine is
// suspended. The shared pointer keeps the controller alive during the load, and the guarded page
// pointer turns null if the page is destroyed meanwhile.
QCoro::Task<> loadAndShowReactors(QPointer<QWidget> page, std::shared_ptr<MessageOpsController> ops, qint64 id,
                                  QString emoji) {
  QCoro::Task<std::optional<QStringList>> loading = ops->getReactors(emoji, id);
  const std::optional<QStringList> users = co_await std::move(loading);
  if (!page) co_return;
  // No value means the load failed and shows a snack; an empty list is a valid answer and opens
  // the sheet with its "no results" line.
  if (!users) {
    showSnack(page, L10n::t(QStringLiteral("error_short")));
    co_return;
  }
  QList<QPair<QString, QString>> rows;
  for (const QString& u : *users) rows.append({u, {}});
  showRowsSheet(page, emoji, rows, QStringLiteral("no_results"));
}

}  // namespace

// With no rows and an empty emptyKey the sheet has just its heading and the close button. Without
// onPick the rows are shown but a click does nothing more.
void showRowsSheet(QWidget* page, const QString& heading, const QList<QPair<QString, QString>>& rows,
                   const QString& emptyKey, std::function<void(int row)> onPick) {
  auto* dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("rowsSheet"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(heading, dialog);
  // A label guesses the format by default, so a name that looks like markup would be rendered as
  // such.
  title->setTextFormat(Qt::PlainText);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  column->addWidget(title);
  if (rows.isEmpty() && !emptyKey.isEmpty()) {
    auto* none = new QLabel(L10n::t(emptyKey), dialog);
    none->setTextFormat(Qt::PlainText);
    none->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));
    column->addWidget(none);
  } else if (!rows.isEmpty()) {
    auto* list = new QListWidget(dialog);
    for (const auto& [name, text] : rows) {
      // The text goes on a second line, cut to 240 UTF-16 units; a row without text is the name
      // alone.
      auto* item = new QListWidgetItem(text.isEmpty() ? name : name + QLatin1Char('\n') + text.left(240), list);
      item->setForeground(currentTheme().onSurface);
    }
    if (onPick) {
      QObject::connect(list, &QListWidget::itemClicked, dialog, [dialog, list, onPick](QListWidgetItem* item) {
        // The row number is read while the list is surely there. Closing only schedules the
        // deletion, so the callback can still run from this handler, and may open another dialog
        // without this one in the way.
        const int row = list->row(item);
        dialog->close();
        onPick(row);
      });
    }
    column->addWidget(list);
  }
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(L10n::t(QStringLiteral("close")), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  dialog->open();
}

void showReactors(QWidget* page, std::shared_ptr<MessageOpsController> ops, qint64 messageId, QString emoji) {
  // Pending messages have id 0, so there is nothing to ask the server about.
  if (!ops || messageId == 0) return;
  loadAndShowReactors(page, std::move(ops), messageId, std::move(emoji));
}

void showSelectableText(QWidget* page, const QString& title, const QString& text) {
  auto* dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("selectableText"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* column = new QVBoxLayout(dialog);
  auto* view = new QPlainTextEdit(text, dialog);  // plain text: nothing in it is interpreted
  view->setReadOnly(true);
  column->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  dialog->resize(420, 260);
  dialog->open();
}

// The callback runs on OK only; Cancel or closing the dialog drops the choice without a call.
void pickFutureDateTime(QWidget* page, std::function<void(const QDateTime& at)> picked) {
  const QDateTime now = Clock::instance().now().toLocalTime();
  auto* dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("futureTimeDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(L10n::t(QStringLiteral("remind_custom")));
  auto* column = new QVBoxLayout(dialog);
  auto* field = new QDateTimeEdit(now.addSecs(3'600), dialog);
  field->setObjectName(QStringLiteral("futureTime"));
  field->setCalendarPopup(true);
  field->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  field->setMinimumDate(now.date());
  // 31,536,000 seconds are 365 days. Both limits bound the date alone, so an earlier hour of today
  // can still be entered.
  field->setMaximumDate(now.addSecs(31'536'000).date());
  column->addWidget(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  QObject::connect(dialog, &QDialog::accepted, dialog, [field, picked] {
    // The clock is read again here because the dialog may have stood open for a while; the chosen
    // time is checked against this moment, not against the one that filled the field.
    picked(futureOrSoon(field->dateTime(), Clock::instance().now().toLocalTime()));
  });
  dialog->open();
}

void showReminderSheet(QWidget* page, std::function<void(const QDateTime& at)> setAt) {
  // The presets count from now, when the sheet opens, not from the tap.
  const QDateTime opened = Clock::instance().now().toLocalTime();
  auto* dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("reminderSheet"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(L10n::t(QStringLiteral("remind_me")));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("reminderChoices"));
  // The rows must keep the order of reminderChoices(), since a click finds its choice by row
  // number.
  for (const ReminderChoice& choice : reminderChoices()) {
    auto* item = new QListWidgetItem(materialIcon(choice.glyph, currentTheme().onSurfaceVariant, 20),
                                     L10n::t(choice.textKey), list);
    item->setForeground(currentTheme().onSurface);
  }
  column->addWidget(list);
  QPointer<QDialog> sheet(dialog);
  QObject::connect(list, &QListWidget::itemClicked, dialog, [sheet, list, opened, setAt](QListWidgetItem* item) {
    const ReminderChoice& choice = reminderChoices().at(list->row(item));
    // Shared by both ways of choosing: the sheet closes first, then the time is handed over, even
    // if the sheet has already gone.
    auto finish = [sheet, setAt](const QDateTime& at) {
      if (sheet) sheet->close();
      setAt(at);
    };
    // A choice of 1,200 seconds in a sheet opened at 10:00 and tapped at 10:05 gives 10:20. A
    // choice without positive seconds asks for a time instead.
    if (choice.seconds > 0) {
      finish(opened.addSecs(choice.seconds));
    } else {
      // The sheet stays open beneath the picker and closes only once a time is accepted, so
      // cancelling leads back to the choices.
      pickFutureDateTime(sheet, finish);
    }
  });
  dialog->open();
}

}  // namespace tavrune
