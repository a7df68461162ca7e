#include "features/social/notifications/presentation/pages/notifications_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/providers.h"
#include "core/format_helpers/time_format.h"
#include "core/realtime/gateway_client.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "features/social/notifications/notifications_providers.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"
#include "features/identity/friends/presentation/views/social_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

bool isChannelLink(const QString& url) { return url.startsWith(QLatin1String("/channels/")); }

}  // namespace

NotificationsPage::NotificationsPage(ProviderContainer& container, std::function<bool(const QString&)> openLink,
                                     QWidget* parent)
    : QWidget(parent),
      notifications_(container.read(notificationsControllerProvider)),
      friends_(container.read(friendsControllerProvider)),
      gateway_(container.read(gatewayClientProvider)),
      openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("notifications_page"));
  scroll_ = socialListFrame(this, t(QStringLiteral("notifications")), QStringLiteral("notifications_scroll"),
                            [this] { Q_EMIT backRequested(); });
  connect(notifications_.get(), &NotifierBase::changed, this, &NotificationsPage::rebuild);
  connect(friends_.get(), &NotifierBase::changed, this, &NotificationsPage::rebuild);
  connect(gateway_.get(), &GatewayClient::event, this, &NotificationsPage::onGatewayEvent);
  notifications_->watch();
  rebuild();
}

NotificationsPage::~NotificationsPage() = default;

void NotificationsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (markedRead_) return;
  markedRead_ = true;
  // After the first frame is on screen.
  QTimer::singleShot(0, this, [this] { notifications_->markAllReadOnOpen(); });
}

void NotificationsPage::onGatewayEvent(const GwEvent& event) {
  if (event.t == QLatin1String("NOTIFICATION") || event.t == QLatin1String("__ready")) {
    notifications_->refresh();
  } else if (event.t == QLatin1String("FRIEND_UPDATE")) {
    friends_->refresh();
  }
}

QString NotificationsPage::iconFor(const QString& type) {
  static const QHash<QString, QString> icons{{QStringLiteral("warning"), QStringLiteral("warning")},
                                             {QStringLiteral("report_update"), QStringLiteral("flag")},
                                             {QStringLiteral("friend_request"), QStringLiteral("person_add")},
                                             {QStringLiteral("friend_accept"), QStringLiteral("person_add")},
                                             {QStringLiteral("reminder"), QStringLiteral("alarm")},
                                             {QStringLiteral("keyword"), QStringLiteral("alternate_email")},
                                             {QStringLiteral("event"), QStringLiteral("event")}};
  return icons.value(type, QStringLiteral("notifications"));
}

QString NotificationsPage::titleFor(const QString& type, const QString& body) {
  if (type == QLatin1String("friend_request")) return body + QLatin1Char(' ') + t(QStringLiteral("friend_req_notif"));
  if (type == QLatin1String("friend_accept")) return body + QLatin1Char(' ') + t(QStringLiteral("friend_acc_notif"));
  return body;
}

void NotificationsPage::rebuild() {
  QSet<QString> open;
  if (friends_->overview()) {
    for (const QString& name : friends_->overview()->incoming) open.insert(name);
  }
  const QList<AppNotification> inbox = notifications_->inbox().value_or(QList<AppNotification>{});
  replaceScrollBody(scroll_, socialListBody({notifications_->isLoading(), static_cast<int>(inbox.size()),
                                             QStringLiteral("no_notifications"), QStringLiteral("notifications_list"),
                                             QMargins(), false, [this, inbox, open](int i, QWidget* list) {
                                               return tile(inbox[i], open, list);
                                             }}));
}

QWidget* NotificationsPage::tile(const AppNotification& n, const QSet<QString>& openRequests, QWidget* parent) {
  auto* row = new TapRow(parent);
  row->setObjectName(QStringLiteral("notification_row"));
  row->setProperty("notificationId", n.id);
  row->setProperty("unread", !n.read);
  if (!n.read) {
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, QColor(0x12, 0xB6, 0xA6, 0x14));
    row->setPalette(pal);
  }
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 12, 8);
  line->setSpacing(12);
  const QColor colour = n.type == QLatin1String("warning") ? QColor(0xFFF0B232) : kBrand();
  QLabel* icon = materialIconLabel(iconFor(n.type), 24, colour, row);
  icon->setObjectName(QStringLiteral("notification_icon"));
  icon->setProperty("glyph", iconFor(n.type));
  line->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = plainLabel(titleFor(n.type, n.body), row);
  title->setObjectName(QStringLiteral("row_title"));
  title->setWordWrap(true);
  alignWithLayout(title);
  texts->addWidget(title);
  auto* when = plainLabel(fmtTs(QVariant(n.createdAt)), row);
  when->setObjectName(QStringLiteral("row_subtitle"));
  alignWithLayout(when);
  QFont font = when->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  when->setFont(font);
  setTextColor(when, currentTheme().onSurfaceVariant);
  texts->addWidget(when);
  line->addLayout(texts, 1);

  const QString body = n.body;
  const qint64 id = n.id;
  if (n.type == QLatin1String("friend_request") && openRequests.contains(n.body)) {
    auto* accept = shellIconButton(QStringLiteral("check"), t(QStringLiteral("accept")), row, 22, QColor(0xFF3BA55D));
    accept->setObjectName(QStringLiteral("accept_button"));
    auto* decline = shellIconButton(QStringLiteral("close"), t(QStringLiteral("decline")), row, 22, QColor(0xFFED4245));
    decline->setObjectName(QStringLiteral("decline_button"));
    connect(accept, &QToolButton::clicked, this, [this, body, id] { respondFriend(body, true, id); });
    connect(decline, &QToolButton::clicked, this, [this, body, id] { respondFriend(body, false, id); });
    line->addWidget(accept);
    line->addWidget(decline);
  } else if (isChannelLink(n.url)) {
    QLabel* chevron = materialIconLabel(QStringLiteral("chevron_right"), 20, currentTheme().onSurfaceVariant, row);
    chevron->setObjectName(QStringLiteral("chevron"));
    line->addWidget(chevron);
  }
  if (isChannelLink(n.url)) {
    const QString url = n.url;
    QPointer<NotificationsPage> self(this);
    row->setOnTap([self, url] {
      if (self && self->openLink_) self->openLink_(url);
    });
  }
  return row;
}

QCoro::Task<> NotificationsPage::respondFriend(QString username, bool accept, qint64 notificationId) {
  QPointer<NotificationsPage> self(this);
  if (username.isEmpty()) co_return;
  auto friends = friends_;
  QCoro::Task<VoidResult> request = friends->act(accept ? FriendAction::accept : FriendAction::remove, username);
  const VoidResult result = co_await request;
  if (!self) co_return;
  if (result.isLeft()) {
    showSnack(this, tServerError(result.failure().message));
    co_return;
  }
  notifications_->dismiss(notificationId);
  showSnack(this, accept ? username + QLatin1Char(' ') + t(QStringLiteral("friend_added"))
                         : t(QStringLiteral("friend_declined")));
}

}  // namespace tavrune
