/*
 * Runs three dialogs as coroutines: adding a bot to a guild, picking permission bits and showing a
 * new secret. Each builds its dialog on the window of the given widget and waits in awaitDialog.
 * The first two hand their values over through a shared_ptr filled on accepted, so no widget of
 * the dialog is read after the wait. The caller's widget may be destroyed while a dialog is open,
 * so it is held by a QPointer where it is needed later.
 */
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/identity/developers/presentation/pages/bots/bot_permission_rows.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "shared/desktop/secret_clipboard.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* dimmedCaption(const QString& text, QWidget* parent, int pointSize = 9) {
  QLabel* label = plainLabel(text, parent);
  setTextColor(label, currentTheme().onSurfaceVariant);
  QFont f = label->font();
  f.setPointSize(pointSize);
  label->setFont(f);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// An error field that is missing or not a string goes in as an empty text beside the key an_error,
// so the {} of a failed request can be passed here as well.
QString botReplyError(const QJsonObject& json) {
  const QJsonValue error = json.value(QLatin1StringView("error"));
  return tServerError(error.isString() ? error.toString() : QString(), QStringLiteral("an_error"));
}

// Ends without a dialog if context is null, there is no app container or no guild can be managed;
// of these, the last one tells the user. The strings are taken by value because the coroutine can
// outlive the caller's arguments.
QCoro::Task<> showAddBotToServer(QWidget* context, QString bot, QString initialGuildId, qint64 initialPermissions) {
  if (!context || !hasAppContainer()) co_return;
  QPointer<QWidget> view(context);
  QList<Guild> manageable;
  for (const Guild& g : appContainer().read(guildsControllerProvider)->currentGuilds()) {
    if (g.canManage()) manageable.append(g);
  }
  if (manageable.isEmpty()) {
    showSnack(view, t(QStringLiteral("no_manageable_guilds")));
    co_return;
  }
  // Falls back to the first guild: with ids a, b and c, an initial id of b selects 1 and an
  // unknown id leaves 0. The list isn't empty at this point, so 0 is a valid index.
  int selected = 0;
  for (int i = 0; i < manageable.size(); ++i) {
    if (manageable[i].id() == initialGuildId) selected = i;
  }
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("add_bot_dialog"));
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  // The mark keeps "@" with the bot's name in a right-to-left title.
  addDialogTitle(dialog, column, t(QStringLiteral("add_to_server")) + QStringLiteral(" · ") + QChar(0x200E) + QLatin1Char('@') + bot);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(plainLabel(t(QStringLiteral("server")), body));
  auto* guilds = new QComboBox(body);
  guilds->setObjectName(QStringLiteral("add_bot_guild"));
  // The id travels as item data, so the choice doesn't depend on names, which may repeat.
  for (const Guild& g : manageable) guilds->addItem(g.name(), g.id());
  guilds->setCurrentIndex(selected);
  rows->addWidget(guilds);
  rows->addSpacing(8);
  rows->addWidget(dimmedCaption(t(QStringLiteral("bot_perms")), body));
  if (initialPermissions != 0) {
    QLabel* note = dimmedCaption(t(QStringLiteral("perms_preselected")), body, 8);
    note->setObjectName(QStringLiteral("add_bot_preselected"));
    setTextColor(note, currentTheme().brand);
    rows->addWidget(note);
  }
  auto* perms = new BotPermissionRows(initialPermissions, body);
  rows->addWidget(perms);
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  auto* buttons = new QDialogButtonBox(dialog);
  setButtonVariant(buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole), ButtonVariant::text);
  QPushButton* add = buttons->addButton(t(QStringLiteral("add")), QDialogButtonBox::AcceptRole);
  add->setObjectName(QStringLiteral("add_bot_confirm"));
  setButtonVariant(add, ButtonVariant::filled);
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  // Starts as an empty id and 0 bits. The lambda and this coroutine share ownership, so the pair
  // outlasts the dialog.
  auto chosen = std::make_shared<std::pair<QString, qint64>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [chosen, guilds, perms] {
    *chosen = {guilds->currentData().toString(), perms->bits()};
  });
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  // The last exit before the service is asked: a cancel, a vanished widget or an empty guild id
  // sends no request.
  if (result != QDialog::Accepted || !view || chosen->first.isEmpty()) co_return;
  QCoro::Task<PostJsonResult> adding =
      appContainer().read(developersControllerProvider)->addBot(bot, chosen->first, chosen->second);
  const PostJsonResult reply = co_await std::move(adding);
  // The request has already been answered by now; a vanished widget just means there is nowhere to
  // show the message.
  if (!view) co_return;
  showSnack(view, reply.status == 200 ? t(QStringLiteral("bot_added")) : botReplyError(reply.json));
}

