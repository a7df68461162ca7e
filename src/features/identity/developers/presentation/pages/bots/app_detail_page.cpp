#include "features/identity/developers/presentation/pages/bots/app_detail_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/server/server_config.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/domain/rules/bot_rules.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "features/identity/developers/presentation/pages/bots/bot_permission_rows.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/uploads/pick_and_upload.h"
#include "shared/views/list_state.h"
#include "shared/views/show_api_error.h"
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(9);
  label->setFont(f);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

QLabel* greyNote(const QString& text, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPointSize(9);
  label->setFont(f);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  label->setFont(currentTheme().text.titleMedium);
  return label;
}

}  // namespace

AppDetailPage::AppDetailPage(DeveloperApp app, QString sessionToken, QWidget* parent)
    : QWidget(parent), app_(std::move(app)), token_(std::move(sessionToken)), icon_(app_.icon) {
  setObjectName(QStringLiteral("app_detail_page"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = pushedPageBar(app_.name, this, [this] { Q_EMIT closed(false); });
  saveButton_ = new QPushButton(materialIcon(QStringLiteral("save"), currentTheme().appBarForeground, 18),
                                t(QStringLiteral("save")), bar);
  saveButton_->setObjectName(QStringLiteral("app_save"));
  setButtonVariant(saveButton_, ButtonVariant::text);
  // On the app bar: in the bar's own colour, as its title is.
  saveButton_->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(currentTheme().appBarForeground.name()));
  connect(saveButton_, &QPushButton::clicked, this, &AppDetailPage::save);
  bar->layout()->addWidget(saveButton_);
  column->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(buildBody(scroll));
  column->addWidget(scroll, 1);
}

QString AppDetailPage::installLink() const { return botInstallLink(ServerConfig::apiBase(), app_.bot); }

QWidget* AppDetailPage::buildBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  body->setMaximumWidth(760);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(20, 12, 20, 24);
  col->setSpacing(6);
  const auto copyRow = [this, body](const QString& value, const QString& object) {
    auto* row = new QHBoxLayout;
    QLabel* shown = plainLabel(value, body);
    shown->setObjectName(object);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    shown->setFont(mono);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(shown, 1);
    QToolButton* copy = shellIconButton(QStringLiteral("content_copy"), t(QStringLiteral("copy")), body, 18);
    copy->setObjectName(object + QStringLiteral("_copy"));
    connect(copy, &QToolButton::clicked, this, [this, value] {
      QApplication::clipboard()->setText(value);
      showSnack(this, t(QStringLiteral("copied")));
    });
    row->addWidget(copy);
    return row;
  };

  col->addWidget(heading(t(QStringLiteral("settings_general")), body));
  col->addWidget(fieldLabel(t(QStringLiteral("bot_name")), body));
  QLabel* name = plainLabel(app_.name, body);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  col->addWidget(name);
  col->addWidget(fieldLabel(QStringLiteral("Application ID"), body));
  col->addLayout(copyRow(app_.id, QStringLiteral("app_id")));
  col->addWidget(fieldLabel(t(QStringLiteral("description_opt")), body));
  desc_ = new QPlainTextEdit(app_.description, body);
  desc_->setObjectName(QStringLiteral("app_description"));
  desc_->setFixedHeight(desc_->fontMetrics().lineSpacing() * 3 + 14);
  col->addWidget(desc_);

  col->addSpacing(10);
  col->addWidget(heading(t(QStringLiteral("bots_h")), body));
  col->addWidget(fieldLabel(t(QStringLiteral("bot_avatar")), body));
  auto* avatarRow = new QHBoxLayout;
  avatar_ = new QWidget(body);
  avatar_->setObjectName(QStringLiteral("app_avatar"));
  avatar_->setFixedSize(56, 56);
  (new QHBoxLayout(avatar_))->setContentsMargins(0, 0, 0, 0);
  avatarRow->addWidget(avatar_);
  auto* upload = new QPushButton(materialIcon(QStringLiteral("upload"), currentTheme().brand, 18),
                                 t(QStringLiteral("bot_avatar")), body);
  upload->setObjectName(QStringLiteral("app_upload_icon"));
  setButtonVariant(upload, ButtonVariant::text);
  connect(upload, &QPushButton::clicked, this, [this] { uploadIcon(); });
  avatarRow->addWidget(upload);
  clearIcon_ = new QPushButton(materialIcon(QStringLiteral("close"), currentTheme().onSurfaceVariant, 18), QString(), body);
  clearIcon_->setObjectName(QStringLiteral("app_clear_icon"));
  clearIcon_->setToolTip(t(QStringLiteral("clear_icon")));
  setButtonVariant(clearIcon_, ButtonVariant::text);
  connect(clearIcon_, &QPushButton::clicked, this, [this] {
    icon_.clear();
    showIcon();
  });
  avatarRow->addWidget(clearIcon_);
  avatarRow->addStretch(1);
  col->addLayout(avatarRow);
  showIcon();
  col->addWidget(fieldLabel(t(QStringLiteral("bot_token")), body));
  auto* tokenRow = new QHBoxLayout;
  tokenRow->addWidget(plainLabel(QStringLiteral("@") + app_.bot, body), 1);
  resetToken_ = new QPushButton(materialIcon(QStringLiteral("key"), currentTheme().brand, 18),
                                t(QStringLiteral("reset_token")), body);
  resetToken_->setObjectName(QStringLiteral("app_reset_token"));
  setButtonVariant(resetToken_, ButtonVariant::outlined);
  connect(resetToken_, &QPushButton::clicked, this, &AppDetailPage::resetToken);
  tokenRow->addWidget(resetToken_);
  col->addLayout(tokenRow);

  col->addSpacing(10);
  col->addWidget(heading(QStringLiteral("OAuth2"), body));
  col->addWidget(fieldLabel(QStringLiteral("Client ID"), body));
  col->addLayout(copyRow(app_.id, QStringLiteral("app_client_id")));
  col->addWidget(fieldLabel(t(QStringLiteral("client_secret")), body));
  resetSecret_ = new QPushButton(materialIcon(QStringLiteral("autorenew"), currentTheme().brand, 18),
                                 t(QStringLiteral("reset_secret")), body);
  resetSecret_->setObjectName(QStringLiteral("app_reset_secret"));
  setButtonVariant(resetSecret_, ButtonVariant::outlined);
  connect(resetSecret_, &QPushButton::clicked, this, &AppDetailPage::resetSecret);
  col->addWidget(resetSecret_, 0, Qt::AlignLeft);
  col->addWidget(fieldLabel(t(QStringLiteral("redirect_uris")), body));
  redirect_ = new QLineEdit(body);
  redirect_->setObjectName(QStringLiteral("app_redirects"));
  redirect_->setPlaceholderText(QStringLiteral("https://example.com/callback"));
  col->addWidget(redirect_);

  col->addSpacing(10);
  col->addWidget(heading(t(QStringLiteral("http_interactions")), body));
  col->addWidget(greyNote(t(QStringLiteral("http_interactions_hint")), body));
  col->addWidget(fieldLabel(t(QStringLiteral("interactions_endpoint")), body));
  endpoint_ = new QLineEdit(app_.interactionsEndpointUrl, body);
  endpoint_->setObjectName(QStringLiteral("app_endpoint"));
  endpoint_->setPlaceholderText(QStringLiteral("https://example.com/interactions"));
  col->addWidget(endpoint_);
  col->addWidget(fieldLabel(t(QStringLiteral("public_key")), body));
  if (app_.publicKey.isEmpty()) col->addWidget(greyNote(QStringLiteral("—"), body));
  else col->addLayout(copyRow(app_.publicKey, QStringLiteral("app_public_key")));

  col->addSpacing(10);
  col->addWidget(heading(t(QStringLiteral("installation")), body));
  col->addWidget(fieldLabel(t(QStringLiteral("support_link")), body));
  col->addWidget(greyNote(t(QStringLiteral("support_link_hint")), body));
  support_ = new QLineEdit(app_.supportUrl, body);
  support_->setObjectName(QStringLiteral("app_support"));
  support_->setPlaceholderText(QStringLiteral("https://example.com/support"));
  col->addWidget(support_);
  public_ = new QCheckBox(t(QStringLiteral("list_public")), body);
  public_->setObjectName(QStringLiteral("app_public"));
  public_->setChecked(app_.isPublic);
  col->addWidget(public_);
  col->addWidget(greyNote(t(QStringLiteral("list_public_sub")), body));
  col->addWidget(fieldLabel(t(QStringLiteral("suggested_perms")), body));
  col->addWidget(greyNote(t(QStringLiteral("suggested_perms_hint")), body));
  suggested_ = new BotPermissionRows(app_.suggestedPermissions, body);
  suggested_->setObjectName(QStringLiteral("app_suggested"));
  col->addWidget(suggested_);
  auto* addToServer = new QPushButton(materialIcon(QStringLiteral("add_link"), Qt::white, 18),
                                      t(QStringLiteral("add_to_server")), body);
  addToServer->setObjectName(QStringLiteral("app_add_to_server"));
  setButtonVariant(addToServer, ButtonVariant::filled);
  connect(addToServer, &QPushButton::clicked, this, [this] { showAddBotToServer(this, app_.bot); });
  col->addWidget(addToServer, 0, Qt::AlignLeft);
  col->addWidget(fieldLabel(t(QStringLiteral("copy_invite")), body));
  col->addLayout(copyRow(installLink(), QStringLiteral("app_install_link")));
  col->addWidget(greyNote(QString::number(app_.servers) + QLatin1Char(' ') + t(QStringLiteral("servers_count")), body));
  col->addSpacing(12);
  auto* remove = new QPushButton(materialIcon(QStringLiteral("delete"), currentTheme().error, 18),
                                 t(QStringLiteral("delete_app")), body);
  remove->setObjectName(QStringLiteral("app_delete"));
  setButtonVariant(remove, ButtonVariant::dangerText);
  connect(remove, &QPushButton::clicked, this, &AppDetailPage::removeApp);
  col->addWidget(remove, 0, Qt::AlignLeft);
  col->addStretch(1);
  auto* outer = new QWidget(parent);
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addWidget(body, 1, Qt::AlignHCenter | Qt::AlignTop);
  return outer;
}

