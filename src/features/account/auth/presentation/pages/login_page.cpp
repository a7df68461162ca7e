#include "features/account/auth/presentation/pages/login_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/router/router.h"
#include "core/update/update_checker.h"
#include "features/account/auth/presentation/widgets/consent_checks.h"
#include "shared/a11y/accessible_control.h"
#include "shared/widgets/layout_aligned_text.h"
#include "features/account/auth/presentation/widgets/saved_account_chips.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/drawing/drawn_once.h"
#include "shared/widgets/branding/bolderix_wordmark.h"
#include "shared/widgets/branding/tavrune_logo.h"
#include "shared/widgets/opaque_surface.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/text_context_menu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kCardWidth = 400;
constexpr int kWordmarkGap = 14;

QLineEdit* formField(const QString& name, const QString& labelKey, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setPlaceholderText(t(labelKey));
  field->setAccessibleName(t(labelKey));
  field->setMinimumHeight(40);
  field->setClearButtonEnabled(false);
  installAppTextContextMenu(field);
  // The field fills its corners with the card's colour, so the caret's blink
  // repaints the field alone rather than the card, the holder and the page
  // behind it twice a second.
  new OpaqueSurface(field, [] { return currentTheme().surface; });
  return field;
}

QPushButton* smallTextButton(const QString& name, const QString& key, QWidget* parent) {
  auto* button = new QPushButton(t(key), parent);
  button->setObjectName(name);
  // Outside a dialog only an auto-default button takes Enter; Space works anyway.
  button->setAutoDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  setButtonVariant(button, ButtonVariant::text);
  QFont f = button->font();
  f.setPixelSize(13);
  button->setFont(f);
  return button;
}

// The card's rounded surface, painted rather than styled so the viewport
// clips it like any other child. Drawn once per size and colour: a repaint
// of a part of the card (a field's focus ring, a button's hover) copies that
// part rather than filling the whole rounded shape again.
class CardSurface : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor colour = currentTheme().surface;
    const qreal ratio = devicePixelRatioF();
    const QPixmap surface = surfaces_.picture(colour.name(QColor::HexArgb), size() * ratio, ratio, [&](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawRoundedRect(QRectF(rect()), 16, 16);
    });
    QPainter p(this);
    p.drawPixmap(0, 0, surface);
  }

 private:
  // The card's own: the pictures go with the page once the user is signed in.
  // Two, for a resize's old and new size while the card settles.
  DrawnOnce surfaces_{2};
};

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                          .arg(currentTheme().outlineVariant.name(QColor::HexArgb)));
  return line;
}

}  // namespace

LoginPageServices LoginPageServices::defaults() {
  LoginPageServices s;
  s.registrationSitekey = [] { return UpdateChecker::instance().turnstileSitekey(); };
  s.externalClientId = [] { return UpdateChecker::instance().googleClientId(); };
  s.acquireAuthCode = [](QString clientId) {
    // The browser step of the flow; start-up may have installed it already.
    if (!googleSignInBrowserHook()) googleSignInBrowserHook() = [](const QString& url) { safeLaunch(url); };
    return acquireGoogleAuthCode(std::move(clientId));
  };
  s.openRoute = [](const QString& location) { appRouter().push(location); };
  return s;
}

