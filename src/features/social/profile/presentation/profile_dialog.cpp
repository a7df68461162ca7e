#include "features/social/profile/presentation/profile_dialog.h"

#include "core/di/kept_value.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"
#include "shared/cosmetics/cosmetic_fill.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/providers.h"
#include "core/format_helpers/labels.h"
#include "core/realtime/identity_store.h"
#include "core/router/router.h"
#include "features/chat/chat/domain/slash/slash_command.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"
#include "features/games/gamestats/presentation/profile_game_stats.h"
#include "features/social/profile/data/models/profile_model.h"
#include "features/social/profile/presentation/controllers/mutual_servers_notifier.h"
#include "features/social/profile/presentation/controllers/note_sync.h"
#include "features/social/profile/presentation/controllers/profile_notifier.h"
#include "features/social/profile/profile_providers.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/profile/profile_header.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kUserAppNoticeMs = 30'000;

QLabel* profileCardLine(const QString& text, const char* name, QWidget* parent, bool muted = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter);
  if (muted) {
    setTextColor(label, currentTheme().onSurfaceVariant);
  }
  return label;
}

}  // namespace

// The banner and frame the user wears go into the header, the name colour
// onto the name; an entry that arrives while the card is open redraws them.
void ProfileCard::wearCosmetics(QWidget* header, QLabel* name, const QJsonObject& map) {
  if (!container_ || data_.username.trimmed().isEmpty()) return;
  QPointer<UserCosmeticsFamily> worn(keptValue(*container_, userCosmeticsProvider));
  auto shown = std::make_shared<QPointer<QWidget>>(header);
  const auto apply = [this, worn, shown, name, map] {
    if (!worn || !*shown) return;
    const UserCosmetics look = worn->lookup(data_.username);
    if (look.isEmpty()) return;
    const auto dataOf = [&look](const char* category) -> std::optional<QJsonObject> {
      auto it = look.constFind(QString::fromLatin1(category));
      if (it == look.constEnd()) return std::nullopt;
      return it->data;
    };
    QWidget* fresh = profileHeader(map, data_.username, dataOf("banner"), dataOf("frame"), this);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
      column->replaceWidget(*shown, fresh);
      (*shown)->deleteLater();
      *shown = fresh;
    }
    if (const std::optional<QColor> colour = cosmeticColor(look.value(QStringLiteral("namecolor")).data)) {
      setTextColor(name, *colour);
    }
    const QJsonValue emoji = look.value(QStringLiteral("badge")).data.value(QStringLiteral("emoji"));
    if (auto* badge = findChild<QLabel*>(QStringLiteral("profile_badge"))) {
      badge->setText(emoji.isString() ? emoji.toString() : QString());
      badge->setVisible(!badge->text().isEmpty());
    }
  };
  apply();
  connect(worn.data(), &UserCosmeticsFamily::filled, this, [apply, key = data_.username.trimmed().toLower()](const QString& filled) {
    if (filled == key) apply();
  });
}

