#include "features/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/format_helpers/text_helpers.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/realtime/identity_store.h"
#include "core/server/server_config.h"
#include "features/guild_settings/domain/rules/server_settings_rules.h"
#include "features/guilds/guilds_providers.h"
#include "features/guilds/presentation/controllers/guilds_controller.h"
#include "features/members/domain/entities/member_map.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

QLabel* serverSettingsHeading(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  f.setPixelSize(15);
  label->setFont(f);
  return label;
}

// Names read from the leading edge whatever script they are in.
void alignLeading(QLabel* label) {
  const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
  label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

void tintLabel(QLabel* label, const QColor& colour) {
  if (!colour.isValid()) return;
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

// The body of a scrolling category: its rows from the top, padded.
QWidget* serverSettingsColumn(QVBoxLayout** column) {
  auto* body = new QWidget;
  *column = new QVBoxLayout(body);
  (*column)->setContentsMargins(16, 12, 16, 16);
  (*column)->setSpacing(8);
  return body;
}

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
}

ServerSettingsPage::~ServerSettingsPage() = default;

void ServerSettingsPage::onGatewayEvent(const GwEvent& event) {
  const bool mine = event.t == QLatin1String("GUILD_UPDATE") && event.g == guild_.id();
  if (!mine && event.t != QLatin1String("__ready")) return;
  loadMembers(false);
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
  };
  for (const QString& key : categoryKeys_) {
    views << new SettingsCat(materialIcon(icons.value(key)), t(key));
    if (key == QLatin1String("channels")) views << channelsBody();
    if (key == QLatin1String("members")) views << membersBody();
  }
  return views;
}

QWidget* ServerSettingsPage::channelsBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_channels_body"));
  column->addWidget(serverSettingsHeading(t(QStringLiteral("channels")), body));
  const QColor amber(0xF5, 0xA6, 0x23);
  for (const GuildChannel& channel : channels_) {
    auto* row = new QWidget(body);
    row->setObjectName(QStringLiteral("srv_channel_row"));
    row->setProperty("channelId", channel.id());
    auto* line = new QHBoxLayout(row);
    const bool category = channel.kind() == QLatin1String("category");
    const int indent = category ? 0 : (channel.parentId().isEmpty() ? 16 : 36);
    line->setContentsMargins(indent, 2, 0, 2);
    const QString glyph = category ? QStringLiteral("folder") : (channel.isText() ? QStringLiteral("tag") : QStringLiteral("volume_up"));
    auto* icon = new QLabel(row);
    icon->setPixmap(materialIcon(glyph, channel.isPrivate() ? amber : currentTheme().onSurfaceVariant).pixmap(18, 18));
    line->addWidget(icon);
    auto* name = plainLabel(category ? channel.name().toUpper() : channel.name(), row);
    name->setObjectName(QStringLiteral("srv_channel_name"));
    line->addWidget(name);
    if (!category && channel.isPrivate()) {
      auto* lock = new QLabel(row);
      lock->setObjectName(QStringLiteral("srv_channel_private"));
      lock->setPixmap(materialIcon(QStringLiteral("lock"), amber).pixmap(12, 12));
      line->addWidget(lock);
    }
    line->addStretch(1);
    column->addWidget(row);
  }
  column->addStretch(1);
  return body;
}

QWidget* ServerSettingsPage::membersBody() {
  QVBoxLayout* column = nullptr;
  QWidget* body = serverSettingsColumn(&column);
  body->setObjectName(QStringLiteral("srv_members_body"));
  auto* heading = serverSettingsHeading(QString(), body);
  heading->setObjectName(QStringLiteral("srv_members_heading"));
  memberHeading_ = heading;
  column->addWidget(heading);
  auto* rows = new QWidget(body);
  memberRows_ = new QVBoxLayout(rows);
  memberRows_->setContentsMargins(0, 0, 0, 0);
  memberRows_->setSpacing(2);
  column->addWidget(rows);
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
  while (QLayoutItem* item = memberRows_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  QWidget* host = memberRows_->parentWidget();
  if (membersLoading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("srv_members_spinner"));
    memberRows_->addWidget(spinner, 0, Qt::AlignHCenter);
    return;
  }
  for (const QJsonObject& member : filterMembers(members_, memberSearch_)) memberRows_->addWidget(memberRow(member, host));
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
  const QColor colour(memberColor(member));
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
  }
  return row;
}

void ServerSettingsPage::loadMembers(bool more) {
  const std::optional<QString> cursor = more ? nextCursor_ : std::nullopt;
  auto run = [](QPointer<ServerSettingsPage> page, std::shared_ptr<GuildsController> controller, QString guildId,
                std::optional<QString> after, bool append) -> QCoro::Task<> {
    std::optional<MembersPage> reply;
    try {
      QCoro::Task<QJsonObject> request = controller->getMembersPage(guildId, after);
      const QJsonObject json = co_await request;
      reply = readMembersPage(json);
    } catch (...) {
      // A failed load keeps the rows there are; the next reload tries again.
    }
    if (!page) co_return;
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
  run(QPointer<ServerSettingsPage>(this), container_.read(guildsControllerProvider), guild_.id(), cursor, more);
}

}  // namespace tavrune