LoginPage::LoginPage(LoginPageServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("login_page"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(brand::kDarkPage));
  setPalette(pal);

  // Dark in both themes; the card carries the theme.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("QWidget#login_page, QScrollArea#loginScroll, QWidget#loginHolder { background: %1; }")
                    .arg(QColor::fromRgba(brand::kDarkPage).name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, kWordmarkGap);
  outer->setSpacing(8);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("loginScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area itself would be an invisible stop in the Tab chain.
  scroll_->setFocusPolicy(Qt::NoFocus);
  auto* holder = new QWidget(scroll_);
  holder->setObjectName(QStringLiteral("loginHolder"));
  auto* centre = new QVBoxLayout(holder);
  centre->setContentsMargins(16, 24, 16, 16);
  centre->addStretch(1);
  card_ = new CardSurface(holder);
  card_->setObjectName(QStringLiteral("loginCard"));
  // Centred between stretches rather than by alignment: an aligned item is
  // asked its height for the whole row's width, so the card's wrapped texts
  // (consent, error line) got too little height and squeezed the logo.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(card_);
  row->addStretch(1);
  centre->addLayout(row);
  centre->addStretch(1);
  scroll_->setWidget(holder);
  outer->addWidget(scroll_, 1);
  // Below the scrolling card rather than over it, so it never hides a control.
  wordmark_ = new BolderixWordmark(true, this);
  wordmark_->setObjectName(QStringLiteral("loginWordmark"));
  outer->addWidget(wordmark_, 0, Qt::AlignHCenter);

  buildCard();
  applyMode();

  loadSitekey();
  loadClientId();
}

LoginPage::~LoginPage() = default;

void LoginPage::buildCard() {
  const Theme& theme = currentTheme();
  card_->setFixedWidth(panelWidth(this, kCardWidth));
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(28, 24, 28, 20);
  column->setSpacing(10);

  column->addWidget(new TavruneLogo(card_), 0, Qt::AlignHCenter);
  column->addSpacing(6);

  accounts_ = new SavedAccountChips(card_);
  connect(accounts_, &SavedAccountChips::chosen, this,
          [this](const QString& name, const QString& token) { quickSignIn(name, token); });
  connect(accounts_, &SavedAccountChips::removeRequested, this, &LoginPage::forgetAccount);
  column->addWidget(accounts_);

  auto* tabs = new QFrame(card_);
  tabs->setObjectName(QStringLiteral("modeTabs"));
  auto* tabRow = new QHBoxLayout(tabs);
  tabRow->setContentsMargins(0, 0, 0, 0);
  tabRow->setSpacing(8);
  loginTab_ = new QPushButton(t(QStringLiteral("login")), tabs);
  loginTab_->setObjectName(QStringLiteral("loginTab"));
  registerTab_ = new QPushButton(t(QStringLiteral("register")), tabs);
  registerTab_->setObjectName(QStringLiteral("registerTab"));
  for (QPushButton* tab : {loginTab_, registerTab_}) {
    tab->setAutoDefault(true);
    tab->setMinimumHeight(38);
    tab->setCursor(Qt::PointingHandCursor);
    tabRow->addWidget(tab, 1);
  }
  connect(loginTab_, &QPushButton::clicked, this, [this] { setRegisterMode(false); });
  connect(registerTab_, &QPushButton::clicked, this, [this] { setRegisterMode(true); });
  column->addWidget(tabs);

  username_ = formField(QStringLiteral("usernameField"), QStringLiteral("username"), card_);
  column->addWidget(username_);
  email_ = formField(QStringLiteral("emailField"), QStringLiteral("email"), card_);
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  emailRow_ = email_;
  column->addWidget(email_);
  password_ = formField(QStringLiteral("passwordField"), QStringLiteral("password"), card_);
  password_->setEchoMode(QLineEdit::Password);
  password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  column->addWidget(password_);
  // Enter in any field of the form submits it, as the main button does.
  for (QLineEdit* field : {username_, email_, password_}) {
    connect(field, &QLineEdit::returnPressed, this, [this] { submit(); });
  }

  forgot_ = smallTextButton(QStringLiteral("forgotPasswordButton"), QStringLiteral("forgot_password"), card_);
  connect(forgot_, &QPushButton::clicked, this, [this] { recoverPassword(); });
  column->addWidget(forgot_, 0, Qt::AlignTrailing);

  consent_ = new ConsentChecks([this](const QString& kind) { return legalLink(kind); }, card_);
  consent_->setObjectName(QStringLiteral("registerConsent"));
  column->addWidget(consent_);

  error_ = new QLabel(card_);
  error_->setObjectName(QStringLiteral("loginError"));
  error_->setTextFormat(Qt::PlainText);  // service texts
  error_->setWordWrap(true);
  QPalette ep = error_->palette();
  ep.setColor(QPalette::WindowText, theme.error);
  error_->setPalette(ep);
  error_->hide();
  // Read out when it appears; the fields carry it as their description.
  setAccessibleRole(error_, QAccessible::AlertMessage);
  column->addWidget(error_);

  mainButton_ = new QPushButton(card_);
  mainButton_->setObjectName(QStringLiteral("loginSubmit"));
  mainButton_->setAutoDefault(true);
  mainButton_->setMinimumHeight(44);
  setButtonVariant(mainButton_, ButtonVariant::filled);
  connect(mainButton_, &QPushButton::clicked, this, [this] { submit(); });
  column->addWidget(mainButton_);
  progress_ = new QProgressBar(card_);
  progress_->setObjectName(QStringLiteral("loginProgress"));
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(4);
  progress_->hide();
  column->addWidget(progress_);

  externalSection_ = new QWidget(card_);
  externalSection_->setObjectName(QStringLiteral("externalSection"));
  auto* ext = new QVBoxLayout(externalSection_);
  ext->setContentsMargins(0, 4, 0, 0);
  ext->setSpacing(10);
  auto* orRow = new QHBoxLayout;
  auto* orText = new QLabel(t(QStringLiteral("or_divider")), externalSection_);
  orText->setTextFormat(Qt::PlainText);
  QPalette op = orText->palette();
  op.setColor(QPalette::WindowText, theme.onSurfaceVariant);
  orText->setPalette(op);
  orRow->addWidget(divider(externalSection_), 1, Qt::AlignVCenter);
  orRow->addWidget(orText);
  orRow->addWidget(divider(externalSection_), 1, Qt::AlignVCenter);
  ext->addLayout(orRow);
  externalButton_ = new QPushButton(t(QStringLiteral("google_signin")), externalSection_);
  externalButton_->setObjectName(QStringLiteral("externalSignIn"));
  externalButton_->setAutoDefault(true);
  externalButton_->setMinimumHeight(42);
  setButtonVariant(externalButton_, ButtonVariant::outlined);
  {
    // The bold "G" mark.
    QPixmap mark(20, 20);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    QFont f = externalButton_->font();
    f.setPixelSize(17);
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(theme.onSurface);
    p.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("G"));
    externalButton_->setIcon(QIcon(mark));
  }
  connect(externalButton_, &QPushButton::clicked, this, [this] { externalSignIn(); });
  ext->addWidget(externalButton_);
  externalSection_->hide();
  column->addWidget(externalSection_);

  appealButton_ = smallTextButton(QStringLiteral("bannedAppealButton"), QStringLiteral("banned_appeal"), card_);
  connect(appealButton_, &QPushButton::clicked, this, [this] { appeal(); });
  column->addWidget(appealButton_, 0, Qt::AlignHCenter);
}

