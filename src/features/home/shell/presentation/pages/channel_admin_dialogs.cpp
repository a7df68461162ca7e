/*
 * Builds the add-channel and channel-status dialogs and runs each one as a coroutine. A build
 * function assembles the widgets and wires them to a shared object handed in by its caller; the
 * matching ask function makes that object, awaits the dialog and reads the object only after
 * acceptance. The handlers hold the object by shared pointer, so it stays valid for as long as
 * either the dialog or the coroutine needs it.
 */
#include "features/home/shell/presentation/pages/channel_admin_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/pane_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// The key serves twice, as the text to translate and as the object name, so "cancel" gives
// "cancel_button". Auto-default is turned off because a QDialog would otherwise let Enter in a
// text field press one of its buttons.
QPushButton* dialogButton(const QString& key, QDialog* dialog, ButtonVariant variant = ButtonVariant::text) {
  auto* button = new QPushButton(L10n::t(key), dialog);
  button->setObjectName(key + QStringLiteral("_button"));
  button->setAutoDefault(false);
  setButtonVariant(button, variant);
  return button;
}

// A caption over its field, as the form fields of the other dialogs show it.
QLineEdit* captionedField(const QString& labelKey, const QString& text, QWidget* parent, QVBoxLayout* column) {
  column->addWidget(plainLabel(L10n::t(labelKey), parent));
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(labelKey);
  field->setPlaceholderText(L10n::t(labelKey));
  column->addWidget(field);
  return field;
}

}  // namespace

// The widgets start from the values in the form and write every later change straight back to it,
// so nothing has to be collected when the dialog closes. The context may be null: the dialog then
// has no parent window and a fallback height is used.
QDialog* buildCreateChannelDialog(QWidget* context, const Guild& guild, std::shared_ptr<CreateChannelForm> form) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("create_channel_dialog"));
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(24, 20, 16, 12);
  addDialogTitle(dialog, outer, L10n::t(QStringLiteral("add_channel")));

  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QScrollArea* scroll = paneListScroll(QStringLiteral("create_channel_scroll"), content, dialog);
  // The form sits on the dialog's own surface.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);

  column->addWidget(plainLabel(L10n::t(QStringLiteral("type")), content));
  auto* kind = new QComboBox(content);
  kind->setObjectName(QStringLiteral("channel_kind"));
  for (const ChannelKindChoice& c : channelKindChoices()) kind->addItem(c.symbol + QLatin1Char(' ') + L10n::t(c.labelKey), c.kind);
  // Done before the change signal is connected, so setting the start value does not write back to
  // the form.
  kind->setCurrentIndex(kind->findData(form->kind));
  column->addWidget(kind);

  QLineEdit* name = captionedField(QStringLiteral("ch_name"), form->name, content, column);

  const QList<GuildChannel> categories = parentCategories(guild);
  auto* parentLabel = plainLabel(L10n::t(QStringLiteral("category")), content);
  auto* parent = new QComboBox(content);
  parent->setObjectName(QStringLiteral("channel_parent"));
  // The first entry carries an empty id, which is what the form receives when the user goes back
  // to no category.
  parent->addItem(L10n::t(QStringLiteral("uncategorized")), QString());
  for (const GuildChannel& c : categories) parent->addItem(c.name(), c.id());
  column->addWidget(parentLabel);
  column->addWidget(parent);

  // The caption and the field share one box, so a single visibility switch hides both without
  // leaving a stray caption.
  auto* topicBox = new QWidget(content);
  auto* topicColumn = new QVBoxLayout(topicBox);
  topicColumn->setContentsMargins(0, 0, 0, 0);
  QLineEdit* topic = captionedField(QStringLiteral("topic_opt"), form->topic, topicBox, topicColumn);
  column->addWidget(topicBox);

  auto* slowBox = new QWidget(content);
  auto* slowColumn = new QVBoxLayout(slowBox);
  slowColumn->setContentsMargins(0, 0, 0, 0);
  QLineEdit* slowmode = captionedField(QStringLiteral("slowmode_sec"), form->slowmode, slowBox, slowColumn);
  // This is only a hint to on-screen keyboards. A hardware keyboard can still enter other
  // characters, and the form keeps the text as typed.
  slowmode->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(slowBox);
  column->addStretch(1);

  // Fields a kind hides keep their text: it is sent whatever the kind.
  // The dialog grows with the fields a kind brings while the window has room
  // for them, and scrolls only when it has not.
  const int room = std::max(160, (context ? context->window()->height() : 600) - 200);
  // Everything is captured by value because the handler below keeps this lambda long after the
  // function has returned.
  const auto showFor = [=](const QString& k) {
    const bool parentShown = CreateChannelForm::showsParent(k, categories);
    parentLabel->setVisible(parentShown);
    parent->setVisible(parentShown);
    topicBox->setVisible(CreateChannelForm::showsTopic(k));
    slowBox->setVisible(CreateChannelForm::showsSlowmode(k));
    // Drops the cached layout sizes so that the size hint read next counts only the fields now
    // visible.
    column->invalidate();
    // With a hint of 420 and room for 700 the area gets 420 and needs no scrolling; with room for
    // 300 it gets 300 and scrolls.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), room));
    if (dialog->isVisible()) dialog->adjustSize();
  };
  // Applies the starting kind by hand, since no change signal has fired yet.
  showFor(form->kind);
  QObject::connect(kind, &QComboBox::currentIndexChanged, dialog, [=](int) {
    form->kind = kind->currentData().toString();
    showFor(form->kind);
  });
  QObject::connect(parent, &QComboBox::currentIndexChanged, dialog,
                   [=](int) { form->parentId = parent->currentData().toString(); });
  QObject::connect(name, &QLineEdit::textChanged, dialog, [form](const QString& t) { form->name = t; });
  QObject::connect(topic, &QLineEdit::textChanged, dialog, [form](const QString& t) { form->topic = t; });
  QObject::connect(slowmode, &QLineEdit::textChanged, dialog, [form](const QString& t) { form->slowmode = t; });

  auto* row = new QHBoxLayout();
  row->addStretch(1);
  QPushButton* cancel = dialogButton(QStringLiteral("cancel"), dialog);
  QPushButton* create = dialogButton(QStringLiteral("create"), dialog);
  row->addWidget(cancel);
  row->addWidget(create);
  outer->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Accepting only ends the dialog with the right result code; the form already holds the current
  // values.
  QObject::connect(create, &QPushButton::clicked, dialog, &QDialog::accept);
  dialog->setMinimumWidth(panelWidth(context, 380));
  name->setFocus();
  return dialog;
}

