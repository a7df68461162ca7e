/*
 * Builds the settings of one application from app_ and sends changes through the developers
 * controller. The constructor calls buildCategories, which creates the input widgets; edits then
 * stay in those widgets, in icon_ and in public_ until runSave gathers them into one update.
 * Resets and deletion go to the service by themselves and need no save. The public actions start
 * coroutines and drop the returned task, so the page may be destroyed while one waits, and a
 * QPointer is tested before the page is used again.
 */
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
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/switch_tile.h"
#include "shared/theme/brand.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
  // Leaving by the bar reports closed(false), so a receiver can tell it from a delete; edits not
  // yet saved are not sent.
  QWidget* bar = pushedPageBar(app_.name, this, [this] { Q_EMIT closed(false); });
  auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
  if (app_.verified && row) {
    // The mark follows the name; the room after them stays empty.
    if (QWidget* title = bar->findChild<QWidget*>(QStringLiteral("page_title"))) row->setStretchFactor(title, 0);
    auto* mark = new QLabel(bar);
    mark->setObjectName(QStringLiteral("app_verified"));
    mark->setPixmap(materialPixmap(QStringLiteral("verified"), 20, kBrand()));
    row->addWidget(mark);
    row->addStretch(1);
  }
  saveButton_ = new QPushButton(materialIcon(QStringLiteral("save"), currentTheme().appBarForeground, 18),
                                t(QStringLiteral("save")), bar);
  saveButton_->setObjectName(QStringLiteral("app_save"));
  setButtonVariant(saveButton_, ButtonVariant::text);
  // On the app bar: in the bar's own colour, as its title is.
  saveButton_->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(currentTheme().appBarForeground.name()));
  connect(saveButton_, &QPushButton::clicked, this, &AppDetailPage::save);
  bar->layout()->addWidget(saveButton_);
  column->addWidget(bar);
  // buildCategories runs before the layout widget exists, so its panes start without a parent. It
  // also sets the widget pointers that the save, reset and icon methods use without a null check.
  auto* settings = new CategorizedSettings(buildCategories(), this);
  settings->setObjectName(QStringLiteral("app_detail_categories"));
  column->addWidget(settings, 1);
}

QString AppDetailPage::installLink() const { return botInstallLink(ServerConfig::apiBase(), app_.bot); }

