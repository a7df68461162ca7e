/*
 * Builds a page with an app bar over a stack that shows a spinner until the device list has
 * loaded, then the categorised sections. The constructor creates the controllers as children of
 * the page, starts their loads without waiting, and leaves the change signal of the device
 * controller to trigger the one build of the body. The sections borrow those controllers, and push
 * requests from them are passed on as the page's own signal. The category key, not its position,
 * carries the user's place over from one page to the next.
 */
#include "features/community/server/presentation/server_region_section.h"
#include "features/home/settings/presentation/pages/settings_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/account/account/account_providers.h"
#include "features/account/auth/auth_providers.h"
#include "features/account/auth/presentation/controllers/auth_controller.h"
#include "features/account/auth/presentation/pages/controller_email_verifier.h"
#include "features/home/settings/presentation/controllers/assistant_consent_controller.h"
#include "features/home/settings/presentation/controllers/device_settings_controller.h"
#include "features/home/settings/presentation/controllers/notification_section_controller.h"
#include "features/home/settings/presentation/controllers/profile_section_controller.h"
#include "features/home/settings/presentation/controllers/safety_mode_controller.h"
#include "features/home/settings/presentation/controllers/media_devices_port.h"
#include "features/home/settings/presentation/sections/account_section.h"
#include "features/home/settings/presentation/sections/app_sections.h"
#include "features/home/settings/presentation/sections/appearance_section.h"
#include "features/home/settings/presentation/sections/audio_section.h"
#include "features/home/settings/presentation/sections/notifications_section.h"
#include "features/home/settings/presentation/sections/profile_section.h"
#include "features/home/settings/presentation/sections/shortcuts_section.h"
#include "features/home/settings/settings_providers.h"
#include "features/voice/voice/voice_providers.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The verifier keeps the auth controller it talks to alive.
class HeldControllerEmailVerifier final : public EmailVerifier {
 public:
  explicit HeldControllerEmailVerifier(std::shared_ptr<AuthController> controller)
      : controller_(std::move(controller)), inner_(*controller_) {}
  QCoro::Task<int> verifyEmail(QString token, QString code) override { return inner_.verifyEmail(token, code); }
  QCoro::Task<int> resendVerification(QString token) override { return inner_.resendVerification(token); }

 private:
  // Declared before inner_, which is built on a reference to it: members are initialised in this
  // order and destroyed in reverse, so the controller is there for the inner verifier's whole
  // life.
  std::shared_ptr<AuthController> controller_;
  ControllerEmailVerifier inner_;
};

QWidget* categoryScrollBody(QWidget* section) {
  // The sections pad themselves inside the category pane.
  section->setContentsMargins(16, 12, 16, 16);
  return section;
}

}  // namespace

SettingsPage::SettingsPage(std::optional<QString> token, std::optional<QString> username, ProviderContainer& container,
                           std::unique_ptr<DeviceSource> devices, QWidget* parent)
    : QWidget(parent), token_(std::move(token)), username_(std::move(username)), container_(container) {
  setObjectName(QStringLiteral("settings_page"));
  const Theme& theme = currentTheme();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, theme.pageBackground);
  setPalette(p);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("settings_app_bar"));
  bar->setAutoFillBackground(true);
  QPalette bp = bar->palette();
  bp.setColor(QPalette::Window, theme.appBarBackground);
  bp.setColor(QPalette::WindowText, theme.appBarForeground);
  bar->setPalette(bp);
  bar->setFixedHeight(52);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("settings_back"));
  markPageBack(back);
  back->setAccessibleName(t(QStringLiteral("back")));
  back->setAutoRaise(true);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The arrow points to where the reader came from: right in a right-to-left layout, left
  // otherwise. The direction is read once, when the page is built.
  back->setIcon(materialIcon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), theme.appBarForeground));
  connect(back, &QToolButton::clicked, this, &SettingsPage::backRequested);
  barRow->addWidget(back);
  auto* title = new QLabel(QString::fromUtf8("⚙️ ") + t(QStringLiteral("settings")), bar);
  title_ = title;
  title->setTextFormat(Qt::PlainText);
  QFont tf = title->font();
  tf.setPointSizeF(tf.pointSizeF() * 1.2);
  tf.setBold(true);
  title->setFont(tf);
  barRow->addWidget(title, 1);
  auto* refresh = new QToolButton(bar);
  refresh->setObjectName(QStringLiteral("settings_refresh"));
  refresh->setAutoRaise(true);
  refresh->setToolTip(t(QStringLiteral("refresh")));
  refresh->setIcon(materialIcon(QStringLiteral("refresh"), theme.appBarForeground));
  barRow->addWidget(refresh);
  column->addWidget(bar);

  body_ = new QStackedWidget(this);
  auto* waiting = new QWidget(body_);
  auto* wl = new QVBoxLayout(waiting);
  wl->addStretch(1);
  wl->addWidget(new Spinner(36, waiting), 0, Qt::AlignCenter);
  wl->addStretch(1);
  // The first widget added to a QStackedWidget becomes current, so the spinner shows until
  // showBody() switches away from it.
  body_->addWidget(waiting);
  column->addWidget(body_, 1);

  // The section states live as long as the page.
  DeviceSource source = devices ? std::move(*devices) : mediaDeviceSource();
  devices_ = new DeviceSettingsController(std::move(source), this);
  // The button reloads the device lists alone; the account's settings are not read again.
  connect(refresh, &QToolButton::clicked, this, [this] {
    if (devices_) ignoreErrors(devices_->load());
  });
  profile_ = new ProfileSectionController(container_, token_, username_, this);
  consent_ = new AssistantConsentController(container_, this);
  notifications_ = new NotificationSectionController(container_, this);
  notifications_->takeLocalValues();
  // Stays null without a session, and the appearance section is then given the null pointer.
  if (token_) safety_ = new SafetyModeController(container_.read(settingsRemoteDataSourceProvider), this);

  // Connected before load() is called, so a change signalled during the call itself is not missed.
  // The test on categories_ makes later reloads leave the built sections alone, or each refresh
  // would stack another set of them.
  connect(devices_, &DeviceSettingsController::changed, this, [this] {
    if (!devices_->loading && !categories_) showBody();
  });
  ignoreErrors(devices_->load());
  ignoreErrors(profile_->load());
  // The same condition under which safety_ was created, so the dereference below is covered. Each
  // load runs on its own, and the page does not wait for these four before it shows the sections.
  if (token_) {
    ignoreErrors(notifications_->loadPrefs());
    ignoreErrors(notifications_->loadQuietHours());
    ignoreErrors(consent_->load());
    ignoreErrors(safety_->load());
  }
}

