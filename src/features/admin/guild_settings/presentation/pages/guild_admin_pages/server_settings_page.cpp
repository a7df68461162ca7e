#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/format_helpers/text_helpers.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/realtime/identity_store.h"
#include "core/server/server_config.h"
#include "features/admin/guild_settings/domain/rules/server_settings_rules.h"
#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/audit_log_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/automod_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/bans_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/events_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/invites_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/roles_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_parts.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/webhooks_page.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/community/members/domain/entities/member_map.h"
#include "features/community/members/members_providers.h"
#include "features/community/members/presentation/controllers/members_controller.h"
#include "features/identity/developers/presentation/pages/bots/guild_bots_page.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/pictures/picture_cache_provider.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/lazy_pane.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

QLabel* serverSettingsHeading(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  f.setPixelSize(15);
  label->setFont(f);
  return label;
}

namespace {

// The channels' heading tells how their order and locks are changed.
QString channelsHeading() {
  return t(QStringLiteral("channels")) + QStringLiteral(" (") + t(QStringLiteral("change")) + QStringLiteral(": ↑↓ / 🔒)");
}

// Names read from the leading edge whatever script they are in.
void alignLeading(QLabel* label) {
  const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
  label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

void tintLabel(QLabel* label, const QColor& colour) {
  if (!colour.isValid()) return;
  setTextColor(label, colour);
}

// The body of a scrolling category: its rows from the top, padded.
QWidget* serverSettingsColumn(QVBoxLayout** column) {
  auto* body = new QWidget;
  *column = new QVBoxLayout(body);
  (*column)->setContentsMargins(16, 12, 16, 16);
  (*column)->setSpacing(8);
  return body;
}

}  // namespace

TapRow* serverSettingsTile(const QString& name, const QString& title, const QString& line, std::function<void()> onTap,
                           QWidget* parent) {
  auto* tile = new TapRow(std::move(onTap), parent);
  tile->setObjectName(name);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(2);
  auto* heading = plainLabel(title, tile);
  QFont f = heading->font();
  f.setPixelSize(14);
  heading->setFont(f);
  column->addWidget(heading);
  auto* second = plainLabel(line, tile);
  second->setWordWrap(true);
  second->setVisible(!line.isEmpty());
  tintLabel(second, currentTheme().onSurfaceVariant);
  column->addWidget(second);
  return tile;
}

namespace {

QColor memberRoleColour(const QString& role) {
  if (role == QLatin1String("owner")) return QColor(0xF5, 0xA6, 0x23);
  if (role == QLatin1String("admin")) return QColor(0x7F, 0xC8, 0xF8);
  return currentTheme().onSurfaceVariant;
}

}  // namespace

ServerSettingsPage::ServerSettingsPage(Guild guild, QString token, ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      guild_(std::move(guild)),
      token_(std::move(token)),
      container_(container),
      gateway_(container.read(gatewayClientProvider)),
      pictures_(container.read(pictureCacheProvider)),
      channels_(guild_.channels()) {
  setObjectName(QStringLiteral("server_settings_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(t(QStringLiteral("srv_settings_h")), this, [this] { Q_EMIT backRequested(); }));
  categories_ = new CategorizedSettings(flatViews(), this);
  categories_->setObjectName(QStringLiteral("server_settings_categories"));
  column->addWidget(categories_, 1);

  // Both connections end with the page: nothing reaches a closed page.
  connect(gateway_.get(), &GatewayClient::event, this, &ServerSettingsPage::onGatewayEvent);
  connect(&IdentityStore::instance(), &IdentityStore::changed, this, &ServerSettingsPage::fillMemberRows);
  loadMembers(false);
  loadGuildEmojis();
  loadGuildStickers();
  loadGuildSounds();
}

ServerSettingsPage::~ServerSettingsPage() = default;

void ServerSettingsPage::onGatewayEvent(const GwEvent& event) {
  const bool mine = event.t == QLatin1String("GUILD_UPDATE") && event.g == guild_.id();
  if (!mine && event.t != QLatin1String("__ready")) return;
  loadMembers(false);
  refreshChannels();
}

QList<QWidget*> ServerSettingsPage::flatViews() {
  QList<QWidget*> views;
  categoryKeys_ = serverSettingsCategories(guild_);
  static const QHash<QString, QString> icons{
      {QStringLiteral("srv_overview"), QStringLiteral("info")},
      {QStringLiteral("rules_screening"), QStringLiteral("gavel")},
      {QStringLiteral("nickname"), QStringLiteral("badge")},
      {QStringLiteral("channels"), QStringLiteral("tag")},
      {QStringLiteral("members"), QStringLiteral("group")},
      {QStringLiteral("invite_links"), QStringLiteral("link")},
      {QStringLiteral("roles"), QStringLiteral("shield")},
      {QStringLiteral("AutoMod"), QStringLiteral("block")},
      {QStringLiteral("events"), QStringLiteral("event")},
      {QStringLiteral("webhooks2"), QStringLiteral("webhook")},
      {QStringLiteral("audit_log2"), QStringLiteral("history")},
      {QStringLiteral("ban"), QStringLiteral("block")},
      {QStringLiteral("bots_h"), QStringLiteral("smart_toy")},
  };
  for (const QString& key : categoryKeys_) {
    // The embedded pages start on their category's first opening, not all
    // with the screen.
    if (LazyPane* embedded = embeddedAdminPage(key)) {
      views << new SettingsCat(materialIcon(icons.value(key)), key == QLatin1String("AutoMod") ? key : t(key), true)
            << embedded;
      continue;
    }
    views << new SettingsCat(materialIcon(icons.value(key)), t(key));
    if (key == QLatin1String("srv_overview")) views << overviewBody();
    if (key == QLatin1String("rules_screening")) views << rulesBody();
    if (key == QLatin1String("nickname")) views << nicknameBody();
    if (key == QLatin1String("channels")) views << channelsBody();
    if (key == QLatin1String("members")) views << membersBody();
  }
  return views;
}

LazyPane* ServerSettingsPage::embeddedAdminPage(const QString& key) {
  ProviderContainer& container = container_;
  const QString id = guild_.id();
  LazyPane::Build build;
  if (key == QLatin1String("invite_links")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new InvitesPage(id, true, container, parent); };
  } else if (key == QLatin1String("roles")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new RolesPage(id, true, container, parent); };
  } else if (key == QLatin1String("AutoMod")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new AutomodPage(id, true, container, parent); };
  } else if (key == QLatin1String("events")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new EventsPage(id, true, container, parent); };
  } else if (key == QLatin1String("webhooks2")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new WebhooksPage(id, true, container, parent); };
  } else if (key == QLatin1String("audit_log2")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new AuditLogPage(id, true, container, parent); };
  } else if (key == QLatin1String("ban")) {
    build = [&container, id](QWidget* parent) -> QWidget* { return new BansPage(id, true, container, parent); };
  } else if (key == QLatin1String("bots_h")) {
    build = [id](QWidget* parent) -> QWidget* { return new GuildBotsPage(id, true, parent); };
  } else {
    return nullptr;
  }
  auto* pane = new LazyPane(std::move(build));
  pane->setObjectName(QStringLiteral("srv_embedded_") + key);
  return pane;
}