void LoginPage::applyMode() {
  const Theme& theme = currentTheme();
  // Each tab keeps a ring while it has keyboard focus.
  const QString ring = QStringLiteral(" QPushButton:focus { border: 2px solid %1; }").arg(theme.onSurface.name());
  const QString active = QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: 10px;"
                                        " font-weight: 600; }")
                             .arg(kBrand().name()) +
                         ring;
  QColor dim = theme.onSurface;
  dim.setAlphaF(0.6);
  const QString idle = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(dim.name(QColor::HexArgb), theme.outlineVariant.name(QColor::HexArgb)) +
                       ring;
  loginTab_->setStyleSheet(registerMode_ ? idle : active);
  registerTab_->setStyleSheet(registerMode_ ? active : idle);
  // Two tabs, one of them current: the reader hears which mode the form is in.
  for (QPushButton* tab : {loginTab_, registerTab_}) setAccessibleRole(tab, QAccessible::PageTab);
  setAccessibleSelected(loginTab_, !registerMode_);
  setAccessibleSelected(registerTab_, registerMode_);
  emailRow_->setVisible(registerMode_);
  forgot_->setVisible(!registerMode_);
  consent_->setVisible(registerMode_);
  mainButton_->setText(t(registerMode_ ? QStringLiteral("register") : QStringLiteral("login")));
}

void LoginPage::setRegisterMode(bool on) {
  if (on == registerMode_) return;
  registerMode_ = on;
  setError(QString());
  applyMode();
  if (on) loadSitekey();
}

void LoginPage::setBusy(bool on) {
  // Hiding the focused main button would push focus on to the appeal link;
  // it comes back when the button does.
  if (on) submitHadFocus_ = mainButton_->hasFocus();
  busy_ = on;
  mainButton_->setVisible(!on);
  progress_->setVisible(on);
  externalButton_->setEnabled(!on);
  if (!on && submitHadFocus_) {
    submitHadFocus_ = false;
    mainButton_->setFocus(Qt::OtherFocusReason);
  }
}

void LoginPage::setError(const QString& text) {
  const bool changed = error_->text() != text;
  error_->setText(text);
  alignWithLayout(error_);
  error_->setVisible(!text.isEmpty());
  for (QLineEdit* field : {username_, email_, password_}) {
    if (field) field->setAccessibleDescription(text);
  }
  if (changed && !text.isEmpty()) announceAlert(error_);
}

QString LoginPage::errorText() const { return error_->isVisibleTo(card_) ? error_->text() : QString(); }

ProviderContainer& LoginPage::container() const { return appContainer(); }

void LoginPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A new user starts typing the name at once, without a click or a Tab.
  if (!focusGiven_) {
    focusGiven_ = true;
    username_->setFocus(Qt::OtherFocusReason);
  }
}

void LoginPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  card_->setFixedWidth(panelWidth(this, kCardWidth));
}

QCoro::Task<> LoginPage::loadSitekey() {
  if (!services_.registrationSitekey) co_return;
  QPointer<LoginPage> self(this);
  const std::optional<QString> key = co_await services_.registrationSitekey();
  if (!self || !key || key == sitekey_) co_return;
  sitekey_ = key;
}

QCoro::Task<> LoginPage::loadClientId() {
  if (!services_.externalClientId) co_return;
  QPointer<LoginPage> self(this);
  const std::optional<QString> id = co_await services_.externalClientId();
  if (!self || !id || id == clientId_) co_return;
  clientId_ = id;
  externalSection_->setVisible(!clientId_->isEmpty());
}

}  // namespace tavrune
