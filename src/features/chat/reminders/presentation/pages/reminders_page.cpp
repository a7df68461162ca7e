#include "features/chat/reminders/presentation/pages/reminders_page.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/chat/reminders/presentation/controllers/reminders_controller.h"
#include "features/chat/reminders/reminders_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/layout_aligned_text.h"
#include "features/identity/friends/presentation/views/social_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {


}  // namespace

RemindersPage::RemindersPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), controller_(container.read(remindersControllerProvider)) {
  setObjectName(QStringLiteral("reminders_page"));
  scroll_ = socialListFrame(this, t(QStringLiteral("reminders")), QStringLiteral("reminders_scroll"),
                            [this] { Q_EMIT backRequested(); });
  rebuild();
  load();
}

RemindersPage::~RemindersPage() = default;

QCoro::Task<> RemindersPage::load() {
  QPointer<RemindersPage> self(this);
  auto controller = controller_;
  QCoro::Task<std::optional<QList<Reminder>>> request = controller->getReminders();
  std::optional<QList<Reminder>> fresh = co_await request;
  if (!self) co_return;
  if (fresh) reminders_ = std::move(*fresh);
  loading_ = false;
  rebuild();
}

QCoro::Task<> RemindersPage::cancel(QString reminderId) {
  QPointer<RemindersPage> self(this);
  auto controller = controller_;
  QCoro::Task<bool> request = controller->cancel(reminderId);
  const bool cancelled = co_await request;
  if (!self || !cancelled) co_return;
  reminders_.removeIf([&reminderId](const Reminder& r) { return r.id == reminderId; });
  rebuild();
  showSnack(this, t(QStringLiteral("reminder_canceled")));
}

void RemindersPage::rebuild() {
  replaceScrollBody(scroll_, socialListBody({loading_, static_cast<int>(reminders_.size()),
                                             QStringLiteral("no_reminders"), QStringLiteral("reminders_list"),
                                             QMargins(), true,
                                             [this](int i, QWidget* list) { return row(reminders_[i], list); }}));
}

QWidget* RemindersPage::row(const Reminder& reminder, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("reminder_row"));
  row->setProperty("reminderId", reminder.id);
  const QString when = fmtTs(QVariant(reminder.remindAt));
  row->setAccessibleName(t(QStringLiteral("reminders")) + QStringLiteral(": ") + reminder.text +
                         QStringLiteral(" — ") + when);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 12, 8);
  line->setSpacing(12);
  line->addWidget(materialIconLabel(QStringLiteral("alarm"), 22, kBrand(), row), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = plainLabel(reminder.text, row);
  title->setObjectName(QStringLiteral("row_title"));
  title->setWordWrap(true);
  alignWithLayout(title);
  texts->addWidget(title);
  auto* due = plainLabel(when, row);
  due->setObjectName(QStringLiteral("row_subtitle"));
  QPalette pal = due->palette();
  pal.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
  due->setPalette(pal);
  alignWithLayout(due);
  texts->addWidget(due);
  line->addLayout(texts, 1);
  auto* close = shellIconButton(QStringLiteral("close"), t(QStringLiteral("cancel")), row, 18);
  close->setObjectName(QStringLiteral("cancel_button"));
  close->setAccessibleName(t(QStringLiteral("cancel")));
  const QString id = reminder.id;
  connect(close, &QToolButton::clicked, this, [this, id] { cancel(id); });
  line->addWidget(close);
  return row;
}

}  // namespace tavrune
