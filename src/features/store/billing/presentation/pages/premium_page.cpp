/*
 * Shows the premium page: a card with heading, perks and one changeable block, which holds the
 * subscriber's buttons, the plans, a spinner or a notice that sales are closed. The block is never
 * edited in place: state lives in the members, and renderBlock rebuilds it after each change.
 * Network calls are coroutines that set busy_ before their request and clear it after the answer,
 * so one payment action runs at a time. Since the page may be destroyed during any wait, they hold
 * the controller themselves and reach the page only through a QPointer afterwards.
 */
#include "features/store/billing/presentation/pages/premium_page.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/store/billing/presentation/controllers/billing_controller.h"
#include "features/store/billing/presentation/pages/premium_compare_page.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// QColor built from a QRgb ignores the alpha byte, so both colours are opaque.
const QColor kPremiumGreen(0xFF3BA55D);
const QColor kPremiumAmber(0xFFFFC107);
constexpr int kPerkGlyphWidth = 28;

QLabel* premiumNote(const QString& text, QWidget* parent) {
  auto* note = plainLabel(text, parent);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignCenter);
  note->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(currentTheme().onSurfaceVariant.name()));
  return note;
}

}  // namespace

// Builds the fixed parts, draws the block once from the initial state, then starts the one request
// that suits the user. active_ comes from the caller and no method here changes it, so a
// subscription that starts or ends shows only in a new page.
PremiumPage::PremiumPage(bool active, std::shared_ptr<BillingController> billing, std::function<void()> back,
                         QWidget* parent)
    : QWidget(parent), active_(active), billing_(std::move(billing)) {
  setObjectName(QStringLiteral("premium_page"));
  const Theme& theme = currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(QStringLiteral("⭐ ") + L10n::t(QStringLiteral("premium")), true, this, back));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("premium_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  auto* centred = new QVBoxLayout(inner);
  centred->setContentsMargins(16, 24, 16, 24);
  // Has to exist before perks() and renderBlock(), which create their widgets as its children.
  card_ = new QWidget(inner);
  card_->setObjectName(QStringLiteral("premium_card"));
  card_->setAttribute(Qt::WA_StyledBackground);
  // The id selector confines background and radius to the card; bare declarations would pass down
  // to the widgets inside it.
  card_->setStyleSheet(QStringLiteral("#premium_card{background:%1;border-radius:16px;}").arg(theme.surface.name()));
  auto* body = new QVBoxLayout(card_);
  body->setContentsMargins(20, 20, 20, 20);
  body->setSpacing(12);
  body->addWidget(materialIconLabel(active_ ? QStringLiteral("star") : QStringLiteral("workspace_premium"), 56,
                                    kPremiumAmber, card_),
                  0, Qt::AlignHCenter);
  auto* heading = plainLabel(L10n::t(active_ ? QStringLiteral("premium_active") : QStringLiteral("upgrade_premium")), card_);
  heading->setObjectName(QStringLiteral("premium_heading"));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  QFont hf = heading->font();
  hf.setPixelSize(20);
  hf.setBold(true);
  heading->setFont(hf);
  body->addWidget(heading);
  body->addWidget(perks());
  auto* compare = new QPushButton(materialIcon(QStringLiteral("compare_arrows"), kBrand(), 18),
                                  L10n::t(QStringLiteral("pc_title")), card_);
  compare->setObjectName(QStringLiteral("premium_compare_button"));
  setButtonVariant(compare, ButtonVariant::text);
  QPointer<PremiumPage> self(this);
  connect(compare, &QPushButton::clicked, this, [self] {
    if (self) FullScreenLayer::open(self, new PremiumComparePage(false));
  });
  body->addWidget(compare, 0, Qt::AlignHCenter);
  // An empty slot in the card's column. renderBlock swaps its content, so the block keeps its
  // place below the compare button.
  blockHolder_ = new QVBoxLayout();
  blockHolder_->setSpacing(0);
  body->addLayout(blockHolder_);
  // Centred between stretches, not by alignment: an aligned card is given
  // the height its texts need at the column's whole width, and at its own
  // narrower width the wrapped notes and the buttons under them were cut.
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(card_);
  row->addStretch(1);
  centred->addLayout(row);
  centred->addStretch(1);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  // A first width; resizeEvent computes it again whenever the page changes size.
  card_->setFixedWidth(panelWidth(this, 460));
  // Drawn before any reply. With the default PremiumPricing a buyer sees the monthly button alone,
  // without a price, until loadPrice redraws it.
  renderBlock();
  // Prices are for buyers and eligibility for subscribers: each is asked
  // only of the user it concerns.
  if (active_) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without its handle.
    loadRefundEligibility();
  } else {
    loadPrice();
  }
}

void PremiumPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width is fixed, so the layout cannot adapt it; it has to be set again here. The check
  // covers an event that comes before the card exists.
  if (card_) card_->setFixedWidth(panelWidth(this, 460));
}

// Builds the list of perks, which is the same for buyers and subscribers and is not rebuilt later.
QWidget* PremiumPage::perks() {
  auto* holder = new QWidget(card_);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // Pairs of emoji and text key. The emoji are UTF-8 and the keys plain ASCII, hence the two
  // different conversions below.
  static const char* const kPerks[][2] = {{"🎥", "perk_hd"},     {"✨", "perk_boost"}, {"🔊", "perk_bitrate"},
                                          {"🏠", "perk_servers"}, {"⭐", "perk_badge"}, {"📁", "big_upload"}};
  for (const auto& perk : kPerks) {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    // Emoji differ in width: a fixed cell keeps the texts in one column.
    auto* glyph = plainLabel(QString::fromUtf8(perk[0]), holder);
    glyph->setObjectName(QStringLiteral("premium_perk_glyph"));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setFixedWidth(kPerkGlyphWidth);
    row->addWidget(glyph);
    auto* text = plainLabel(L10n::t(QString::fromLatin1(perk[1])), holder);
    text->setObjectName(QStringLiteral("premium_perk_text"));
    text->setWordWrap(true);
    // The text takes the spare width, which lines the check marks up at the right edge.
    row->addWidget(text, 1);
    row->addWidget(materialIconLabel(QStringLiteral("check_circle"), 18, kPremiumGreen, holder));
    column->addLayout(row);
  }
  return holder;
}

// The buttons read busy_ only while they are built, so changing the flag has to redraw the block.
void PremiumPage::setBusy(bool busy) {
  busy_ = busy;
  renderBlock();
}

