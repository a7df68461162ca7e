/*
 * Builds two pages that list bots from the service as cards, one a searchable directory that hands
 * back a choice, the other a fixed list whose bots are offered for adding to a given guild. Both
 * share the frame, scrolling column and card helpers here. In each, a load coroutine fetches the
 * list, stores it in bots_, clears loading_ and calls redraw(), which rebuilds the rows from those
 * two fields. The static pick() and show() create the page, push it in a full screen layer and
 * resume when that layer closes.
 */
#include "features/identity/developers/presentation/pages/bots/bot_directory_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/domain/rules/bot_rules.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "shared/theme/text_color.h"
#include "shared/views/list_state.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/theme/theme.h"
#include "shared/views/outside_link.h"
#include "shared/widgets/elided_label.h"
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Gives back the layout the rows go into, not the scroll area. Its parentWidget() is the host
// widget, which both redraw() methods use as the parent of new cards. The stretch of 1 lets the
// scroll area take the height left under whatever the column already holds.
QVBoxLayout* scrolledList(QWidget* page, QVBoxLayout* column) {
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* host = new QWidget(scroll);
  auto* list = new QVBoxLayout(host);
  list->setContentsMargins(16, 8, 16, 16);
  list->setSpacing(6);
  scroll->setWidget(host);
  column->addWidget(scroll, 1);
  return list;
}

// A pushed page's frame: its app bar (whose arrow closes it) over the rest.
QVBoxLayout* pageFrame(QWidget* page, const QString& title, std::function<void()> onBack) {
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, currentTheme().pageBackground);
  page->setPalette(pal);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(title, page, std::move(onBack)));
  return column;
}

// Closes the layer a pushed page stands in.
void closeLayerOf(QWidget* page) {
  if (FullScreenLayer* layer = FullScreenLayer::holding(page)) layer->close();
}

}  // namespace

// The layout made here is a row, and callers append their own button through card->layout(), so it
// lands to the right of the support icon. Keep the card's top layout a single row for that reason.
QWidget* directoryBotCard(const DirectoryBot& bot, bool alwaysVerified, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("directory_bot_card"));
  card->setFrameShape(QFrame::StyledPanel);
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(10, 8, 10, 8);
  line->setSpacing(10);
  line->addWidget(new BotAvatar(20, bot.icon, card), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  auto* name = new ElidedLabel(bot.name, card);
  name->setObjectName(QStringLiteral("directory_bot_name"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  // The name takes only its width, so the badge stands right after it; a
  // long name still gives way and is elided.
  titleRow->addWidget(name);
  if (alwaysVerified || bot.verified) {
    auto* badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("directory_bot_verified"));
    badge->setPixmap(materialPixmap(QStringLiteral("verified"), 16, theme.brand));
    titleRow->addWidget(badge);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  const QString first = bot.description.isEmpty() ? QStringLiteral("@") + bot.bot : bot.description;
  QLabel* sub = plainLabel(first + QLatin1Char('\n') + botCountsLine(bot.servers, bot.commands), card);
  sub->setObjectName(QStringLiteral("directory_bot_sub"));
  sub->setWordWrap(true);
  QFont small = sub->font();
  small.setPointSize(9);
  sub->setFont(small);
  setTextColor(sub, theme.onSurfaceVariant);
  texts->addWidget(sub);
  line->addLayout(texts, 1);
  if (!bot.supportUrl.isEmpty()) {
    QToolButton* support = shellIconButton(QStringLiteral("help"), t(QStringLiteral("support_link")), card, 18);
    support->setObjectName(QStringLiteral("directory_bot_support"));
    // The address is captured by value because the click comes long after this function has
    // returned, when the bot it was given may be gone.
    QObject::connect(support, &QToolButton::clicked, card, [card, url = bot.supportUrl] { openOutsideLinkLater(card, url); });
    line->addWidget(support);
  }
  return card;
}

BotDirectoryPage::BotDirectoryPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("bot_directory_page"));
  QVBoxLayout* column = pageFrame(this, t(QStringLiteral("bot_directory")), [this] {
    Q_EMIT closed();
    closeLayerOf(this);
  });
  auto* searchRow = new QVBoxLayout;
  searchRow->setContentsMargins(16, 12, 16, 4);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("bot_directory_search"));
  field_->setPlaceholderText(t(QStringLiteral("search")));
  field_->addAction(materialIcon(QStringLiteral("search"), currentTheme().onSurfaceVariant, 18), QLineEdit::LeadingPosition);
  field_->setClearButtonEnabled(true);
  connect(field_, &QLineEdit::returnPressed, this, &BotDirectoryPage::search);
  searchRow->addWidget(field_);
  column->addLayout(searchRow);
  list_ = scrolledList(this, column);
  // The first search runs last because it reads field_ and redraws into list_, so both must exist.
  search();
}

void BotDirectoryPage::search() { load(field_->text().trimmed()); }