SettingsPage::~SettingsPage() = default;

QString SettingsPage::title() const { return title_->text(); }

bool SettingsPage::loading() const { return categories_ == nullptr; }

QStringList SettingsPage::categoryKeys() const { return categoryKeys_; }

// Runs once per page, when the devices have first loaded. flatSections() fills categoryKeys_ while
// it makes the widgets, so the kept key can be looked up only after that call.
void SettingsPage::showBody() {
  categories_ = new CategorizedSettings(flatSections(), body_);
  if (!keptCategory_.isEmpty()) categories_->select(int(categoryKeys_.indexOf(keptCategory_)));
  keptCategory_.clear();
  body_->addWidget(categories_);
  body_->setCurrentWidget(categories_);
}

// Before the sections exist this hands back the key still waiting to be applied, so a page
// replaced while loading passes the user's place on. An invalid QVariant means there is none.
QVariant SettingsPage::keptState() const {
  if (!categories_) return keptCategory_.isEmpty() ? QVariant() : QVariant(keptCategory_);
  return categoryKeys_.value(categories_->selected());
}

// While loading, the key is only stored and showBody() applies it later; afterwards it is looked
// up and selected at once.
void SettingsPage::restoreKeptState(const QVariant& state) {
  const QString key = state.toString();
  if (!categories_) {
    keptCategory_ = key;
    return;
  }
  categories_->select(int(categoryKeys_.indexOf(key)));
}

// Makes heading and body in pairs, so the widget list is twice as long as categoryKeys_ and key n
// belongs to the heading at 2n. With token and user name there are ten categories and audio_video
// is at 4; with neither there are five and it is at 1.
QList<QWidget*> SettingsPage::flatSections() {
  QList<QWidget*> views;
  categoryKeys_.clear();
  const auto category = [&views, this](const char* key, const char* icon) {
    categoryKeys_ << QString::fromLatin1(key);
    views << new SettingsCat(materialIcon(QString::fromLatin1(icon)), t(QString::fromLatin1(key)));
  };
  // The profile section takes both values by dereference, so a token without a user name is not
  // enough.
  if (token_ && username_) {
    category("profile_h", "person_outline");
    views << categoryScrollBody(new ProfileSection(*profile_, *token_, *username_));
  }
  category("appearance", "palette");
  views << categoryScrollBody(new AppearanceSection(safety_));
  if (token_) {
    category("settings_personal", "bookmark");
    auto* personal = new PersonalSection;
    connect(personal, &PersonalSection::pushRequested, this, &SettingsPage::pushRequested);
    views << categoryScrollBody(personal);
    category("notifications", "notifications");
    views << categoryScrollBody(new NotificationsSection(*notifications_));
  }
  category("audio_video", "mic");
  // Without a session the assistant switches have nothing to talk to.
  views << categoryScrollBody(new AudioSection(*devices_, consent_, container_.read(voiceControlControllerProvider),
                                               token_.value_or(QString())));
  category("shortcuts", "keyboard");
  views << categoryScrollBody(new ShortcutsSection);
  if (token_) {
    category("account", "manage_accounts");
    // The verifier gets a share of the auth controller, which keeps it usable for e-mail checks
    // for as long as the account section holds the verifier.
    std::shared_ptr<AuthController> auth = container_.read(authControllerProvider);
    auto* account = new AccountSection(container_.read(accountControllerProvider),
                                       std::make_shared<HeldControllerEmailVerifier>(auth), token_, username_);
    connect(account, &AccountSection::pushRequested, this, &SettingsPage::pushRequested);
    views << categoryScrollBody(account);
    category("feedback_title", "feedback");
    views << categoryScrollBody(new FeedbackSection);
  }
  category("server_section", "dns");
  views << categoryScrollBody(new ServerRegionSection);
  category("app_section", "system_update");
  views << categoryScrollBody(new AppInfoSection);
  return views;
}

}  // namespace tavrune