QWidget* ServerSettingsPage::overviewBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_overview_body"));
  column->addWidget(serverSettingsHeading(t(QStringLiteral("server_name_h")), body));
  auto* row = new QHBoxLayout;
  nameField_ = new QLineEdit(guild_.name(), body);
  nameField_->setObjectName(QStringLiteral("srv_name_field"));
  nameField_->setAccessibleName(t(QStringLiteral("server_name_h")));
  row->addWidget(nameField_, 1);
  nameSave_ = new QPushButton(t(QStringLiteral("save")), body);
  nameSave_->setObjectName(QStringLiteral("srv_name_save"));
  setButtonVariant(nameSave_, ButtonVariant::filled);
  connect(nameSave_, &QPushButton::clicked, this, &ServerSettingsPage::rename);
  row->addWidget(nameSave_);
  column->addLayout(row);
  column->addWidget(assetControls(body));
  column->addWidget(profileTiles(body));
  column->addStretch(1);
  return body;
}

QWidget* ServerSettingsPage::rulesBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_rules_body"));
  column->addWidget(serverSettingsHeading(t(QStringLiteral("rules_screening")), body));
  column->addWidget(serverSettingsTile(QStringLiteral("srv_rules_tile"), t(QStringLiteral("rules_title")),
                                       t(QStringLiteral("screening_hint")), [this] { editRules(); }, body));
  column->addWidget(serverSettingsTile(QStringLiteral("srv_safety_tile"), t(QStringLiteral("safety_section")),
                                       t(QStringLiteral("safety_hint")), [this] { editSafety(); }, body));
  column->addStretch(1);
  return body;
}