// Replaces the current block with one built from active_, busy_, pricing_, eligibility_ and
// consent_. Any method that changes what the block shows has to call this, directly or through
// setBusy.
void PremiumPage::renderBlock() {
  if (block_) {
    // Often called from a click on a button inside the old block: a plan button runs subscribe,
    // which calls setBusy. Deleting at once would destroy the sender in the middle of its signal,
    // so deletion waits for the event loop, and hiding keeps the old block from showing beside the
    // new one meanwhile.
    block_->hide();
    block_->deleteLater();
  }
  // Tested before busy_: a subscriber keeps the block during a request and sees its buttons
  // disabled, while a buyer gets the spinner in place of the plans.
  if (active_) {
    block_ = activeBlock();
  } else if (busy_) {
    block_ = new QWidget(card_);
    block_->setObjectName(QStringLiteral("premium_busy"));
    auto* row = new QHBoxLayout(block_);
    row->addWidget(new Spinner(28, block_), 0, Qt::AlignHCenter);
  } else if (pricing_.salesOpen) {
    // The two remaining cases depend on the price reply; a closed sale leaves no button that could
    // start a checkout.
    block_ = plansBlock();
  } else {
    block_ = new QWidget(card_);
    block_->setObjectName(QStringLiteral("premium_closed"));
    auto* column = new QVBoxLayout(block_);
    column->addWidget(materialIconLabel(QStringLiteral("pause_circle"), 36, currentTheme().onSurfaceVariant, block_), 0,
                      Qt::AlignHCenter);
    auto* text = plainLabel(L10n::t(QStringLiteral("premium_soon")), block_);
    text->setObjectName(QStringLiteral("premium_soon_text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
  }
  blockHolder_->addWidget(block_);
}

// The subscriber's block: thanks, the portal button and, when the service allows it, the refund
// button with its time window.
QWidget* PremiumPage::activeBlock() {
  auto* block = new QWidget(card_);
  block->setObjectName(QStringLiteral("premium_active_block"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* thanks = plainLabel(L10n::t(QStringLiteral("premium_thanks")), block);
  thanks->setObjectName(QStringLiteral("premium_thanks"));
  thanks->setAlignment(Qt::AlignCenter);
  thanks->setWordWrap(true);
  thanks->setStyleSheet(QStringLiteral("color:%1;").arg(kPremiumGreen.name()));
  column->addWidget(thanks);
  QPointer<PremiumPage> self(this);
  auto* manage = new QPushButton(L10n::t(QStringLiteral("manage_subscription")), block);
  manage->setObjectName(QStringLiteral("premium_manage"));
  setButtonVariant(manage, ButtonVariant::outlined);
  // Fixed at build time; the handler below tests busy_ again before it acts.
  manage->setEnabled(!busy_);
  connect(manage, &QPushButton::clicked, this, [self] {
    if (self && !self->busy_) self->openPortal();
  });
  column->addWidget(manage);
  column->addWidget(premiumNote(L10n::t(QStringLiteral("manage_sub_note")), block));
  // False until the eligibility reply says otherwise, so the refund button appears late or not at
  // all. With windowHours 24 the note speaks of 24 hours.
  if (eligibility_.refundable) {
    auto* refund = new QPushButton(L10n::t(QStringLiteral("request_refund")), block);
    refund->setObjectName(QStringLiteral("premium_refund"));
    setButtonVariant(refund, ButtonVariant::dangerText);
    refund->setEnabled(!busy_);
    connect(refund, &QPushButton::clicked, this, [self] {
      if (self && !self->busy_) self->refund();
    });
    column->addWidget(refund);
    auto* note = premiumNote(refundWindowNote(eligibility_.windowHours), block);
    note->setObjectName(QStringLiteral("premium_refund_note"));
    column->addWidget(note);
  }
  return block;
}

// The buyer's block: the consent line, then one or two plan buttons, then the terms.
QWidget* PremiumPage::plansBlock() {
  auto* block = new QWidget(card_);
  block->setObjectName(QStringLiteral("premium_plans"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QPointer<PremiumPage> self(this);
  // The whole line flips the consent; the box itself sets it.
  auto* consentLine = new TapRow(block);
  consentLine->setObjectName(QStringLiteral("premium_consent_line"));
  auto* line = new QHBoxLayout(consentLine);
  line->setContentsMargins(0, 0, 0, 0);
  auto* box = new QCheckBox(consentLine);
  box->setObjectName(QStringLiteral("premium_consent"));
  // The tick lives in consent_ because the box is rebuilt with every redraw; otherwise a late
  // price reply or a failed checkout would clear it.
  box->setChecked(consent_);
  connect(box, &QCheckBox::toggled, this, [self](bool on) {
    if (self) self->consent_ = on;
  });
  // The raw pointer holds: box is a child of the line that owns this callback. Toggling also fires
  // the handler above, so both ways of ticking update consent_.
  consentLine->setOnTap([box] { box->toggle(); });
  line->addWidget(box, 0, Qt::AlignTop);
  auto* consentText = plainLabel(L10n::t(QStringLiteral("consent_immediate")), consentLine);
  // The box has no text of its own, so a screen reader gets the label's.
  box->setAccessibleName(consentText->text());
  consentText->setWordWrap(true);
  line->addWidget(consentText, 1);
  column->addWidget(consentLine);
  // A yearly price adds the yearly plan and makes it the filled button, with the monthly one
  // outlined below. Without it the monthly button stands alone and is the filled one.
  const bool yearly = !pricing_.yearly.isEmpty();
  if (yearly) {
    column->addWidget(planButton(true, QStringLiteral("premium_plan_year"), L10n::t(QStringLiteral("plan_yearly")),
                                 pricing_.yearly + QStringLiteral(" / ") + L10n::t(QStringLiteral("per_year")),
                                 L10n::t(QStringLiteral("two_months_free")), [self] {
                                   if (self) self->subscribe(QStringLiteral("year"));
                                 }));
  }
  // An unknown price gives no line at all, not a bare " / " with the period.
  const QString monthlyLine =
      pricing_.monthly.isEmpty() ? QString() : pricing_.monthly + QStringLiteral(" / ") + L10n::t(QStringLiteral("per_month"));
  column->addWidget(planButton(!yearly, QStringLiteral("premium_plan_month"), L10n::t(QStringLiteral("plan_monthly")),
                               monthlyLine, {}, [self] {
                                 if (self) self->subscribe(QStringLiteral("month"));
                               }));
  column->addWidget(premiumNote(L10n::t(QStringLiteral("subscription_terms")), block));
  return block;
}

// A push button with its own layout, since title, badge and price need different styles. An empty
// priceLine or badge leaves that part out.
QWidget* PremiumPage::planButton(bool primary, const QString& name, const QString& title, const QString& priceLine,
                                 const QString& badge, std::function<void()> action) {
  // Parented to the card at first; adding it to the block's layout moves it into the block, so it
  // is deleted together with it.
  auto* button = new QPushButton(card_);
  button->setObjectName(name);
  setButtonVariant(button, primary ? ButtonVariant::filled : ButtonVariant::outlined);
  // 44 pixels suit the title alone, 58 leave room for the price line under it.
  button->setMinimumHeight(priceLine.isEmpty() ? 44 : 58);
  auto* column = new QVBoxLayout(button);
  column->setContentsMargins(12, 6, 12, 6);
  column->setSpacing(2);
  const QColor fg = primary ? currentTheme().onBrand : kBrand();
  auto* top = new QHBoxLayout();
  top->addStretch(1);
  auto* titleLabel = plainLabel(title, button);
  titleLabel->setObjectName(QStringLiteral("plan_title"));
  titleLabel->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;").arg(fg.name()));
  // Mouse events over the label go to the button beneath, so the whole surface acts as one button.
  titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  top->addWidget(titleLabel);
  if (!badge.isEmpty()) {
    auto* pill = plainLabel(badge, button);
    pill->setObjectName(QStringLiteral("plan_badge"));
    pill->setStyleSheet(QStringLiteral("background:%1;color:black;font-weight:bold;font-size:10px;border-radius:6px;"
                                       "padding:1px 6px;")
                            .arg(kPremiumAmber.name()));
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(pill);
  }
  top->addStretch(1);
  column->addLayout(top);
  if (!priceLine.isEmpty()) {
    auto* price = plainLabel(priceLine, button);
    price->setObjectName(QStringLiteral("plan_price"));
    price->setAlignment(Qt::AlignCenter);
    price->setStyleSheet(QStringLiteral("color:%1;").arg(fg.name()));
    price->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(price);
  }
  connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  return button;
}

// A message that comes while the page is hidden is dropped, not kept for later.
void PremiumPage::showMessage(const QString& text) {
  if (isVisible()) showSnack(this, text);
}

void PremiumPage::launchOrTell(const QString& url) {
  // An address that is no web page is not opened and not talked about; a
  // payment page goes to the browser only from a host the settings name, and
  // one refused or a browser that would not start is said.
  const QString scheme = QUrl(url).scheme().toLower();
  // A "mailto:" address, or text without a scheme, ends here silently.
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  // The order matters: the host is checked first, and a refused address never reaches safeLaunch.
  // Both failures end in the same message.
  if (!ServerConfig::isPaymentAddress(url) || !safeLaunch(url)) showMessage(L10n::t(QStringLiteral("error_short")));
}

// Fetches the prices once. If the read fails, the block stays as first drawn, so the buyer can
// still choose the monthly plan.
QCoro::Task<> PremiumPage::loadPrice() {
  QPointer<PremiumPage> self(this);
  // A copy in the coroutine frame keeps the controller alive during the wait, even if the page is
  // gone.
  std::shared_ptr<BillingController> billing = billing_;
  QCoro::Task<std::optional<QJsonObject>> request = billing->getPricing();
  const std::optional<QJsonObject> reply = co_await request;
  // From the wait on, this may dangle, so self is tested before any member is touched.
  if (!self || !reply) co_return;
  self->pricing_ = PremiumPricing::fromJson(*reply);
  // If a checkout is already running, the redraw still shows the spinner, because busy_ is tested
  // before the prices.
  self->renderBlock();
}

// Without a reply from the service the data source yields an empty object, which parses to not
// refundable, so the page just shows no refund button.
QCoro::Task<> PremiumPage::loadRefundEligibility() {
  QPointer<PremiumPage> self(this);
  std::shared_ptr<BillingController> billing = billing_;
  QCoro::Task<std::optional<QJsonObject>> request = billing->refundEligibility();
  const std::optional<QJsonObject> reply = co_await request;
  if (!self || !reply) co_return;
  self->eligibility_ = RefundEligibility::fromJson(*reply);
  self->renderBlock();
}

// Starts a checkout for "year" or "month" and opens the address it answers. The cycle is taken by
// value, because the caller's temporary string is gone by the time the coroutine resumes.
QCoro::Task<> PremiumPage::subscribe(QString cycle) {
  if (busy_) co_return;
  // Checked before anything is sent, since checkoutQuery states the consent without looking at it.
  // The page does not become busy, so the user can tick the box and press again.
  if (!consent_) {
    showMessage(L10n::t(QStringLiteral("consent_required")));
    co_return;
  }
  QPointer<PremiumPage> self(this);
  std::shared_ptr<BillingController> billing = billing_;
  // This redraw retires the block that holds the pressed button.
  setBusy(true);
  QCoro::Task<PostJsonResult> request = billing->checkout(checkoutQuery(cycle));
  const PostJsonResult reply = co_await request;
  if (!self) co_return;
  const BillingOutcome outcome = checkoutOutcome(reply);
  // Exactly one of the two fields is filled, so either the browser is asked to open the address or
  // the message is shown.
  if (!outcome.launchUrl.isEmpty()) self->launchOrTell(outcome.launchUrl);
  if (!outcome.message.isEmpty()) self->showMessage(outcome.message);
  // Brings the plans back in either case. The page does not learn here whether the payment went
  // through.
  self->setBusy(false);
}

// Asks for confirmation, then requests the refund. The page is not busy while the question is
// open, so a refusal needs no clean-up.
QCoro::Task<> PremiumPage::refund() {
  if (busy_) co_return;
  QPointer<PremiumPage> self(this);
  std::shared_ptr<BillingController> billing = billing_;
  QCoro::Task<bool> asked =
      confirmAction(this, L10n::t(QStringLiteral("refund_confirm")), QString(), L10n::t(QStringLiteral("request_refund")));
  const bool yes = co_await asked;
  // busy_ is tested again because another action may have started while the question was open.
  if (!yes || !self || self->busy_) co_return;
  self->setBusy(true);
  QCoro::Task<PostJsonResult> request = billing->refund();
  const PostJsonResult reply = co_await request;
  if (!self) co_return;
  if (reply.status == 200) {
    // Changed before the redraw at the end, which then leaves out the refund button and its note.
    // The rest of the subscriber's block stays, as active_ is unchanged.
    self->eligibility_.refundable = false;
    self->showMessage(L10n::t(QStringLiteral("refund_done")));
  } else {
    self->showMessage(refundFailureMessage(reply));
  }
  self->setBusy(false);
}

// Asks the service for the address of the subscription portal and opens it under the same host
// rule as a checkout.
QCoro::Task<> PremiumPage::openPortal() {
  if (busy_) co_return;
  QPointer<PremiumPage> self(this);
  std::shared_ptr<BillingController> billing = billing_;
  setBusy(true);
  QCoro::Task<std::optional<QString>> request = billing->openPortal();
  const std::optional<QString> url = co_await request;
  if (!self) co_return;
  // A failed request gives no value and a reply without "url" gives an empty one; both mean the
  // portal is unavailable.
  if (url && !url->isEmpty()) {
    self->launchOrTell(*url);
  } else {
    self->showMessage(L10n::t(QStringLiteral("manage_unavailable")));
  }
  // Reached on both branches, so the buttons become usable again even after a failure.
  self->setBusy(false);
}

}  // namespace tavrune