ProfileCard::ProfileCard(ProfileCardData data, ProviderContainer& container,
                         std::function<void(const QString&)> navigate, QWidget* context)
    : QDialog(context ? context->window() : nullptr),
      data_(std::move(data)),
      container_(&container),
      navigate_(std::move(navigate)),
      context_(context) {
  setObjectName(QStringLiteral("profile_card"));
  setWindowTitle(data_.username);
  setMinimumWidth(380);
  setMaximumWidth(460);
  const Profile& p = data_.profile;
  const QJsonObject map = ProfileModel::toMap(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(6);
  QWidget* header = profileHeader(map, data_.username, std::nullopt, std::nullopt, this);
  column->addWidget(header);

  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  nameRow->addStretch(1);
  auto* name = new QLabel(data_.username, this);
  name->setObjectName(QStringLiteral("profile_name"));
  name->setTextFormat(Qt::PlainText);
  QFont nameFont = name->font();
  nameFont.setBold(true);
  nameFont.setPointSize(18);
  name->setFont(nameFont);
  nameRow->addWidget(name);
  // The worn badge's emoji, filled in once the user's look is known.
  auto* badge = new QLabel(this);
  badge->setObjectName(QStringLiteral("profile_badge"));
  badge->setTextFormat(Qt::PlainText);
  badge->setFont(nameFont);
  badge->hide();
  nameRow->addWidget(badge);
  if (p.premium) {
    QLabel* star = materialIconLabel(QStringLiteral("star"), 18, QColor(0xFFF0B232), this);
    star->setObjectName(QStringLiteral("premium_star"));
    nameRow->addWidget(star);
  }
  if (p.bot) nameRow->addWidget(botTag(this));
  nameRow->addStretch(1);
  column->addLayout(nameRow);
  wearCosmetics(header, name, map);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(20, 0, 20, 0);
  body->setSpacing(6);
  if (!p.pronouns.isEmpty()) body->addWidget(profileCardLine(p.pronouns, "profile_pronouns", this, true));
  body->addWidget(profileCardLine(statusLabel(p.status), "profile_presence", this, true));
  if (!data_.activityLine.isEmpty()) body->addWidget(profileCardLine(data_.activityLine, "profile_activity", this));
  if (!p.statusText.isEmpty()) body->addWidget(profileCardLine(p.statusText, "profile_status_text", this));
  if (!p.bio.isEmpty()) body->addWidget(profileCardLine(p.bio, "profile_bio", this));
  body->addWidget(connectionChips(map, this));
  auto* gameStats = new ProfileGameStats(container_->read(dioProvider), data_.username, this);
  connect(gameStats, &ProfileGameStats::statsShown, this, [this] { adjustSize(); });
  body->addWidget(gameStats);
  if (!data_.mutualGuilds.isEmpty()) {
    body->addWidget(profileCardLine(QStringLiteral("🤝 ") + t(QStringLiteral("mutual_servers_w")) +
                                        QStringLiteral(": ") + data_.mutualGuilds.join(QStringLiteral(", ")),
                                    "profile_mutual", this, true));
  }
  if (!data_.apps.isEmpty()) {
    body->addWidget(profileCardLine(QStringLiteral("⚡ ") + t(QStringLiteral("apps")), "profile_apps_heading", this));
    body->addWidget(appChips());
  }
  if (!p.bot) {
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    body->addWidget(rule);
    auto* caption = new QLabel(t(QStringLiteral("private_note")), this);
    body->addWidget(caption);
    auto* note = new QLineEdit(AppSettings::userNotes.value(data_.username, QString()), this);
    note->setObjectName(QStringLiteral("private_note"));
    // The caption above names the field for a reader.
    caption->setBuddy(note);
    const QString user = data_.username;
    connect(note, &QLineEdit::textEdited, this, [user](const QString& text) { NoteSync::instance().edit(user, text); });
    body->addWidget(note);
  }
  column->addLayout(body);
  addActions();
}

QWidget* ProfileCard::appChips() {
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("profile_apps"));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addStretch(1);
  for (const UserApp& app : data_.apps) {
    auto* chip = new QPushButton(app.name + QStringLiteral(" · @") + app.bot, holder);
    chip->setObjectName(QStringLiteral("profile_app_") + app.name);
    setButtonVariant(chip, ButtonVariant::outlined);
    connect(chip, &QPushButton::clicked, this, [this, app] { runApp(app); });
    row->addWidget(chip);
  }
  row->addStretch(1);
  return holder;
}

QCoro::Task<> ProfileCard::runApp(UserApp app) {
  QPointer<QWidget> context = context_;
  const QString channel = data_.channelId.value_or(QString());
  const QString user = data_.username;
  accept();
  if (!context) co_return;
  showSnack(context, app.name + QStringLiteral(" — ") + t(QStringLiteral("running_cmd")), std::nullopt, kUserAppNoticeMs);
  const auto developers = appContainer().read(developersControllerProvider);
  QCoro::Task<PostJsonResult> invoking = developers->invokeCommand(channel, app.name, QJsonObject{}, user);
  const PostJsonResult reply = co_await invoking;
  if (!context) co_return;
  const QString interaction = reply.json.value(QStringLiteral("id")).toString();
  if (reply.status == 200 && !interaction.isEmpty()) {
    BotReplyOptions options;
    options.poll = true;
    options.notifyTimeout = true;
    QCoro::Task<> resolving = resolveBotInteraction(context, interaction, app.name, options);
    co_await std::move(resolving);
    co_return;
  }
  hideCurrentSnack(context);
  showSnack(context, tServerError(reply.json.value(QStringLiteral("error")).toString(), QStringLiteral("an_error")));
}

void ProfileCard::addActions() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 8, 16, 0);
  row->addStretch(1);
  const Profile& p = data_.profile;
  auto button = [this, row](const char* key, const char* name, ButtonVariant variant) {
    auto* b = new QPushButton(t(QString::fromLatin1(key)), this);
    b->setObjectName(QString::fromLatin1(name));
    setButtonVariant(b, variant);
    row->addWidget(b);
    return b;
  };
  if (!p.bot) {
    connect(button("send_message", "send_message", ButtonVariant::filled), &QPushButton::clicked, this, [this] {
      const QString location = QStringLiteral("/dm/") + QString::fromUtf8(QUrl::toPercentEncoding(data_.username));
      auto navigate = navigate_;
      accept();
      if (navigate) navigate(location);
    });
  }
  if (!ownCard() && !p.bot) {
    if (data_.isFriend) {
      QPushButton* rm = button("rm_friend", "remove_friend", ButtonVariant::text);
      rm->setStyleSheet(QStringLiteral("color: #E67E22;"));
      connect(rm, &QPushButton::clicked, this, [this] { removeFriend(); });
    } else {
      connect(button("add_friend", "add_friend", ButtonVariant::text), &QPushButton::clicked, this,
              [this] { addFriend(); });
    }
    connect(button("block_v", "block_user", ButtonVariant::dangerText), &QPushButton::clicked, this,
            [this] { block(); });
  }
  connect(button("close", "close_card", ButtonVariant::text), &QPushButton::clicked, this, &QDialog::reject);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QCoro::Task<> ProfileCard::addFriend() {
  QPointer<ProfileCard> self(this);
  QPointer<QWidget> context = context_;
  auto friends = container_->read(friendsControllerProvider);
  QCoro::Task<VoidResult> request = friends->act(FriendAction::request, data_.username);
  const VoidResult result = co_await request;
  if (!context) co_return;
  if (self) self->accept();
  showSnack(context, result.isRight() ? t(QStringLiteral("friend_request_sent")) : tServerError(result.failure().message));
}

