#include "features/social/feedback/presentation/feedback_dialog.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/social/feedback/feedback_providers.h"
#include "features/social/feedback/presentation/controllers/feedback_controller.h"
#include "shared/widgets/text_length_cap.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

FeedbackDialog::FeedbackDialog(std::shared_ptr<FeedbackController> controller, QWidget* parent)
    : QDialog(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("feedback_dialog"));
  setWindowTitle(t(QStringLiteral("feedback_title")));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  auto* title = new QLabel(t(QStringLiteral("feedback_title")), this);
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  title->setFont(font);
  column->addWidget(title);
  auto* desc = new QLabel(t(QStringLiteral("feedback_desc")), this);
  desc->setWordWrap(true);
  QPalette pal = desc->palette();
  pal.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
  desc->setPalette(pal);
  column->addWidget(desc);

  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  kinds_ = new QButtonGroup(this);
  kinds_->setExclusive(true);
  const QStringList icons{QStringLiteral("lightbulb"), QStringLiteral("warning"), QStringLiteral("star")};
  const QStringList labels{QStringLiteral("feedback_cat_suggestion"), QStringLiteral("feedback_cat_problem"),
                           QStringLiteral("feedback_cat_request")};
  for (int i = 0; i < FeedbackController::categories().size(); ++i) {
    const QString kind = FeedbackController::categories()[i];
    auto* b = new QPushButton(materialIcon(icons[i]), t(labels[i]), this);
    b->setObjectName(QStringLiteral("kind_") + kind);
    b->setCheckable(true);
    b->setChecked(kind == kind_);
    setButtonVariant(b, ButtonVariant::outlined);
    kinds_->addButton(b, i);
    segments->addWidget(b, 1);
    connect(b, &QPushButton::toggled, this, [this, kind](bool on) {
      if (on) kind_ = kind;
    });
  }
  column->addLayout(segments);
  setStyleSheet(QStringLiteral("QPushButton[objectName^=\"kind_\"]:checked { background: %1; color: white; }")
                    .arg(currentTheme().brand.name()));

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("feedback_text"));
  text_->setPlaceholderText(t(QStringLiteral("feedback_hint")));
  const int line = text_->fontMetrics().lineSpacing();
  text_->setMinimumHeight(line * 4 + 12);
  text_->setMaximumHeight(line * 8 + 12);
  column->addWidget(text_);
  auto* counter = new QLabel(QStringLiteral("0/%1").arg(kFieldLimit), this);
  counter->setTextFormat(Qt::PlainText);
  counter->setObjectName(QStringLiteral("feedback_counter"));
  counter->setAlignment(Qt::AlignTrailing);
  counter->setPalette(pal);
  column->addWidget(counter);
  // The field counts UTF-16 units, as the service's field limit does, and
  // refuses what does not fit; the code-point limit is checked when sending.
  new TextLengthCap(text_, kFieldLimit);
  connect(text_, &QPlainTextEdit::textChanged, this, [this, counter] {
    counter->setText(QStringLiteral("%1/%2").arg(text_->toPlainText().size()).arg(kFieldLimit));
    onTextChanged();
  });

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  cancel_ = new QPushButton(t(QStringLiteral("cancel")), this);
  cancel_->setObjectName(QStringLiteral("feedback_cancel"));
  setButtonVariant(cancel_, ButtonVariant::text);
  sendButton_ = new QPushButton(materialIcon(QStringLiteral("send"), Qt::white), t(QStringLiteral("feedback_send")), this);
  sendButton_->setObjectName(QStringLiteral("feedback_send"));
  setButtonVariant(sendButton_, ButtonVariant::filled);
  sendButton_->setEnabled(false);
  row->addWidget(cancel_);
  row->addWidget(sendButton_);
  column->addLayout(row);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(sendButton_, &QPushButton::clicked, this, [this] { send(); });
  setFixedWidth(panelWidth(parent, 440) + 40);
  QTimer::singleShot(0, text_, [t = text_] { t->setFocus(); });
}

void FeedbackDialog::onTextChanged() {
  const bool hasText = !text_->toPlainText().trimmed().isEmpty();
  if (hasText == hasText_) return;
  hasText_ = hasText;
  sendButton_->setEnabled(hasText_ && !sending_);
}

void FeedbackDialog::setSending(bool on) {
  sending_ = on;
  for (QAbstractButton* b : kinds_->buttons()) b->setEnabled(!on);
  text_->setReadOnly(on);
  text_->setEnabled(!on);
  cancel_->setEnabled(!on);
  sendButton_->setEnabled(!on && hasText_);
  sendButton_->setText(on ? QStringLiteral("…") : t(QStringLiteral("feedback_send")));
}

QCoro::Task<> FeedbackDialog::send() {
  QPointer<FeedbackDialog> self(this);
  if (sending_ || !hasText_) co_return;
  setSending(true);
  QWidget* context = parentWidget();
  auto controller = controller_;
  QCoro::Task<bool> request = controller->submit(kind_, text_->toPlainText());
  const bool ok = co_await request;
  if (!self || !isVisible()) co_return;
  if (ok) {
    accept();
    showSnack(context, t(QStringLiteral("feedback_thanks")));
  } else {
    setSending(false);
    showSnack(this, t(QStringLiteral("feedback_error")));
  }
}

QCoro::Task<> showFeedbackDialog(QWidget* context) {
  if (!context) co_return;
  auto* dialog = new FeedbackDialog(appContainer().read(feedbackControllerProvider), context->window());
  QCoro::Task<int> shown = awaitDialog(dialog);
  co_await shown;
}

}  // namespace tavrune