QWidget* ServerSettingsPage::nicknameBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_nickname_body"));
  column->addWidget(serverSettingsTile(QStringLiteral("srv_nickname_tile"), t(QStringLiteral("nickname")),
                                       t(QStringLiteral("your_nick_here")), [this] { setMyNickname(); }, body));
  column->addStretch(1);
  return body;
}

QWidget* ServerSettingsPage::channelsBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_channels_body"));
  auto* header = new QHBoxLayout;
  header->addWidget(serverSettingsHeading(channelsHeading(), body), 1);
  auto* newCategory = new QPushButton(materialIcon(QStringLiteral("create_new_folder"), {}, 18),
                                      t(QStringLiteral("create_category")), body);
  newCategory->setObjectName(QStringLiteral("srv_create_category"));
  setButtonVariant(newCategory, ButtonVariant::text);
  connect(newCategory, &QPushButton::clicked, this, &ServerSettingsPage::createCategory);
  header->addWidget(newCategory);
  column->addLayout(header);
  auto* rows = new QWidget(body);
  channelRows_ = new QVBoxLayout(rows);
  channelRows_->setContentsMargins(0, 0, 0, 0);
  channelRows_->setSpacing(0);
  column->addWidget(rows);
  column->addStretch(1);
  fillChannelRows();
  return body;
}

void ServerSettingsPage::fillChannelRows() {
  if (!channelRows_) return;
  clearListRows(channelRows_);
  QWidget* host = channelRows_->parentWidget();
  for (int i = 0; i < channels_.size(); ++i) channelRows_->addWidget(channelRow(channels_.at(i), i, host));
}