QCoro::Task<> ProfileCard::removeFriend() {
  QPointer<ProfileCard> self(this);
  const QString user = data_.username;
  QCoro::Task<bool> asked = confirmAction(this, t(QStringLiteral("rm_friend")) + QStringLiteral(": ") + user + QStringLiteral("?"));
  const bool yes = co_await asked;
  if (!self || !yes) co_return;
  QPointer<QWidget> context = context_;
  auto friends = container_->read(friendsControllerProvider);
  QCoro::Task<VoidResult> request = friends->act(FriendAction::remove, user);
  const VoidResult result = co_await request;
  if (self) self->accept();
  if (context) {
    showSnack(context, result.isRight() ? user + QLatin1Char(' ') + t(QStringLiteral("friend_removed"))
                                        : t(QStringLiteral("error_short")));
  }
}

QCoro::Task<> ProfileCard::block() {
  QPointer<ProfileCard> self(this);
  const QString user = data_.username;
  QCoro::Task<bool> asked = confirmAction(this, t(QStringLiteral("block_v")) + QLatin1Char(' ') + user + QStringLiteral("?"));
  const bool yes = co_await asked;
  if (!self || !yes) co_return;
  QPointer<QWidget> context = context_;
  auto friends = container_->read(friendsControllerProvider);
  QCoro::Task<VoidResult> request = friends->act(FriendAction::block, user);
  const VoidResult result = co_await request;
  if (self) self->accept();
  if (context) {
    showSnack(context, result.isRight() ? user + QLatin1Char(' ') + t(QStringLiteral("blocked_suffix"))
                                        : t(QStringLiteral("error_short")));
  }
}

QCoro::Task<> showUserProfile(QWidget* context, ProviderContainer& container, QString username, QString me,
                              std::optional<QString> channelId, std::function<void(const QString&)> navigate) {
  if (username.isEmpty() || !context) co_return;
  QPointer<QWidget> view(context);
  QPointer<ProviderContainer> owner(&container);
  ProfileCardData data;
  data.username = username;
  data.me = me;
  try {
    auto notifier = container.read(profileProvider(username));
    QCoro::Task<Profile> read = notifier->future();
    data.profile = co_await read;
  } catch (...) {
    co_return;
  }
  if (!view || !owner) co_return;
  {
    auto mutual = container.read(mutualServersProvider(username));
    QCoro::Task<std::optional<QStringList>> read = mutual->future();
    data.mutualGuilds = (co_await read).value_or(QStringList{});
  }
  if (!view || !owner) co_return;
  {
    auto friends = container.read(friendsControllerProvider);
    QCoro::Task<std::optional<FriendsOverview>> settled = friends->settled();
    const std::optional<FriendsOverview> overview = co_await settled;
    if (overview) {
      for (const Friend& f : overview->friends) {
        if (f.username.toLower() == username.toLower()) data.isFriend = true;
      }
    }
  }
  if (!view || !owner) co_return;
  if (channelId && !channelId->isEmpty()) {
    data.channelId = channelId;
    QList<SlashCommand> commands;
    try {
      const auto developers = appContainer().read(developersControllerProvider);
      QCoro::Task<QList<SlashCommand>> listing = developers->getCommands(*channelId);
      commands = co_await listing;
    } catch (...) {
      commands.clear();
    }
    if (!view || !owner) co_return;
    for (const SlashCommand& command : commands) {
      if (command.type == 2) data.apps.append(UserApp{command.name, command.bot});
    }
  }
  auto identity = container.read(identityStoreProvider);
  const QString activity = identity->activityFor(username);
  if (!activity.isEmpty()) data.activityLine = activityLabel(identity->activityTypeFor(username), activity);
  if (!navigate) {
    navigate = [](const QString& location) { appRouter().push(location); };
  }
  auto* card = new ProfileCard(std::move(data), container, std::move(navigate), view);
  card->setAttribute(Qt::WA_DeleteOnClose);
  card->open();
}

}  // namespace tavrune
