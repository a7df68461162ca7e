/*
 * Shows the developer's applications in a stacked widget, with the list at index 0 and at most one
 * settings page laid over it. load() reads the list into apps_ and redraw() turns it into cards;
 * it runs again after a create has finished and after a settings page closes, so apps_ is not
 * edited in place. Creating is one coroutine that goes from dialog to request to the display of
 * the new secrets, stopping at the first step that is cancelled, fails or finds the page gone.
 */
#include "features/identity/developers/presentation/pages/bots/developer_portal_page.h"

#include "shared/theme/text_color.h"
#include "shared/views/list_state.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/identity/developers/presentation/pages/bots/app_detail_page.h"
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A card the whole of which opens its application.
class PortalAppCard : public QFrame {
 public:
  PortalAppCard(std::function<void()> onOpen, QWidget* parent) : QFrame(parent), onOpen_(std::move(onOpen)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release counts only inside the card, so dragging off it cancels the click. onOpen_ runs
    // before the base handler, which still uses this card, so the callback must not delete it at
    // once; open() only adds a page to the stack.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onOpen_();
    QFrame::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onOpen_;
};

struct NewAppTexts {
  QString name;
  QString description;
};

// Completes with both texts trimmed, or none when the dialog is cancelled. context must not be
// null, as its window becomes the dialog's parent.
QCoro::Task<std::optional<NewAppTexts>> askNewApp(QWidget* context) {
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("new_app_dialog"));
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  addDialogTitle(dialog, column, t(QStringLiteral("new_app")));
  QLabel* nameLabel = plainLabel(t(QStringLiteral("bot_name")), dialog);
  column->addWidget(nameLabel);
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("new_app_name"));
  name->setPlaceholderText(t(QStringLiteral("my_bot")));
  // Each label names its field for assistive technology.
  nameLabel->setBuddy(name);
  column->addWidget(name);
  QLabel* descriptionLabel = plainLabel(t(QStringLiteral("description_opt")), dialog);
  column->addWidget(descriptionLabel);
  auto* description = new QLineEdit(dialog);
  description->setObjectName(QStringLiteral("new_app_description"));
  descriptionLabel->setBuddy(description);
  column->addWidget(description);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  buttons->addButton(t(QStringLiteral("create")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("new_app_create"));
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  auto texts = std::make_shared<NewAppTexts>();
  // The texts are copied out while the fields still exist, into storage the coroutine shares.
  // After the wait nothing here touches the dialog or its fields.
  QObject::connect(dialog, &QDialog::accepted, dialog, [texts, name, description] {
    *texts = {name->text().trimmed(), description->text().trimmed()};
  });
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *texts;
}

}  // namespace