QWidget* ServerSettingsPage::channelRow(const GuildChannel& channel, int index, QWidget* parent) {
  const QColor amber(0xF5, 0xA6, 0x23);
  const QColor dim = currentTheme().onSurfaceVariant;
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("srv_channel_row"));
  row->setProperty("channelId", channel.id());
  auto* line = new QHBoxLayout(row);
  line->setSpacing(0);
  const bool category = channel.kind() == QLatin1String("category");
  const int indent = category ? 0 : (channel.parentId().isEmpty() ? 16 : 36);
  line->setContentsMargins(indent, 2, 0, 2);
  const QString glyph = category ? QStringLiteral("folder") : (channel.isText() ? QStringLiteral("tag") : QStringLiteral("volume_up"));
  auto* icon = new QLabel(row);
  icon->setPixmap(materialIcon(glyph, channel.isPrivate() ? amber : dim).pixmap(18, 18));
  line->addWidget(icon);
  line->addSpacing(6);
  auto* name = plainLabel(category ? channel.name().toUpper() : channel.name(), row);
  name->setObjectName(QStringLiteral("srv_channel_name"));
  alignLeading(name);
  name->setMinimumWidth(40);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(name, 1);
  if (!category && channel.isPrivate()) {
    auto* lock = new QLabel(row);
    lock->setObjectName(QStringLiteral("srv_channel_private"));
    lock->setPixmap(materialIcon(QStringLiteral("lock"), amber).pixmap(12, 12));
    line->addWidget(lock);
  }

  const auto button = [row, line](const QString& objectName, const QString& iconName, const QString& tipKey,
                                  const QColor& colour, std::function<void()> onTap) {
    auto* b = new QToolButton(row);
    b->setObjectName(objectName);
    b->setIcon(materialIcon(iconName, colour, 18));
    b->setAutoRaise(true);
    setPlainToolTip(b, t(tipKey));
    QObject::connect(b, &QToolButton::clicked, row, std::move(onTap));
    line->addWidget(b);
    return b;
  };
  QPointer<ServerSettingsPage> self(this);
  const GuildChannel c = channel;
  if (!category) {
    button(QStringLiteral("srv_channel_category"), QStringLiteral("drive_file_move"), QStringLiteral("move_to_category"), dim,
           [self, c] {
             if (self) self->moveChannelToCategory(c);
           });
  }
  button(QStringLiteral("srv_channel_up"), QStringLiteral("arrow_upward"), QStringLiteral("move_up"), dim, [self, index] {
    if (self) self->moveChannel(index, -1);
  })->setEnabled(index > 0);
  button(QStringLiteral("srv_channel_down"), QStringLiteral("arrow_downward"), QStringLiteral("move_down"), dim, [self, index] {
    if (self) self->moveChannel(index, 1);
  })->setEnabled(index < channels_.size() - 1);
  button(QStringLiteral("srv_channel_edit"), QStringLiteral("edit"), QStringLiteral("edit_ch"), dim, [self, c] {
    if (self) self->editChannel(c);
  });
  if (!category) {
    button(QStringLiteral("srv_channel_privacy"), channel.isPrivate() ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
           QStringLiteral("privacy_roles"), channel.isPrivate() ? amber : dim, [self, c] {
             if (self) self->togglePrivate(c);
           });
    button(QStringLiteral("srv_channel_permissions"), QStringLiteral("tune"), QStringLiteral("channel_permissions"),
           channel.hasOverwrites() ? currentTheme().brand : dim, [self, c] {
             if (self) self->editChannelPermissions(c);
           });
  }
  if (channel.isText()) {
    button(QStringLiteral("srv_channel_lock"), channel.locked() ? QStringLiteral("lock") : QStringLiteral("lock_open"),
           QStringLiteral("readonly_lock"), channel.locked() ? QColor(0xE6, 0x7E, 0x22) : dim, [self, c] {
             if (self) self->toggleLock(c);
           });
    auto* menuButton = button(QStringLiteral("srv_channel_announce"), QStringLiteral("campaign"),
                              QStringLiteral("ch_announcement"), channel.isAnnouncement() ? currentTheme().brand : dim, [] {});
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;}"));
    auto* menu = new QMenu(menuButton);
    if (channel.kind() == QLatin1String("text")) {
      menu->addAction(t(QStringLiteral("mark_announcement")), this, [self, c] {
        if (self) self->setChannelKind(c, QStringLiteral("announcement"));
      });
    } else {
      menu->addAction(t(QStringLiteral("mark_text")), this, [self, c] {
        if (self) self->setChannelKind(c, QStringLiteral("text"));
      });
      menu->addAction(t(QStringLiteral("follow_channel")), this, [self, c] {
        if (self) self->followChannel(c);
      });
      menu->addAction(t(QStringLiteral("follows_manage")), this, [self, c] {
        if (self) self->manageFollowers(c);
      });
    }
    menuButton->setMenu(menu);
  }
  button(QStringLiteral("srv_channel_delete"), QStringLiteral("delete"), QStringLiteral("del_ch"), QColor(0xED, 0x42, 0x45),
         [self, c] {
           if (self) self->deleteChannel(c);
         });
  return row;
}

void ServerSettingsPage::refreshChannels() {
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<GuildsController> controller,
                QString guildId) -> QCoro::Task<> {
    std::optional<QList<GuildChannel>> channels;
    try {
      QCoro::Task<QList<Guild>> request = controller->fetchFresh();
      const QList<Guild> guilds = co_await request;
      for (const Guild& g : guilds) {
        if (g.id() == guildId) channels = g.channels();
      }
    } catch (...) {
      // A failed read keeps the rows; the next update or reconnect tries again.
    }
    if (!page || !channels) co_return;
    page->channels_ = *channels;
    page->fillChannelRows();
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(guildsControllerProvider), guild_.id());
}

