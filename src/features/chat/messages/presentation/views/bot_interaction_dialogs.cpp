#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/chat/messages/domain/bots/bot_modal_form.h"
#include "features/chat/messages/presentation/controllers/bot_interaction_wait.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_length_cap.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kBotThinkingMs = 300'000;
constexpr int kBotFormRunningMs = 30'000;

GatewayClient* interactionGateway() {
  if (!hasAppContainer()) return nullptr;
  return keptValue(appContainer(), gatewayClientProvider);
}

QLabel* botPlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // A bot's words are mostly left to right; they still start at the window's start edge.
  if (parent && parent->layoutDirection() == Qt::RightToLeft) label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  return label;
}

// A bot's left-to-right hint keeps its stops at its end in a right-to-left field.
QString botHintText(const QString& text, const QWidget* field) {
  if (text.isEmpty() || field->layoutDirection() != Qt::RightToLeft || text.isRightToLeft()) return text;
  return QChar(0x200E) + text + QChar(0x200E);
}

// One editor per form field; the texts are read back in field order.
struct BotModalEditors {
  QList<QLineEdit*> lines;
  QList<QPlainTextEdit*> paragraphs;
  QList<bool> isParagraph;

  QStringList texts() const {
    QStringList out;
    int l = 0;
    int p = 0;
    for (bool paragraph : isParagraph) out.append(paragraph ? paragraphs[p++]->toPlainText() : lines[l++]->text());
    return out;
  }
};

}  // namespace

void hideCurrentSnack(QWidget* context) {
  if (!context) return;
  for (QWidget* snack : context->window()->findChildren<QWidget*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly)) {
    snack->hide();
    snack->deleteLater();
  }
}

QDialog* botReplyDialog(QWidget* context, const QString& title, const QString& content) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("botReplyDialog"));
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  auto* heading = botPlainLabel(title, dialog);
  heading->setObjectName(QStringLiteral("botReplyTitle"));
  heading->setFont(currentTheme().text.titleMedium);
  column->addWidget(heading);
  auto* body = botPlainLabel(content, dialog);
  body->setObjectName(QStringLiteral("botReplyContent"));
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(body);
  auto* buttons = new QDialogButtonBox(dialog);
  auto* close = buttons->addButton(L10n::t(QStringLiteral("close_w")), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("botReplyClose"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  return dialog;
}

QCoro::Task<> resolveBotInteraction(QWidget* context, QString interactionId, QString title, BotReplyOptions options) {
  QPointer<QWidget> view(context);
  auto onDeferred = [view] {
    if (!view) return;
    hideCurrentSnack(view);
    showSnack(view, L10n::t(QStringLiteral("bot_thinking")), std::nullopt, kBotThinkingMs);
  };
  QCoro::Task<BotInteractionOutcome> waiting =
      BotInteractionWait::await(interactionId, options.initialMs, options.poll, interactionGateway(), onDeferred);
  const BotInteractionOutcome outcome = co_await std::move(waiting);
  if (!view) co_return;
  hideCurrentSnack(view);
  switch (outcome.kind) {
    case BotInteractionOutcome::Kind::Reply: {
      if (!json::isTrue(outcome.data.value(QLatin1StringView("ephemeral")))) co_return;
      QDialog* dialog = botReplyDialog(view, title, json::text(outcome.data.value(QLatin1StringView("content"))));
      QCoro::Task<int> shown = awaitDialog(dialog);
      co_await std::move(shown);
      break;
    }
    case BotInteractionOutcome::Kind::Modal: {
      QCoro::Task<> form = showBotModal(view, outcome.data, options.poll, title);
      co_await std::move(form);
      break;
    }
    case BotInteractionOutcome::Kind::Timeout:
      if (options.notifyTimeout) showSnack(view, L10n::t(QStringLiteral("cmd_timeout")));
      break;
  }
}

QCoro::Task<> showBotModal(QWidget* context, QJsonObject payload, bool poll, QString title) {
  const QList<BotModalField> fields = BotModalField::fromPayload(payload);
  if (fields.isEmpty() || !context) co_return;
  QPointer<QWidget> view(context);
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("botModal"));
  const QString heading = payload.contains(QLatin1StringView("title"))
                              ? json::text(payload.value(QLatin1StringView("title")))
                              : title;
  dialog->setWindowTitle(heading);
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  auto* headingLabel = botPlainLabel(heading, dialog);
  headingLabel->setFont(currentTheme().text.titleMedium);
  column->addWidget(headingLabel);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  auto editors = std::make_shared<BotModalEditors>();
  for (const BotModalField& f : fields) {
    rows->addWidget(botPlainLabel(f.label, body));
    editors->isParagraph.append(f.paragraph);
    if (f.paragraph) {
      auto* edit = new QPlainTextEdit(f.value, body);
      edit->setObjectName(QStringLiteral("botField_") + f.customId);
      edit->setPlaceholderText(botHintText(f.placeholder, edit));
      edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
      if (f.maxLength > 0) new TextLengthCap(edit, f.maxLength);
      rows->addWidget(edit);
      editors->paragraphs.append(edit);
    } else {
      auto* edit = new QLineEdit(f.value, body);
      edit->setObjectName(QStringLiteral("botField_") + f.customId);
      edit->setPlaceholderText(botHintText(f.placeholder, edit));
      if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
      rows->addWidget(edit);
      editors->lines.append(edit);
    }
  }
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  auto* error = botPlainLabel(QString(), dialog);
  error->setObjectName(QStringLiteral("botModalError"));
  error->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().error.name()));
  error->hide();
  column->addWidget(error);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(L10n::t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  auto* submit = buttons->addButton(L10n::t(QStringLiteral("submit")), QDialogButtonBox::AcceptRole);
  submit->setObjectName(QStringLiteral("botModalSubmit"));
  // In the column, under the fields: a box left out of the layout sits at
  // the dialog's top left over the title, squeezed to its minimum.
  column->addWidget(buttons);
  // As tall as its fields, up to most of the window: a scroll bar only when
  // they cannot all show.
  const int wanted = body->sizeHint().height() + headingLabel->sizeHint().height() + buttons->sizeHint().height() + 72;
  const int room = qMax(240, context->window()->height() * 9 / 10);
  dialog->resize(qMax(dialog->minimumWidth(), dialog->sizeHint().width()), qMin(wanted, room));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, error, editors, fields] {
    if (const std::optional<QString> problem = botModalError(fields, editors->texts())) {
      error->setText(*problem);
      error->show();
      return;
    }
    dialog->accept();
  });
  auto texts = std::make_shared<QStringList>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [texts, editors] { *texts = editors->texts(); });
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  if (result != QDialog::Accepted || !view) co_return;
  QCoro::Task<PostJsonResult> sending = appContainer().read(developersControllerProvider)->submitModal(json::text(payload.value(QLatin1StringView("customId"))),
                                                    botModalValues(fields, *texts),
                                                    json::text(payload.value(QLatin1StringView("interaction"))));
  const PostJsonResult reply = co_await std::move(sending);
  if (!view) co_return;
  const QString next = json::text(reply.json.value(QLatin1StringView("id")));
  if (reply.status != 200 || next.isEmpty()) {
    showSnack(view, tServerError(json::text(reply.json.value(QLatin1StringView("error"))), QStringLiteral("an_error")));
    co_return;
  }
  showSnack(view, L10n::t(QStringLiteral("running_cmd")), std::nullopt, kBotFormRunningMs);
  BotReplyOptions again;
  again.poll = poll;
  QCoro::Task<> following = resolveBotInteraction(view, next, title, again);
  co_await std::move(following);
}

}  // namespace tavrune