// nullopt stands for a cancel or a null context, so a caller can tell it from a saved value of 0.
// It sends nothing to the service; storing the bits is up to the caller.
QCoro::Task<std::optional<qint64>> pickBotPermissions(QWidget* context, qint64 initialBits) {
  if (!context) co_return std::nullopt;
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("bot_perms_dialog"));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, t(QStringLiteral("bot_perms")));
  auto* perms = new BotPermissionRows(initialBits, dialog);
  column->addWidget(perms);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  buttons->addButton(t(QStringLiteral("save")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("bot_perms_save"));
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  auto bits = std::make_shared<qint64>(initialBits);
  QObject::connect(dialog, &QDialog::accepted, dialog, [bits, perms] { *bits = perms->bits(); });
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *bits;
}

QCoro::Task<> revealSecret(QWidget* context, QString title, QString value) {
  if (!context) co_return;
  QPointer<QWidget> view(context);
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("secret_dialog"));
  dialog->setMinimumWidth(420);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, title);
  column->addWidget(dimmedCaption(t(QStringLiteral("secret_once")), dialog));
  column->addSpacing(8);
  // A token or secret breaks nowhere in particular ("-" is one of its
  // letters), and only where the window has no room for its whole line.
  auto* shown = new QPlainTextEdit(dialog);
  shown->setObjectName(QStringLiteral("secret_value"));
  shown->setPlainText(value);
  shown->setReadOnly(true);
  shown->setFrameShape(QFrame::NoFrame);
  shown->setWordWrapMode(QTextOption::WrapAnywhere);
  shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  shown->viewport()->setAutoFillBackground(false);
  // Has to come after setReadOnly, which sets these flags itself; the keyboard flag lets the value
  // be selected without a mouse.
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont mono = fixedPitchFont();
  mono.setPointSize(10);
  shown->setFont(mono);
  const QFontMetrics metrics(mono);
  // Measured over the longest line and in the font the value is shown in, as a width taken from
  // another font would not fit.
  int widest = 0;
  const QStringList lines = value.split(QLatin1Char('\n'));
  for (const QString& line : lines) widest = qMax(widest, metrics.horizontalAdvance(line));
  const int room = qMax(420, context->window()->width() - 80);
  // Wide enough for the longest line plus 72 pixels, at least 420 and at most room. In a 1000
  // pixel window room is 920: a line of 500 gives 572, while one of 1000 would need 1072, is held
  // to 920 and wraps.
  dialog->setMinimumWidth(qMin(room, qMax(420, widest + 72)));
  // Counts one line more than the value has, so a single-line secret that wraps once still fits:
  // two line spacings plus 12 pixels.
  shown->setMinimumHeight(metrics.lineSpacing() * int(lines.size() + 1) + 12);
  column->addWidget(shown);
  auto* buttons = new QDialogButtonBox(dialog);
  // ActionRole triggers neither accepted nor rejected, so copying leaves the dialog open.
  auto* copy = buttons->addButton(t(QStringLiteral("copy")), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("secret_copy"));
  copy->setIcon(materialIcon(QStringLiteral("content_copy"), currentTheme().brand, 18));
  // Two plain actions: Enter copies nothing by itself, and neither stands out.
  copy->setAutoDefault(false);
  copy->setDefault(false);
  setButtonVariant(copy, ButtonVariant::text);
  auto* close = buttons->addButton(t(QStringLiteral("close_w")), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("secret_close"));
  setButtonVariant(close, ButtonVariant::text);
  column->addWidget(buttons);
  // The copy reads the label: the value is held nowhere else.
  QObject::connect(copy, &QPushButton::clicked, dialog, [view, shown] {
    copySecret(shown->toPlainText());
    showSnack(view, t(QStringLiteral("copied")));
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  value.fill(QLatin1Char(' '));
  value.clear();
  // The caller resumes when the dialog closes, which runReset uses to time the release of its
  // button. The result code is ignored, as there is nothing to confirm.
  QCoro::Task<int> asked = awaitDialog(dialog);
  co_await std::move(asked);
}

}  // namespace tavrune