// Each call takes the next number, and an answer counts only while its number is still the latest.
// If search 2 is out when search 3 is sent, answer 2 is dropped whenever it comes and loading_
// stays true until answer 3. A failed request counts as an answer too: it ends the loading state
// but leaves the earlier bots_ in place.
QCoro::Task<> BotDirectoryPage::load(QString query) {
  const quint64 mine = ++latest_;
  loading_ = true;
  redraw();
  // The page can be destroyed during the wait, so the code after it tests this pointer before
  // touching a member.
  QPointer<BotDirectoryPage> self(this);
  std::optional<QList<DirectoryBot>> got;
  try {
    QCoro::Task<QList<DirectoryBot>> asking = appContainer().read(developersControllerProvider)->getDirectory(query);
    got = co_await std::move(asking);
  } catch (...) {
    got.reset();
  }
  // A search sent before the latest one has no say over what shows.
  if (!self || mine != self->latest_) co_return;
  if (got) self->bots_ = *got;
  self->loading_ = false;
  self->redraw();
}

void BotDirectoryPage::redraw() {
  const ListStateLook look{t(QStringLiteral("no_results")), QStringLiteral("bot_directory_empty"), {}, 32};
  if (showListState(list_, loading_, bots_.isEmpty(), look, OldRows::goNextTurn)) return;
  QWidget* host = list_->parentWidget();
  for (const DirectoryBot& bot : bots_) {
    QWidget* card = directoryBotCard(bot, false, host);
    auto* add = new QPushButton(t(QStringLiteral("add")), card);
    add->setObjectName(QStringLiteral("directory_bot_add"));
    connect(add, &QPushButton::clicked, this, [this, bot] {
      // The order matters: pick() copies picked_ in its slot for closed(), which runs inside the
      // emit, so the choice must be set before it, and the copy is made before the layer closes.
      picked_ = bot;
      Q_EMIT closed();
      closeLayerOf(this);
    });
    card->layout()->addWidget(add);
    list_->addWidget(card);
  }
  list_->addStretch(1);
}

// The shared optional outlives the page, so the result can be read after the layer has closed. The
// back arrow also emits closed(), but with picked_ still unset, and a layer closed without that
// signal leaves the optional as it began; both give none, as does a null context.
QCoro::Task<std::optional<DirectoryBot>> BotDirectoryPage::pick(QWidget* context) {
  if (!context) co_return std::nullopt;
  auto* page = new BotDirectoryPage;
  auto picked = std::make_shared<std::optional<DirectoryBot>>();
  connect(page, &BotDirectoryPage::closed, page, [page, picked] { *picked = page->picked(); });
  QCoro::Task<> shown = showFullScreenLayer(context, page);
  co_await std::move(shown);
  co_return *picked;
}

TavruneBotsPage::TavruneBotsPage(QString guildId, QWidget* parent) : QWidget(parent), guildId_(std::move(guildId)) {
  setObjectName(QStringLiteral("tavrune_bots_page"));
  QVBoxLayout* column = pageFrame(this, t(QStringLiteral("tavrune_bots")), [this] { closeLayerOf(this); });
  list_ = scrolledList(this, column);
  load();
}

QCoro::Task<> TavruneBotsPage::show(QWidget* context, QString guildId) {
  if (!context) co_return;
  QCoro::Task<> shown = showFullScreenLayer(context, new TavruneBotsPage(std::move(guildId)));
  co_await std::move(shown);
}

// Runs once, from the constructor, so it needs no request number as the directory's search does.
// The first redraw() shows the loading state, since loading_ starts true. A failed request leaves
// bots_ empty and ends in the empty state.
QCoro::Task<> TavruneBotsPage::load() {
  redraw();
  QPointer<TavruneBotsPage> self(this);
  std::optional<QList<DirectoryBot>> got;
  try {
    QCoro::Task<QList<DirectoryBot>> asking = appContainer().read(developersControllerProvider)->getOfficialBots();
    got = co_await std::move(asking);
  } catch (...) {
    got.reset();
  }
  if (!self) co_return;
  if (got) self->bots_ = *got;
  self->loading_ = false;
  self->redraw();
}

void TavruneBotsPage::redraw() {
  const ListStateLook look{t(QStringLiteral("no_official_bots")), QStringLiteral("tavrune_bots_empty"), {}, 32};
  // The hint stands above the list, or above the word that there is none.
  const auto hint = [this] {
    QLabel* label = plainLabel(t(QStringLiteral("tavrune_bots_hint")), list_->parentWidget());
    label->setObjectName(QStringLiteral("tavrune_bots_hint"));
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    setTextColor(label, currentTheme().onSurfaceVariant);
    return label;
  };
  if (showListState(list_, loading_, bots_.isEmpty(), look, OldRows::goNextTurn)) {
    // No hint while loading. For an empty list the state is already in the layout, so the hint has
    // to be inserted at index 0 instead of appended.
    if (!loading_) list_->insertWidget(0, hint());
    return;
  }
  QWidget* host = list_->parentWidget();
  list_->addWidget(hint());
  for (const DirectoryBot& bot : bots_) {
    QWidget* card = directoryBotCard(bot, true, host);
    auto* add = new QPushButton(t(QStringLiteral("add_to_server")), card);
    add->setObjectName(QStringLiteral("tavrune_bot_add"));
    setButtonVariant(add, ButtonVariant::filled);
    connect(add, &QPushButton::clicked, this, [this, bot] {
      // The dropped task runs on by itself, as QCoro tasks start at once. The page stays open, so
      // several bots can be added in one visit; guildId_ and the suggested bits are only the
      // starting values.
      showAddBotToServer(this, bot.bot, guildId_, bot.suggestedPermissions);
    });
    card->layout()->addWidget(add);
    list_->addWidget(card);
  }
  list_->addStretch(1);
}

}  // namespace tavrune