QWidget* ServerSettingsPage::membersBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_members_body"));
  auto* heading = serverSettingsHeading(QString(), body);
  heading->setObjectName(QStringLiteral("srv_members_heading"));
  memberHeading_ = heading;
  column->addWidget(heading);
  memberSearchField_ = new QLineEdit(body);
  memberSearchField_->setObjectName(QStringLiteral("srv_member_search"));
  memberSearchField_->setPlaceholderText(t(QStringLiteral("search")));
  connect(memberSearchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    memberSearch_ = text.toLower();
    fillMemberRows();
  });
  column->addWidget(memberSearchField_);
  auto* rows = new QWidget(body);
  memberRows_ = new QVBoxLayout(rows);
  memberRows_->setContentsMargins(0, 0, 0, 0);
  memberRows_->setSpacing(2);
  column->addWidget(rows);
  noResults_ = plainLabel(t(QStringLiteral("no_results")), body);
  noResults_->setObjectName(QStringLiteral("srv_members_no_results"));
  column->addWidget(noResults_);
  loadMore_ = new QPushButton(t(QStringLiteral("load_more")), body);
  loadMore_->setObjectName(QStringLiteral("srv_members_load_more"));
  setButtonVariant(loadMore_, ButtonVariant::text);
  connect(loadMore_, &QPushButton::clicked, this, [this] { loadMembers(true); });
  column->addWidget(loadMore_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  fillMemberRows();
  return body;
}

void ServerSettingsPage::fillMemberRows() {
  if (!memberRows_) return;
  if (auto* heading = qobject_cast<QLabel*>(memberHeading_.data())) {
    heading->setText(t(QStringLiteral("members")) + QStringLiteral(" (") + QString::number(members_.size()) +
                     QLatin1Char(')'));
  }
  // The rows a redraw replaces: as many are built again, so the list stays
  // where it was scrolled to.
  int keepBuilt = 0;
  const bool sameSearch = memberSearch_ == shownMemberSearch_;
  shownMemberSearch_ = memberSearch_;
  // Rows go at once (no row starts this synchronously), so the list never
  // holds the old rows beside the new.
  while (QLayoutItem* item = memberRows_->takeAt(0)) {
    if (auto* lazy = qobject_cast<LazyRowList*>(item->widget()); lazy && sameSearch) keepBuilt = lazy->built();
    delete item->widget();
    delete item;
  }
  QWidget* host = memberRows_->parentWidget();
  const QList<QJsonObject> shown = filterMembers(members_, memberSearch_);
  if (memberSearchField_) memberSearchField_->setVisible(members_.size() > 5);
  if (noResults_) noResults_->setVisible(!membersLoading_ && !memberSearch_.isEmpty() && shown.isEmpty());
  if (loadMore_) loadMore_->setVisible(nextCursor_.has_value() && memberSearch_.isEmpty());
  if (membersLoading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("srv_members_spinner"));
    memberRows_->addWidget(spinner, 0, Qt::AlignHCenter);
    return;
  }
  // Rows are built as the view comes near them: thousands of members open
  // and filter as quickly as a few.
  auto* list = new LazyRowList(
      int(shown.size()),
      [this, shown](int index, QWidget* parent) { return memberRow(shown.at(index), parent); }, false, QMargins(0, 0, 0, 0));
  list->setParent(host);
  list->setObjectName(QStringLiteral("srv_member_list"));
  memberRows_->addWidget(list);
  list->buildAtLeast(keepBuilt);
  for (QWidget* up = host; up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
      list->attach(scroll);
      break;
    }
  }
}

