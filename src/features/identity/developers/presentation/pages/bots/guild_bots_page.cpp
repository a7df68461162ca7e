/*
 * Lists the bots of one guild and lets the user add, retune or remove them. The public add(),
 * editPermissions() and remove() each start a coroutine that asks in a dialog before it sends a
 * request; bots_ is then refreshed through load() and not changed by hand. Adding branches first:
 * a typed name or a directory choice leads to the permission dialog, while the service's own bots
 * are handled wholly on their own page. The page has two layouts, embedded in a settings view or
 * standing alone with its own bar.
 */
#include "features/identity/developers/presentation/pages/bots/guild_bots_page.h"

#include "shared/theme/text_color.h"
#include "shared/views/list_state.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/domain/rules/bot_rules.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "features/identity/developers/presentation/pages/bots/bot_directory_page.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/elided_label.h"
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/snack_bar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The add dialog's outcome: how the bot is to be found, and the typed name.
struct AddBotChoice {
  int how = -1;  // -1 cancelled, 0 typed name, 1 directory, 2 the service's bots
  QString typed;
};

// Three buttons close this dialog as accepted, so the result code cannot tell them apart; the
// shared choice does. Cancelling leaves how at -1, which is why the result of the wait is not
// looked at.
QCoro::Task<AddBotChoice> askHowToAdd(QWidget* context) {
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("guild_bots_add_dialog"));
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, t(QStringLiteral("add_bot")));
  column->addWidget(plainLabel(t(QStringLiteral("bot_name")), dialog));
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("guild_bots_add_name"));
  name->setPlaceholderText(QStringLiteral("@bot"));
  column->addWidget(name);
  auto choice = std::make_shared<AddBotChoice>();
  const auto way = [dialog, choice, column](const QString& glyph, const QString& key, const QString& object, int how) {
    auto* button = new QPushButton(materialIcon(glyph, currentTheme().brand, 18), t(key), dialog);
    button->setObjectName(object);
    setButtonVariant(button, ButtonVariant::text);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice, how] {
      // how is set before accept(), since accepting ends the wait and the caller then reads the
      // choice.
      choice->how = how;
      dialog->accept();
    });
    column->addWidget(button, 0, Qt::AlignLeft);
  };
  way(QStringLiteral("verified"), QStringLiteral("tavrune_bots"), QStringLiteral("guild_bots_official"), 2);
  way(QStringLiteral("travel_explore"), QStringLiteral("browse_directory"), QStringLiteral("guild_bots_directory"), 1);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  buttons->addButton(t(QStringLiteral("next")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("guild_bots_next"));
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, choice] {
    choice->how = 0;
    dialog->accept();
  });
  // Runs for all three ways. The text is copied while the field exists, and it matters only when
  // how is 0.
  QObject::connect(dialog, &QDialog::accepted, dialog, [choice, name] { choice->typed = name->text(); });
  QCoro::Task<int> asked = awaitDialog(dialog);
  co_await std::move(asked);
  co_return *choice;
}

}  // namespace

GuildBotsPage::GuildBotsPage(QString guildId, bool embedded, QWidget* parent)
    : QWidget(parent), guildId_(std::move(guildId)), embedded_(embedded) {
  setObjectName(QStringLiteral("guild_bots_page"));
  // An embedded page paints no background, so the surrounding view shows through; further down it
  // drops the side margins too.
  setAutoFillBackground(!embedded_);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* host = new QWidget(scroll);
  list_ = new QVBoxLayout(host);
  list_->setContentsMargins(embedded_ ? 0 : 16, 8, embedded_ ? 0 : 16, 16);
  list_->setSpacing(6);
  scroll->setWidget(host);
  const QColor addColour = embedded_ ? currentTheme().brand : currentTheme().onBrand;
  // Made without a parent, as its place depends on the layout: embeddedSettingsBody() takes it in
  // one case, this page in the other.
  auto* addButton = new QPushButton(materialIcon(QStringLiteral("add"), addColour, 18), t(QStringLiteral("add_bot")));
  addButton->setObjectName(QStringLiteral("guild_bots_add"));
  addButton->setCursor(Qt::PointingHandCursor);
  connect(addButton, &QPushButton::clicked, this, &GuildBotsPage::add);
  if (embedded_) {
    setButtonVariant(addButton, ButtonVariant::text);
    column->addWidget(embeddedSettingsBody({addButton}, scroll, this), 1);
  } else {
    column->addWidget(pushedPageBar(t(QStringLiteral("bots_h")), this, [this] { Q_EMIT backRequested(); }));
    column->addWidget(scroll, 1);
    auto* fabRow = new QHBoxLayout;
    fabRow->setContentsMargins(16, 8, 16, 16);
    fabRow->addStretch(1);
    addButton->setParent(this);
    setButtonVariant(addButton, ButtonVariant::filled);
    fabRow->addWidget(addButton);
    column->addLayout(fabRow);
  }
  redraw();
  load();
}

// A failed request keeps the bots already listed and only ends the loading state. loading_ is not
// raised again, so reloads after a change leave the old cards visible until the answer comes.
QCoro::Task<> GuildBotsPage::load() {
  QPointer<GuildBotsPage> self(this);
  std::optional<QList<GuildBot>> got;
  try {
    QCoro::Task<QList<GuildBot>> asking = appContainer().read(developersControllerProvider)->getGuildBots(guildId_);
    got = co_await std::move(asking);
  } catch (...) {
    got.reset();
  }
  if (!self) co_return;
  if (got) self->bots_ = *got;
  self->loading_ = false;
  self->redraw();
}

void GuildBotsPage::add() { runAdd(); }
void GuildBotsPage::editPermissions(const GuildBot& bot) { runEdit(bot); }
void GuildBotsPage::remove(const QString& bot) { runRemove(bot); }