void AppDetailPage::showIcon() {
  // An uploaded icon shows at once; it reaches the service with the next save.
  clearListRows(avatar_->layout());
  avatar_->layout()->addWidget(new BotAvatar(28, icon_, avatar_));
  clearIcon_->setVisible(!icon_.isEmpty());
}

QCoro::Task<> AppDetailPage::uploadIcon() {
  QPointer<AppDetailPage> self(this);
  PickAndUploadOptions options;
  options.cropAspect = 1.0;
  options.cropCircle = true;
  options.cropWidth = 512;
  QCoro::Task<std::optional<QString>> picking = pickAndUpload(this, token_, options);
  const std::optional<QString> url = co_await std::move(picking);
  if (!self || !url || url->isEmpty()) co_return;
  self->icon_ = *url;
  self->showIcon();
}

void AppDetailPage::save() { runSave(); }

QCoro::Task<> AppDetailPage::runSave() {
  QPointer<AppDetailPage> self(this);
  saveButton_->setEnabled(false);
  QCoro::Task<int> saving = appContainer().read(developersControllerProvider)
                                ->updateApp(app_.id, desc_->toPlainText().trimmed(), public_->isChecked(),
                                            redirect_->text().trimmed(), icon_, endpoint_->text().trimmed(),
                                            support_->text().trimmed(), suggested_->bits());
  const int status = co_await std::move(saving);
  if (!self) co_return;
  self->saveButton_->setEnabled(true);
  showApiError(self, status);
}