QWidget* ServerSettingsPage::memberRow(const QJsonObject& member, QWidget* parent) {
  const IdentityStore& identity = IdentityStore::instance();
  const QString username = memberUsername(member);
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("srv_member_row"));
  row->setProperty("username", username);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  const QString avatar = identity.avatarFor(username, memberAvatar(member));
  const QColor colour(identity.colourFor(username, memberColor(member)));
  auto* picture = new ShellAvatar(28, avatar.isEmpty() ? QString() : ServerConfig::filesBase() + avatar,
                                  avatarInitial(username), colour.isValid() ? colour : avatarFallbackColour(), row);
  picture->setDot(presenceColour(identity.statusFor(username, memberStatus(member))), 10);
  line->addWidget(picture);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  const QString shown = identity.displayName(username, memberNickname(member).isEmpty()
                                                          ? std::nullopt
                                                          : std::optional<QString>(memberNickname(member)));
  auto* title = plainLabel(shown == username ? shown : shown + QStringLiteral(" (@") + username + QLatin1Char(')'), row);
  title->setObjectName(QStringLiteral("srv_member_title"));
  tintLabel(title, colour);
  alignLeading(title);
  texts->addWidget(title);
  const QString role = memberRole(member);
  const QString roleName = memberRoleName(member);
  auto* roleLine = plainLabel(roleName.isEmpty() ? role : role + QStringLiteral(" • ") + roleName, row);
  roleLine->setObjectName(QStringLiteral("srv_member_role"));
  tintLabel(roleLine, memberRoleColour(role));
  alignLeading(roleLine);
  texts->addWidget(roleLine);
  line->addLayout(texts, 1);
  if (role == QLatin1String("owner")) {
    auto* shield = new QLabel(row);
    shield->setObjectName(QStringLiteral("srv_member_shield"));
    shield->setPixmap(materialIcon(QStringLiteral("shield"), QColor(0xF5, 0xA6, 0x23)).pixmap(18, 18));
    line->addWidget(shield);
    return row;
  }
  const QList<MemberMenuEntry> entries = memberMenuEntries(guild_, role);
  if (entries.isEmpty()) return row;
  auto* more = shellIconButton(QStringLiteral("more_vert"), QString(), row, 18);
  more->setObjectName(QStringLiteral("srv_member_menu"));
  auto* menu = new QMenu(more);
  static const QHash<QString, QString> glyphs{{QStringLiteral("timeout"), QString::fromUtf8("⏳ ")},
                                              {QStringLiteral("kick"), QString::fromUtf8("👢 ")},
                                              {QStringLiteral("ban"), QString::fromUtf8("🔨 ")}};
  for (const MemberMenuEntry& entry : entries) {
    QAction* action = menu->addAction(glyphs.value(entry.value) + t(entry.text));
    action->setData(entry.value);
    connect(action, &QAction::triggered, this, [this, value = entry.value, member] { runMemberAction(value, member); });
  }
  more->setMenu(menu);
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;}"));
  line->addWidget(more);
  return row;
}

void ServerSettingsPage::loadMembers(bool more) {
  if (more && (loadingMore_ || !nextCursor_)) return;
  if (more) {
    loadingMore_ = true;
  } else {
    ++memberLoadGeneration_;
    loadingMore_ = false;
  }
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<GuildsController> controller, QString guildId,
                std::optional<QString> after, bool append, int generation) -> QCoro::Task<> {
    std::optional<MembersPage> reply;
    try {
      QCoro::Task<QJsonObject> request = controller->getMembersPage(guildId, after);
      const QJsonObject json = co_await request;
      reply = readMembersPage(json);
    } catch (...) {
      // A failed load keeps the rows there are; the next reload tries again.
    }
    if (!page || generation != page->memberLoadGeneration_) co_return;
    if (append) page->loadingMore_ = false;
    if (reply) {
      IdentityStore& identity = IdentityStore::instance();
      for (const QJsonObject& m : reply->members) {
        const QString avatar = memberAvatar(m);
        identity.seed(memberUsername(m), avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar));
      }
      if (append) {
        page->members_.append(reply->members);
      } else {
        page->members_ = reply->members;
      }
      page->nextCursor_ = reply->nextCursor;
    }
    page->membersLoading_ = false;
    page->fillMemberRows();
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(guildsControllerProvider), guild_.id(),
      more ? nextCursor_ : std::nullopt, more, memberLoadGeneration_);
}

void ServerSettingsPage::snack(const QString& key) { snackText(t(key)); }

void ServerSettingsPage::snackText(const QString& text) {
  if (isVisible()) showSnack(this, text);
}

void ServerSettingsPage::rename() {
  if (renaming_ || !nameField_) return;
  renaming_ = true;
  nameSave_->setEnabled(false);
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<GuildSettingsController> controller, QString guildId,
                QString name) -> QCoro::Task<> {
    QCoro::Task<bool> request = controller->rename(guildId, name);
    const bool ok = co_await request;
    if (!page) co_return;
    // The copy follows what the service accepted, so what reads it next
    // starts from the saved name.
    if (ok) page->guild_ = withName(page->guild_, name);
    page->snack(ok ? QStringLiteral("saved") : QStringLiteral("error_short"));
    page->renaming_ = false;
    if (page->nameSave_) page->nameSave_->setEnabled(true);
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(guildSettingsControllerProvider), guild_.id(),
      nameField_->text().trimmed());
}

