#include "features/store/gift/presentation/gift_code_dialog.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/button_variant.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QCoro::Task<> showGiftCodeDialog(QWidget* context, QString code, int days) {
  QPointer<QWidget> host(context ? context->window() : nullptr);
  auto* dialog = new QDialog(host);
  dialog->setObjectName(QStringLiteral("gift_code_dialog"));
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, QStringLiteral("🎁 ") + L10n::t(QStringLiteral("gift_ready_title")));
  auto* line = plainLabel(QString::number(days) + QLatin1Char(' ') + L10n::t(QStringLiteral("gift_days")) +
                              QStringLiteral(" • ") + L10n::t(QStringLiteral("gift_ready_body")),
                          dialog);
  line->setObjectName(QStringLiteral("gift_code_line"));
  line->setWordWrap(true);
  column->addWidget(line);
  auto* shownCode = plainLabel(code, dialog);
  shownCode->setObjectName(QStringLiteral("gift_code_value"));
  shownCode->setAlignment(Qt::AlignCenter);
  shownCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont big = shownCode->font();
  big.setPixelSize(22);
  big.setBold(true);
  shownCode->setFont(big);
  const Theme& theme = currentTheme();
  shownCode->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:8px;padding:12px;}")
                               .arg(theme.surfaceHighest.name(), theme.outline.name()));
  column->addWidget(shownCode);
  auto* buttons = new QDialogButtonBox(dialog);
  auto* close = buttons->addButton(L10n::t(QStringLiteral("cv_close")), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("gift_code_close"));
  setButtonVariant(close, ButtonVariant::text);
  auto* copy = buttons->addButton(L10n::t(QStringLiteral("gift_copy")), QDialogButtonBox::AcceptRole);
  copy->setObjectName(QStringLiteral("gift_code_copy"));
  copy->setIcon(materialIcon(QStringLiteral("content_copy"), theme.onBrand, 18));
  copy->setDefault(true);
  setButtonVariant(copy, ButtonVariant::elevated);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(copy, &QPushButton::clicked, dialog, [dialog, host, code] {
    QGuiApplication::clipboard()->setText(code);
    if (host) showSnack(host, L10n::t(QStringLiteral("gift_copied")));
    dialog->accept();
  });
  column->addWidget(buttons);
  auto wait = awaitDialog(dialog);
  co_await std::move(wait);
}

}  // namespace tavrune