// The guild is taken by value, so the coroutine frame owns it and does not depend on the caller's
// object across the await.
QCoro::Task<std::optional<CreateChannelForm>> askCreateChannel(QWidget* context, Guild guild) {
  if (!context) co_return std::nullopt;
  auto form = std::make_shared<CreateChannelForm>();
  QDialog* dialog = buildCreateChannelDialog(context, guild, form);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *form;
}

// The answer has three states: unset means no decision, an empty string means clear the status,
// and other text is the new status.
QDialog* buildChannelStatusDialog(QWidget* context, const QString& current, std::shared_ptr<std::optional<QString>> answer) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("channel_status_dialog"));
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  addDialogTitle(dialog, column, L10n::t(QStringLiteral("channel_status")));
  auto* field = new QLineEdit(current, dialog);
  field->setObjectName(QStringLiteral("channel_status_field"));
  field->setPlaceholderText(L10n::t(QStringLiteral("channel_status_hint")));
  // The limit applies before trimming, so outer spaces count towards the 120. A current status
  // longer than that is cut as the limit is set.
  field->setMaxLength(kChannelStatusMaxLength);
  column->addWidget(field);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  QPushButton* cancel = dialogButton(QStringLiteral("cancel"), dialog);
  QPushButton* clear = dialogButton(QStringLiteral("clear"), dialog);
  QPushButton* save = dialogButton(QStringLiteral("save"), dialog);
  row->addWidget(cancel);
  row->addWidget(clear);
  row->addWidget(save);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Stores a set but empty value, whatever the field holds, so the caller can tell clearing from
  // cancelling. The answer is written before accept() so that it is ready when the awaiting
  // coroutine goes on.
  QObject::connect(clear, &QPushButton::clicked, dialog, [dialog, answer] {
    *answer = QString();
    dialog->accept();
  });
  // Text of only spaces trims to an empty string and so has the same effect as "clear".
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, answer, field] {
    *answer = field->text().trimmed();
    dialog->accept();
  });
  // Enter goes through the save button's click, so both ways share one handler. The link is needed
  // because the buttons are not auto-default.
  QObject::connect(field, &QLineEdit::returnPressed, save, &QPushButton::click);
  dialog->setMinimumWidth(panelWidth(context, 340));
  field->setFocus();
  return dialog;
}

QCoro::Task<std::optional<QString>> askChannelStatus(QWidget* context, QString current) {
  if (!context) co_return std::nullopt;
  auto answer = std::make_shared<std::optional<QString>>();
  QDialog* dialog = buildChannelStatusDialog(context, current, answer);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  // Both handlers that accept the dialog set the answer first, so it holds a value here.
  co_return *answer;
}

}  // namespace tavrune
