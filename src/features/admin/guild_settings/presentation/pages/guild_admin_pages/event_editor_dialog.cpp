#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/event_editor_dialog.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "core/time/clock.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/date_time_pick.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/text_context_menu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

namespace {

QDialogButtonBox* eventDialogButtons(QDialog* dialog, const QString& okKey) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* cancel = buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("event_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QPushButton* ok = buttons->addButton(t(okKey), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("event_ok"));
  setButtonVariant(ok, ButtonVariant::filled);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

QCoro::Task<std::optional<QDate>> askEventDate(QWidget* context, QDate initial) {
  const QDate today = Clock::instance().now().toLocalTime().date();
  // An event in the past opens at today, the first day that can be picked.
  return askDate(context, QStringLiteral("event"), today, initial, today.addDays(365));
}

QCoro::Task<std::optional<QTime>> askEventTime(QWidget* context, QTime initial) {
  return askTime(context, QStringLiteral("event"), initial);
}

QCoro::Task<std::optional<EventDraft>> askEvent(QWidget* context, bool isNew, EventDraft draft) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(QStringLiteral("event_editor"));
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, t(isNew ? QStringLiteral("new_event") : QStringLiteral("edit_event")));
  auto* title = new QLineEdit(draft.title, dialog);
  title->setObjectName(QStringLiteral("event_title"));
  title->setPlaceholderText(t(QStringLiteral("title_f")));
  installAppTextContextMenu(title);
  column->addWidget(title);
  auto* description = new QLineEdit(draft.description, dialog);
  description->setObjectName(QStringLiteral("event_desc"));
  description->setPlaceholderText(t(QStringLiteral("desc")));
  installAppTextContextMenu(description);
  column->addWidget(description);
  auto* when = new QHBoxLayout;
  auto chosen = std::make_shared<QDateTime>(draft.start);
  auto* stamp = plainLabel(t(QStringLiteral("when_label")) + QStringLiteral(": ") + fmtTs(*chosen), dialog);
  stamp->setObjectName(QStringLiteral("event_when"));
  when->addWidget(stamp, 1);
  auto* pick = new QPushButton(t(QStringLiteral("pick_v")), dialog);
  pick->setObjectName(QStringLiteral("event_pick"));
  setButtonVariant(pick, ButtonVariant::text);
  when->addWidget(pick);
  column->addLayout(when);
  column->addWidget(eventDialogButtons(dialog, isNew ? QStringLiteral("create") : QStringLiteral("save")));
  QObject::connect(pick, &QPushButton::clicked, dialog, [dialog, stamp, chosen] {
    auto run = [](QPointer<QDialog> dialog, QPointer<QLabel> stamp, std::shared_ptr<QDateTime> chosen) -> QCoro::Task<> {
      QCoro::Task<std::optional<QDate>> dateAsked = askEventDate(dialog, chosen->date());
      const std::optional<QDate> date = co_await dateAsked;
      if (!date || !dialog) co_return;
      QCoro::Task<std::optional<QTime>> timeAsked = askEventTime(dialog, chosen->time());
      const std::optional<QTime> time = co_await timeAsked;
      if (!time || !dialog) co_return;
      *chosen = QDateTime(*date, *time, Qt::LocalTime);
      if (stamp) stamp->setText(t(QStringLiteral("when_label")) + QStringLiteral(": ") + fmtTs(*chosen));
    };
    run(QPointer<QDialog>(dialog), QPointer<QLabel>(stamp), chosen);
  });
  QPointer<QLineEdit> titleField(title);
  QPointer<QLineEdit> descriptionField(description);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int answer = co_await shown;
  if (answer != QDialog::Accepted || !titleField || !descriptionField) co_return std::nullopt;
  co_return EventDraft{titleField->text(), descriptionField->text(), *chosen};
}

}  // namespace tavrune