void AppDetailPage::resetToken() { runReset(true); }
void AppDetailPage::resetSecret() { runReset(false); }

QCoro::Task<> AppDetailPage::runReset(bool token) {
  // Asked first, and one of a kind at a time: a second reset would revoke
  // the value the first one's dialog is showing.
  QPushButton* button = token ? resetToken_ : resetSecret_;
  if (!button->isEnabled()) co_return;
  button->setEnabled(false);
  QPointer<AppDetailPage> self(this);
  QPointer<QPushButton> pressed(button);
  const auto release = [pressed] {
    if (pressed) pressed->setEnabled(true);
  };
  QCoro::Task<bool> asking =
      confirmAction(this, t(token ? QStringLiteral("reset_token_sure") : QStringLiteral("reset_secret_sure")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) {
    release();
    co_return;
  }
  const auto developers = appContainer().read(developersControllerProvider);
  QCoro::Task<PostJsonResult> resetting = token ? developers->regenToken(app_.id) : developers->regenSecret(app_.id);
  const PostJsonResult reply = co_await std::move(resetting);
  if (!self) co_return;
  const QString key = token ? QStringLiteral("token") : QStringLiteral("clientSecret");
  if (reply.status != 200 || !reply.json.contains(key)) {
    release();
    showApiError(self, reply.status);
    co_return;
  }
  QCoro::Task<> showing = revealSecret(self, t(token ? QStringLiteral("bot_token") : QStringLiteral("client_secret")),
                                       reply.json.value(key).toVariant().toString());
  co_await std::move(showing);
  release();
}

void AppDetailPage::removeApp() { runDelete(); }

QCoro::Task<> AppDetailPage::runDelete() {
  QPointer<AppDetailPage> self(this);
  QCoro::Task<bool> asking = confirmAction(this, t(QStringLiteral("delete_app_sure")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) co_return;
  QCoro::Task<int> deleting = appContainer().read(developersControllerProvider)->deleteApp(app_.id);
  const int status = co_await std::move(deleting);
  if (!self) co_return;
  if (status == 200) Q_EMIT self->closed(true);
  else showApiError(self, status);
}

}  // namespace tavrune