DeveloperPortalPage::DeveloperPortalPage(QString sessionToken, QWidget* parent)
    : QWidget(parent), token_(std::move(sessionToken)) {
  setObjectName(QStringLiteral("developer_portal_page"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  outer->addWidget(stack_);
  auto* home = new QWidget(stack_);
  auto* column = new QVBoxLayout(home);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(t(QStringLiteral("dev_portal")), home, [this] { Q_EMIT backRequested(); }));
  auto* scroll = new QScrollArea(home);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* host = new QWidget(scroll);
  list_ = new QVBoxLayout(host);
  list_->setContentsMargins(16, 8, 16, 8);
  list_->setSpacing(6);
  scroll->setWidget(host);
  column->addWidget(scroll, 1);
  auto* fabRow = new QHBoxLayout;
  fabRow->setContentsMargins(16, 8, 16, 16);
  fabRow->addStretch(1);
  auto* fab = new QPushButton(materialIcon(QStringLiteral("add"), Qt::white, 18), t(QStringLiteral("new_app")), home);
  fab->setObjectName(QStringLiteral("portal_new_app"));
  setButtonVariant(fab, ButtonVariant::filled);
  connect(fab, &QPushButton::clicked, this, &DeveloperPortalPage::create);
  fabRow->addWidget(fab);
  column->addLayout(fabRow);
  // home goes in first and so has index 0, which open() relies on to come back to the list.
  stack_->addWidget(home);
  // loading_ starts true, so this shows the loading state until load() has its answer.
  redraw();
  load();
}

// loading_ is not set again on later calls, so a reload keeps the old cards on screen until the
// new list is there. A failed request keeps the old apps_ as well; on the first load that leaves
// the empty state.
QCoro::Task<> DeveloperPortalPage::load() {
  QPointer<DeveloperPortalPage> self(this);
  std::optional<QList<DeveloperApp>> got;
  try {
    QCoro::Task<QList<DeveloperApp>> asking = appContainer().read(developersControllerProvider)->getApps();
    got = co_await std::move(asking);
  } catch (...) {
    got.reset();
  }
  if (!self) co_return;
  if (got) self->apps_ = *got;
  self->loading_ = false;
  self->redraw();
}

void DeveloperPortalPage::create() { runCreate(); }

// self is tested after each wait, because the page can be destroyed while a dialog or the request
// is open. The list is read again only once the secrets dialog has closed, and not at all after a
// cancelled or refused create.
QCoro::Task<> DeveloperPortalPage::runCreate() {
  QPointer<DeveloperPortalPage> self(this);
  QCoro::Task<std::optional<NewAppTexts>> asking = askNewApp(this);
  const std::optional<NewAppTexts> texts = co_await std::move(asking);
  if (!texts || !self) co_return;
  QCoro::Task<PostJsonResult> creating =
      appContainer().read(developersControllerProvider)->createApp(texts->name, texts->description);
  const PostJsonResult reply = co_await std::move(creating);
  if (!self) co_return;
  if (reply.status != 200) {
    showSnack(self, botReplyError(reply.json));
    co_return;
  }
  const QString tokenLabel = t(QStringLiteral("bot_token"));
  const QString secretLabel = t(QStringLiteral("client_secret"));
  // Both secrets go into one text, each label on its own line above its value and an empty line
  // between the two, since revealSecret() takes a single value. A key absent from the reply gives
  // an empty string here.
  QString shown = tokenLabel + QStringLiteral(":\n") + reply.json.value(QLatin1StringView("token")).toString() +
                  QStringLiteral("\n\n") + secretLabel + QStringLiteral(":\n") +
                  reply.json.value(QLatin1StringView("clientSecret")).toString();
  QCoro::Task<> revealing = revealSecret(self, tokenLabel, std::move(shown));
  co_await std::move(revealing);
  if (self) self->load();
}

void DeveloperPortalPage::open(const DeveloperApp& app) {
  // One settings page at a time: a second open is ignored until the first has closed.
  if (detail_) return;
  detail_ = new AppDetailPage(app, token_, stack_);
  stack_->addWidget(detail_);
  stack_->setCurrentWidget(detail_);
  // The flag in closed() is ignored, so the list is read again whatever happened on the page.
  // deleteLater() is needed because the page is still emitting this signal. Clearing detail_ at
  // once lets open() work again and makes a repeated closed() do nothing.
  connect(detail_, &AppDetailPage::closed, this, [this](bool) {
    if (!detail_) return;
    stack_->setCurrentIndex(0);
    detail_->deleteLater();
    detail_ = nullptr;
    load();
  });
}

QWidget* DeveloperPortalPage::card(const DeveloperApp& app, QWidget* parent) {
  const Theme& theme = currentTheme();
  // app is captured by value, so the card does not depend on apps_, which a reload replaces.
  auto* box = new PortalAppCard([this, app] { open(app); }, parent);
  box->setObjectName(QStringLiteral("portal_app_card"));
  box->setFrameShape(QFrame::StyledPanel);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(10, 8, 6, 8);
  line->setSpacing(10);
  line->addWidget(new BotAvatar(18, app.icon, box));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  auto* name = new ElidedLabel(app.name, box);
  name->setObjectName(QStringLiteral("portal_app_name"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  // The name takes only its width, so the marks stand right after it; a long
  // name still gives way and is elided.
  titleRow->addWidget(name);
  if (app.verified) {
    auto* badge = new QLabel(box);
    badge->setPixmap(materialPixmap(QStringLiteral("verified"), 16, theme.brand));
    titleRow->addWidget(badge);
  }
  if (app.isPublic) {
    QLabel* chip = plainLabel(t(QStringLiteral("public_badge")), box);
    chip->setObjectName(QStringLiteral("portal_app_public"));
    // The fill is the brand colour at a fifth of full opacity: 0.2 of 255 is 51, so HexArgb writes
    // it as #33 followed by the colour's six digits.
    QColor fill = theme.brand;
    fill.setAlphaF(0.2);
    chip->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:6px;padding:1px 6px;")
                            .arg(theme.brand.name(), fill.name(QColor::HexArgb)));
    titleRow->addWidget(chip);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  // A description replaces the whole line; without one the card shows @ with app.bot and the
  // server count.
  const QString sub = app.description.isEmpty()
                          ? QStringLiteral("@") + app.bot + QStringLiteral("  ·  ") + QString::number(app.servers) +
                                QLatin1Char(' ') + t(QStringLiteral("servers_count"))
                          : app.description;
  auto* subtitle = new ElidedLabel(sub, box);
  subtitle->setObjectName(QStringLiteral("portal_app_sub"));
  setTextColor(subtitle, theme.onSurfaceVariant);
  texts->addWidget(subtitle);
  line->addLayout(texts, 1);
  QToolButton* add = shellIconButton(QStringLiteral("add_link"), t(QStringLiteral("add_to_server")), box, 20);
  add->setObjectName(QStringLiteral("portal_app_add"));
  // This button takes its own clicks, so pressing it does not also open the application. No guild
  // or permission bits are passed, which leaves the declared defaults.
  connect(add, &QToolButton::clicked, this, [this, bot = app.bot] { showAddBotToServer(this, bot); });
  line->addWidget(add);
  return box;
}

void DeveloperPortalPage::redraw() {
  const ListStateLook look{t(QStringLiteral("no_apps_hint")), QStringLiteral("portal_empty"), {}, 32};
  if (showListState(list_, loading_, apps_.isEmpty(), look, OldRows::goNextTurn)) return;
  QWidget* host = list_->parentWidget();
  for (const DeveloperApp& app : apps_) list_->addWidget(card(app, host));
  // Takes up the spare height, so a short list stays at the top.
  list_->addStretch(1);
}

}  // namespace tavrune