// Each category appends a heading and its pane as a pair, ten entries for the five categories; a
// single extra entry would put headings and panes out of step. A second call would repoint the
// field members at a new set of widgets.
QList<QWidget*> AppDetailPage::buildCategories() {
  const Theme& theme = currentTheme();
  const auto pane = [](const QString& object) {
    auto* body = new QWidget;
    body->setObjectName(object);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(20, 12, 20, 24);
    col->setSpacing(6);
    return std::pair<QWidget*, QVBoxLayout*>{body, col};
  };
  // The returned row has no parent until addLayout takes it. The button's object name derives from
  // the label's: app_id gives app_id_copy. The click handler holds its own copy of the value, so a
  // temporary such as the result of installLink() can be passed.
  const auto copyRow = [this](const QString& value, const QString& object, QWidget* body) {
    auto* row = new QHBoxLayout;
    QLabel* shown = plainLabel(value, body);
    shown->setObjectName(object);
    shown->setFont(fixedPitchFont());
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
  const auto category = [&theme](const QString& glyph, const QString& label) {
    return new SettingsCat(materialIcon(glyph, theme.onSurfaceVariant, 20), label);
  };
  QList<QWidget*> views;

  auto [general, col] = pane(QStringLiteral("app_general"));
  views << category(QStringLiteral("info"), t(QStringLiteral("settings_general"))) << general;
  col->addWidget(fieldLabel(t(QStringLiteral("bot_name")), general));
  QLabel* name = plainLabel(app_.name, general);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  col->addWidget(name);
  col->addWidget(fieldLabel(QStringLiteral("Application ID"), general));
  col->addLayout(copyRow(app_.id, QStringLiteral("app_id"), general));
  col->addWidget(fieldLabel(t(QStringLiteral("description_opt")), general));
  desc_ = new QPlainTextEdit(app_.description, general);
  desc_->setObjectName(QStringLiteral("app_description"));
  // Room for three lines of text plus 14 pixels: with a line spacing of 16 that makes 62.
  desc_->setFixedHeight(desc_->fontMetrics().lineSpacing() * 3 + 14);
  col->addWidget(desc_);
  col->addStretch(1);

  auto [bots, botsCol] = pane(QStringLiteral("app_bot"));
  views << category(QStringLiteral("smart_toy"), t(QStringLiteral("bots_h"))) << bots;
  botsCol->addWidget(fieldLabel(t(QStringLiteral("bot_avatar")), bots));
  auto* avatarRow = new QHBoxLayout;
  // An empty holder for showIcon to fill; 56 pixels is the diameter of the radius 28 avatar placed
  // in it. It gets its layout here because showIcon adds to that layout and doesn't create one.
  avatar_ = new QWidget(bots);
  avatar_->setObjectName(QStringLiteral("app_avatar"));
  avatar_->setFixedSize(56, 56);
  (new QHBoxLayout(avatar_))->setContentsMargins(0, 0, 0, 0);
  avatarRow->addWidget(avatar_);
  auto* upload = new QPushButton(materialIcon(QStringLiteral("upload"), theme.brand, 18), t(QStringLiteral("bot_avatar")), bots);
  upload->setObjectName(QStringLiteral("app_upload_icon"));
  setButtonVariant(upload, ButtonVariant::text);
  connect(upload, &QPushButton::clicked, this, [this] { uploadIcon(); });
  avatarRow->addWidget(upload);
  clearIcon_ = new QPushButton(materialIcon(QStringLiteral("close"), theme.onSurfaceVariant, 18), QString(), bots);
  clearIcon_->setObjectName(QStringLiteral("app_clear_icon"));
  clearIcon_->setToolTip(t(QStringLiteral("clear_icon")));
  setButtonVariant(clearIcon_, ButtonVariant::text);
  connect(clearIcon_, &QPushButton::clicked, this, [this] {
    icon_.clear();
    showIcon();
  });
  avatarRow->addWidget(clearIcon_);
  avatarRow->addStretch(1);
  botsCol->addLayout(avatarRow);
  // Has to follow the creation of both avatar_ and clearIcon_, since showIcon uses them without a
  // null check.
  showIcon();
  botsCol->addWidget(fieldLabel(t(QStringLiteral("bot_token")), bots));
  auto* tokenRow = new QHBoxLayout;
  tokenRow->addWidget(plainLabel(QStringLiteral("@") + app_.bot, bots), 1);
  resetToken_ = new QPushButton(materialIcon(QStringLiteral("key"), theme.brand, 18), t(QStringLiteral("reset_token")), bots);
  resetToken_->setObjectName(QStringLiteral("app_reset_token"));
  setButtonVariant(resetToken_, ButtonVariant::outlined);
  connect(resetToken_, &QPushButton::clicked, this, &AppDetailPage::resetToken);
  tokenRow->addWidget(resetToken_);
  botsCol->addLayout(tokenRow);
  botsCol->addStretch(1);

  auto [oauth, oauthCol] = pane(QStringLiteral("app_oauth"));
  views << category(QStringLiteral("key"), QStringLiteral("OAuth2")) << oauth;
  oauthCol->addWidget(fieldLabel(QStringLiteral("Client ID"), oauth));
  oauthCol->addLayout(copyRow(app_.id, QStringLiteral("app_client_id"), oauth));
  oauthCol->addWidget(fieldLabel(t(QStringLiteral("client_secret")), oauth));
  resetSecret_ = new QPushButton(materialIcon(QStringLiteral("autorenew"), theme.brand, 18),
                                 t(QStringLiteral("reset_secret")), oauth);
  resetSecret_->setObjectName(QStringLiteral("app_reset_secret"));
  setButtonVariant(resetSecret_, ButtonVariant::outlined);
  connect(resetSecret_, &QPushButton::clicked, this, &AppDetailPage::resetSecret);
  oauthCol->addWidget(resetSecret_, 0, Qt::AlignLeft);
  oauthCol->addWidget(fieldLabel(t(QStringLiteral("redirect_uris")), oauth));
  redirect_ = new QLineEdit(oauth);
  redirect_->setObjectName(QStringLiteral("app_redirects"));
  redirect_->setPlaceholderText(QStringLiteral("https://example.com/callback"));
  oauthCol->addWidget(redirect_);
  oauthCol->addStretch(1);

  auto [http, httpCol] = pane(QStringLiteral("app_http"));
  views << category(QStringLiteral("webhook"), t(QStringLiteral("http_interactions"))) << http;
  httpCol->addWidget(greyNote(t(QStringLiteral("http_interactions_hint")), http));
  httpCol->addWidget(fieldLabel(t(QStringLiteral("interactions_endpoint")), http));
  endpoint_ = new QLineEdit(app_.interactionsEndpointUrl, http);
  endpoint_->setObjectName(QStringLiteral("app_endpoint"));
  endpoint_->setPlaceholderText(QStringLiteral("https://example.com/interactions"));
  httpCol->addWidget(endpoint_);
  httpCol->addWidget(fieldLabel(t(QStringLiteral("public_key")), http));
  // Without a key a dash takes the row's place, so there is no copy button that would put an empty
  // text on the clipboard.
  if (app_.publicKey.isEmpty()) httpCol->addWidget(greyNote(QStringLiteral("—"), http));
  else httpCol->addLayout(copyRow(app_.publicKey, QStringLiteral("app_public_key"), http));
  httpCol->addStretch(1);

  auto [install, installCol] = pane(QStringLiteral("app_installation"));
  views << category(QStringLiteral("add_link"), t(QStringLiteral("installation"))) << install;
  installCol->addWidget(fieldLabel(t(QStringLiteral("support_link")), install));
  installCol->addWidget(greyNote(t(QStringLiteral("support_link_hint")), install));
  support_ = new QLineEdit(app_.supportUrl, install);
  support_->setObjectName(QStringLiteral("app_support"));
  support_->setPlaceholderText(QStringLiteral("https://example.com/support"));
  installCol->addWidget(support_);
  // Set before the tile is built, which takes it as its starting state; the callback then keeps it
  // in step, and runSave reads this field rather than the tile.
  public_ = app_.isPublic;
  installCol->addWidget(switchTile(QStringLiteral("app_public"), t(QStringLiteral("list_public")),
                                   t(QStringLiteral("list_public_sub")), public_, true,
                                   [this](bool on) { public_ = on; }, install));
  installCol->addWidget(fieldLabel(t(QStringLiteral("suggested_perms")), install));
  installCol->addWidget(greyNote(t(QStringLiteral("suggested_perms_hint")), install));
  suggested_ = new BotPermissionRows(app_.suggestedPermissions, install);
  suggested_->setObjectName(QStringLiteral("app_suggested"));
  installCol->addWidget(suggested_);
  auto* addToServer = new QPushButton(materialIcon(QStringLiteral("add_link"), theme.onBrand, 18),
                                      t(QStringLiteral("add_to_server")), install);
  addToServer->setObjectName(QStringLiteral("app_add_to_server"));
  setButtonVariant(addToServer, ButtonVariant::filled);
  // Dropping the returned task doesn't stop the dialog: a QCoro task starts at once, and its
  // coroutine runs on to its end by itself.
  connect(addToServer, &QPushButton::clicked, this, [this] { showAddBotToServer(this, app_.bot); });
  installCol->addWidget(addToServer, 0, Qt::AlignLeft);
  installCol->addWidget(fieldLabel(t(QStringLiteral("copy_invite")), install));
  installCol->addLayout(copyRow(installLink(), QStringLiteral("app_install_link"), install));
  installCol->addWidget(greyNote(QString::number(app_.servers) + QLatin1Char(' ') + t(QStringLiteral("servers_count")), install));
  auto* divider = new QFrame(install);
  divider->setObjectName(QStringLiteral("app_delete_divider"));
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("QFrame{background:%1;border:none;}").arg(theme.outlineVariant.name()));
  installCol->addSpacing(6);
  installCol->addWidget(divider);
  auto* remove = new QPushButton(materialIcon(QStringLiteral("delete"), theme.error, 18), t(QStringLiteral("delete_app")), install);
  remove->setObjectName(QStringLiteral("app_delete"));
  setButtonVariant(remove, ButtonVariant::dangerText);
  connect(remove, &QPushButton::clicked, this, &AppDetailPage::removeApp);
  installCol->addWidget(remove, 0, Qt::AlignLeft);
  installCol->addStretch(1);
  return views;
}