// The way chosen decides the name and the starting bits: a typed name starts from 0, a directory
// bot from its suggestedPermissions. self is tested before the page is used again, because it can
// go away while a dialog, a pushed page or a request is open.
QCoro::Task<> GuildBotsPage::runAdd() {
  QPointer<GuildBotsPage> self(this);
  QCoro::Task<AddBotChoice> asking = askHowToAdd(this);
  const AddBotChoice choice = co_await std::move(asking);
  if (choice.how < 0 || !self) co_return;
  QString bot = typedBotName(choice.typed);
  qint64 bits = 0;
  // That page adds the bots itself, so there is no permission step here. It does not report
  // whether one was added, so the list is read again as soon as it closes.
  if (choice.how == 2) {
    QCoro::Task<> shown = TavruneBotsPage::show(this, guildId_);
    co_await std::move(shown);
    if (self) self->load();
    co_return;
  }
  if (choice.how == 1) {
    QCoro::Task<std::optional<DirectoryBot>> picking = BotDirectoryPage::pick(this);
    const std::optional<DirectoryBot> picked = co_await std::move(picking);
    if (!picked) co_return;
    bot = picked->bot;
    bits = picked->suggestedPermissions;
  }
  // An empty name ends the flow here without a message, before the permission dialog opens.
  if (bot.isEmpty() || !self) co_return;
  QCoro::Task<std::optional<qint64>> picking = pickBotPermissions(this, bits);
  const std::optional<qint64> chosen = co_await std::move(picking);
  // A dialog closed with nothing ticked is not a cancel: it gives 0, which is a chosen value and
  // is sent.
  if (!chosen || !self) co_return;
  QCoro::Task<PostJsonResult> adding = appContainer().read(developersControllerProvider)->addBot(bot, guildId_, *chosen);
  const PostJsonResult reply = co_await std::move(adding);
  if (!self) co_return;
  if (reply.status == 200) self->load();
  else showSnack(self, botReplyError(reply.json));
}

// bot is taken by value because the card that holds the original can be deleted by a redraw while
// the dialog is open.
QCoro::Task<> GuildBotsPage::runEdit(GuildBot bot) {
  QPointer<GuildBotsPage> self(this);
  QCoro::Task<std::optional<qint64>> picking = pickBotPermissions(this, bot.permissions);
  const std::optional<qint64> chosen = co_await std::move(picking);
  if (!chosen || !self) co_return;
  QCoro::Task<int> setting =
      appContainer().read(developersControllerProvider)->setBotPermissions(bot.bot, guildId_, *chosen);
  const int status = co_await std::move(setting);
  if (!self) co_return;
  // The list is read again whatever the status, so the cards follow what the service holds even
  // after a refused change. load() returns at its first wait, so the status reaches showApiError()
  // without waiting for the new list.
  self->load();
  showApiError(self, status);
}

// The same shape as runEdit(), with a yes or no question in place of the permission dialog; a no
// ends it before a request is sent.
QCoro::Task<> GuildBotsPage::runRemove(QString bot) {
  QPointer<GuildBotsPage> self(this);
  QCoro::Task<bool> asking = confirmAction(this, t(QStringLiteral("delete")) + QLatin1Char('?'));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) co_return;
  QCoro::Task<int> removing = appContainer().read(developersControllerProvider)->removeBot(bot, guildId_);
  const int status = co_await std::move(removing);
  if (!self) co_return;
  self->load();
  showApiError(self, status);
}

QWidget* GuildBotsPage::card(const GuildBot& bot, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("guild_bot_card"));
  box->setFrameShape(QFrame::StyledPanel);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(10, 8, 6, 8);
  line->setSpacing(10);
  line->addWidget(new BotAvatar(18, QString(), box));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* name = new ElidedLabel(QStringLiteral("@") + bot.bot, box);
  name->setObjectName(QStringLiteral("guild_bot_name"));
  texts->addWidget(name);
  // Without a description the line falls back to a general bot label, so it does not stand blank.
  auto* sub = new ElidedLabel(bot.description.isEmpty() ? t(QStringLiteral("bot_label")) : bot.description, box);
  setTextColor(sub, theme.onSurfaceVariant);
  texts->addWidget(sub);
  line->addLayout(texts, 1);
  QToolButton* perms = shellIconButton(QStringLiteral("tune"), t(QStringLiteral("bot_perms")), box, 20);
  perms->setObjectName(QStringLiteral("guild_bot_perms"));
  connect(perms, &QToolButton::clicked, this, [this, bot] { editPermissions(bot); });
  line->addWidget(perms);
  QToolButton* remover = shellIconButton(QStringLiteral("delete"), t(QStringLiteral("remove")), box, 20,
                                         QColor::fromRgba(brand::kDanger));
  remover->setObjectName(QStringLiteral("guild_bot_remove"));
  // Only the name is captured, as removal needs nothing else; the handler above copies the whole
  // bot because editing starts from its permissions.
  connect(remover, &QToolButton::clicked, this, [this, name = bot.bot] { remove(name); });
  line->addWidget(remover);
  return box;
}

void GuildBotsPage::redraw() {
  const ListStateLook look{t(QStringLiteral("no_bots_hint")), QStringLiteral("guild_bots_empty"), {}, 32};
  // When the list is loading or empty the state takes the place of the cards, and the closing
  // stretch is left out.
  if (showListState(list_, loading_, bots_.isEmpty(), look, OldRows::goNextTurn)) return;
  QWidget* host = list_->parentWidget();
  for (const GuildBot& bot : bots_) list_->addWidget(card(bot, host));
  list_->addStretch(1);
}

}  // namespace tavrune
