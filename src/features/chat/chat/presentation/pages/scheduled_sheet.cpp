#include "features/chat/chat/presentation/pages/scheduled_sheet.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

constexpr int kScheduledSheetWidth = 360;

class ScheduledSheet : public QDialog {
 public:
  ScheduledSheet(QWidget* page, std::shared_ptr<MessageOpsController> ops, QList<QJsonObject> scheduled)
      : QDialog(page), page_(page), ops_(std::move(ops)), scheduled_(std::move(scheduled)) {
    setObjectName(QStringLiteral("scheduledSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::t(QStringLiteral("scheduled_h")));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(L10n::t(QStringLiteral("scheduled_h")), this);
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    rowsHost_ = new QWidget(this);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rowsHost_);
    column->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(L10n::t(QStringLiteral("close")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setFixedWidth(panelWidth(page, kScheduledSheetWidth) + 24);
    rebuild();
  }

 private:
  void rebuild() {
    // Only ever called after the awaits of a withdrawal, never from a row's own click.
    clearListRows(rows_);
    const Theme& theme = currentTheme();
    if (scheduled_.isEmpty()) {
      auto* none = new QLabel(L10n::t(QStringLiteral("no_scheduled")), rowsHost_);
      none->setObjectName(QStringLiteral("noScheduled"));
      none->setTextFormat(Qt::PlainText);
      none->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurfaceVariant.name()));
      rows_->addWidget(none);
    }
    const int textWidth = panelWidth(page_, kScheduledSheetWidth) - 48;
    for (const QJsonObject& item : scheduled_) {
      auto* row = new QWidget(rowsHost_);
      row->setObjectName(QStringLiteral("scheduledRow"));
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(4, 2, 0, 2);
      auto* texts = new QVBoxLayout();
      texts->setSpacing(0);
      auto* text = new QLabel(row);
      text->setObjectName(QStringLiteral("scheduledText"));
      text->setTextFormat(Qt::PlainText);
      const QString body = chat::textOf(item, QLatin1StringView("text")).simplified();
      text->setText(text->fontMetrics().elidedText(body, Qt::ElideRight, textWidth));
      setPlainToolTip(text, body);
      texts->addWidget(text);
      auto* when = new QLabel(fmtTs(item.value(QLatin1StringView("sendAt")).toVariant()), row);
      when->setObjectName(QStringLiteral("scheduledAt"));
      when->setTextFormat(Qt::PlainText);
      when->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.onSurfaceVariant.name()));
      texts->addWidget(when);
      line->addLayout(texts, 1);
      auto* remove = new QToolButton(row);
      remove->setObjectName(QStringLiteral("scheduledDelete"));
      remove->setIcon(materialIcon(QStringLiteral("delete"), theme.error, 20));
      remove->setIconSize(QSize(20, 20));
      remove->setAutoRaise(true);
      remove->setToolTip(L10n::t(QStringLiteral("delete")));
      remove->setAccessibleName(L10n::t(QStringLiteral("delete")));
      const qint64 id = chat::jsonNumberId(item.value(QLatin1StringView("id"))).value_or(0);
      connect(remove, &QToolButton::clicked, this, [this, id] { withdraw(id); });
      line->addWidget(remove, 0, Qt::AlignVCenter);
      rows_->addWidget(row);
    }
    rows_->addStretch(1);
  }

  void withdraw(qint64 id) {
    [](QPointer<ScheduledSheet> sheet, QPointer<QWidget> page, std::shared_ptr<MessageOpsController> ops,
       qint64 scheduleId) -> QCoro::Task<> {
      QCoro::Task<bool> asking = confirmAction(sheet, L10n::t(QStringLiteral("delete")) + QLatin1Char('?'));
      const bool confirmed = co_await std::move(asking);
      if (!confirmed || !sheet || !ops) co_return;
      QCoro::Task<bool> cancelling = ops->cancelSchedule(scheduleId);
      const bool ok = co_await std::move(cancelling);
      if (!ok) {
        if (page) showSnack(page, L10n::t(QStringLiteral("error_short")));
        co_return;
      }
      if (!sheet) co_return;
      sheet->scheduled_.removeIf([scheduleId](const QJsonObject& m) {
        return chat::jsonNumberId(m.value(QLatin1StringView("id"))).value_or(0) == scheduleId;
      });
      sheet->rebuild();
    }(this, page_, ops_, id);
  }

  QPointer<QWidget> page_;
  std::shared_ptr<MessageOpsController> ops_;
  QList<QJsonObject> scheduled_;
  QWidget* rowsHost_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
};

}  // namespace

void showScheduledSheet(QWidget* page, std::shared_ptr<MessageOpsController> ops, QList<QJsonObject> scheduled) {
  auto* sheet = new ScheduledSheet(page, std::move(ops), std::move(scheduled));
  sheet->resize(sheet->width(), 360);
  sheet->open();
}

}  // namespace tavrune