void ServerSettingsPage::setMyNickname() {
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<MembersController> controller,
                QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking =
        promptText(page, t(QStringLiteral("nickname")), t(QStringLiteral("nickname")), QString(), QStringLiteral("save"));
    const std::optional<QString> nickname = co_await asking;
    if (!page || !nickname) co_return;
    QCoro::Task<bool> request = controller->setNickname(guildId, *nickname);
    const bool ok = co_await request;
    if (!page) co_return;
    page->loadMembers(false);
    if (!ok) page->snack(QStringLiteral("error_short"));
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(membersControllerProvider), guild_.id());
}

void ServerSettingsPage::editSafety() {
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<GuildSettingsController> controller) -> QCoro::Task<> {
    const Guild shown = page->guild_;
    QCoro::Task<std::optional<SafetyAnswer>> asking =
        askSafety(page, shown.verificationLevel(), shown.minAccountAgeHours());
    const std::optional<SafetyAnswer> answer = co_await asking;
    if (!page || !answer) co_return;
    // Hours that are not a whole, non-negative number send nothing: a zero
    // in their place would lift the rule the guild has.
    const std::optional<int> hours = parseAccountAgeHours(answer->hoursText);
    if (!hours) {
      page->snack(QStringLiteral("invalid_value"));
      co_return;
    }
    QCoro::Task<bool> request = controller->setSafety(shown.id(), answer->verificationLevel, *hours);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    // The dialog opens next from what was saved, so saving it again does not
    // put the old values back.
    page->guild_ = withSafety(page->guild_, answer->verificationLevel, *hours);
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(guildSettingsControllerProvider));
}

void ServerSettingsPage::runMemberAction(const QString& value, const QJsonObject& member) {
  const QString username = memberUsername(member);
  const QString role = memberRole(member);
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<MembersController> controller, QString guildId,
                QString value, QString username, QString role) -> QCoro::Task<> {
    bool ok = false;
    bool reload = true;
    if (value == QLatin1String("role")) {
      const QString next = role == QLatin1String("admin") ? QStringLiteral("member") : QStringLiteral("admin");
      QCoro::Task<bool> request = controller->setRole(guildId, next, username);
      ok = co_await request;
    } else if (value == QLatin1String("timeout")) {
      QCoro::Task<std::optional<int>> asking = askTimeoutMinutes(page, username);
      const std::optional<int> minutes = co_await asking;
      if (!page || !minutes) co_return;
      QCoro::Task<bool> request = controller->timeout(guildId, *minutes, username);
      ok = co_await request;
      reload = false;
      if (page && ok) {
        page->snackText(*minutes > 0 ? username + QLatin1Char(' ') + QString::number(*minutes) + QLatin1Char(' ') +
                                           t(QStringLiteral("min_short")) + QLatin1Char(' ') +
                                           t(QStringLiteral("muted_suffix"))
                                     : t(QStringLiteral("timeout_cleared")));
      }
    } else if (value == QLatin1String("kick")) {
      QCoro::Task<bool> asking = confirmAction(page, t(QStringLiteral("kick")) + QLatin1Char(' ') + username + QLatin1Char('?'));
      const bool confirmed = co_await asking;
      if (!page || !confirmed) co_return;
      QCoro::Task<bool> request = controller->kick(guildId, username);
      ok = co_await request;
    } else if (value == QLatin1String("ban")) {
      QCoro::Task<std::optional<QString>> asking = askBanReason(page, username);
      const std::optional<QString> reason = co_await asking;
      if (!page || !reason) co_return;
      QCoro::Task<bool> request = controller->ban(guildId, *reason, username);
      ok = co_await request;
    } else if (value == QLatin1String("transfer")) {
      QCoro::Task<bool> asking = confirmTransfer(page, username);
      const bool confirmed = co_await asking;
      if (!page || !confirmed) co_return;
      QCoro::Task<bool> request = controller->transferOwnership(guildId, username);
      ok = co_await request;
    } else {
      co_return;
    }
    if (!page) co_return;
    if (!ok) page->snack(QStringLiteral("error_short"));
    // The rows show the service's state after the action, refused or not.
    if (reload) page->loadMembers(false);
  };
  run(QPointer<ServerSettingsPage>(this), container_.read(membersControllerProvider), guild_.id(), value, username, role);
}

}  // namespace tavrune