// Replaces the avatar widget instead of updating it, so the first build, an upload and a clear all
// take the same path from icon_. With an empty icon_ the avatar draws its robot and the clear
// button hides.
void AppDetailPage::showIcon() {
  // An uploaded icon shows at once; it reaches the service with the next save.
  clearListRows(avatar_->layout());
  avatar_->layout()->addWidget(new BotAvatar(28, icon_, avatar_));
  clearIcon_->setVisible(!icon_.isEmpty());
}

// No url, or an empty one, leaves the present icon as it was. The page may close while the picker
// or the upload runs, hence the test of self before icon_ is touched.
QCoro::Task<> AppDetailPage::uploadIcon() {
  QPointer<AppDetailPage> self(this);
  // Asks for a square crop with a round outline, to match the round avatar: aspect 1.0 at width
  // 512 means 512 by 512.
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

// The widgets are read before the first suspension, so text typed while the request runs isn't
// part of it and waits for the next save. The page stays open afterwards, and app_ keeps the
// values it was opened with.
QCoro::Task<> AppDetailPage::runSave() {
  QPointer<AppDetailPage> self(this);
  // Blocks a second click while the request is under way. Success and failure both enable it
  // again, as a failed request comes back as status 0 and not as an exception.
  saveButton_->setEnabled(false);
  // Texts are trimmed on the way out: "  hi " is sent as "hi", and a field of blanks as an empty
  // text.
  QCoro::Task<int> saving = appContainer().read(developersControllerProvider)
                                ->updateApp(app_.id, desc_->toPlainText().trimmed(), public_,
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
  // One of a kind at a time: a second reset would revoke the value the
  // first one's dialog is showing.
  QPushButton* button = token ? resetToken_ : resetSecret_;
  // The button's enabled state is the lock. It is tested here too because resetToken() and
  // resetSecret() can be called without a click. Each kind has its own button, so a token reset
  // and a secret reset may overlap.
  if (!button->isEnabled()) co_return;
  button->setEnabled(false);
  QPointer<AppDetailPage> self(this);
  // release also runs after the dialog has closed, when the page and its button may be gone; the
  // guarded pointer makes it do nothing then.
  QPointer<QPushButton> pressed(button);
  const auto release = [pressed] {
    if (pressed) pressed->setEnabled(true);
  };
  const auto developers = appContainer().read(developersControllerProvider);
  QCoro::Task<PostJsonResult> resetting = token ? developers->regenToken(app_.id) : developers->regenSecret(app_.id);
  const PostJsonResult reply = co_await std::move(resetting);
  // Needs no release: the button is a descendant of the page and went with it.
  if (!self) co_return;
  const QString key = token ? QStringLiteral("token") : QStringLiteral("clientSecret");
  // A 200 without the expected field takes the failure path too, since there would be nothing to
  // reveal.
  if (reply.status != 200 || !reply.json.contains(key)) {
    release();
    showApiError(self, reply.status);
    co_return;
  }
  QCoro::Task<> showing = revealSecret(self, t(token ? QStringLiteral("bot_token") : QStringLiteral("client_secret")),
                                       reply.json.value(key).toVariant().toString());
  // Waiting here until the dialog closes is what keeps the button disabled while the value is on
  // show.
  co_await std::move(showing);
  release();
}

void AppDetailPage::removeApp() { runDelete(); }

// Waits twice, and tests self after each: the page can go during the question or during the
// request. app_.id is read after the first wait, so that test must come before it.
QCoro::Task<> AppDetailPage::runDelete() {
  QPointer<AppDetailPage> self(this);
  QCoro::Task<bool> asking = confirmAction(this, t(QStringLiteral("delete_app_sure")), t(QStringLiteral("delete_app")),
                                           t(QStringLiteral("delete")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) co_return;
  QCoro::Task<int> deleting = appContainer().read(developersControllerProvider)->deleteApp(app_.id);
  const int status = co_await std::move(deleting);
  if (!self) co_return;
  // Exactly 200 closes the page; another status, 0 included, leaves it open for another try.
  // Nothing touches the page after the emit, so a receiver may delete it in response.
  if (status == 200) Q_EMIT self->closed(true);
  else showApiError(self, status);
}

}  // namespace tavrune
