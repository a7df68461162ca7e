/*
 * Offers the daily reward as a card whose content exists only while the store state allows a
 * claim. The controller's change signal and the card's own claim both lead to rebuild(), which
 * discards the content and builds it anew from the current state and busy_. A claim sets busy_,
 * awaits the controller's reply in a coroutine, then clears busy_, rebuilds and reports the
 * outcome with the balances from before and after.
 */
#include "features/store/cosmetics/presentation/views/daily_reward_card.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/cosmetics/presentation/views/daily_reward_texts.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

// A free function rather than a member, with its arguments held by value: the shared pointer keeps
// the controller alive during the request, and the QPointer tells whether the card outlived it. If
// the card is gone, done is not called.
QCoro::Task<> claimFromCard(QPointer<DailyRewardCard> card, std::shared_ptr<CosmeticsStoreController> controller,
                            std::function<void(int, qint64, qint64)> done) {
  const std::optional<StoreState> state = controller->value();
  // Read before the request starts, because the claim can change the controller's state.
  const qint64 before = state ? state->wallet.balance : 0;
  QCoro::Task<int> request = controller->claimDaily();
  const int status = co_await request;
  if (!card) co_return;
  const std::optional<StoreState> after = controller->value();
  // Without a state after the reply the old balance is passed twice, so the message names no gain.
  done(status, before, after ? after->wallet.balance : before);
}

}  // namespace

DailyRewardCard::DailyRewardCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("daily_reward_card"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  // Without an app container controller_ stays null, and rebuild() then keeps the card hidden.
  if (hasAppContainer()) {
    controller_ = appContainer().read(cosmeticsStoreControllerProvider);
    connect(controller_.get(), &NotifierBase::changed, this, &DailyRewardCard::rebuild);
  }
  rebuild();
}

DailyRewardCard::~DailyRewardCard() = default;

void DailyRewardCard::rebuild() {
  delete content_;
  // Reset before the early return below, or the next rebuild would delete the same widget again.
  content_ = nullptr;
  const std::optional<StoreState> state = controller_ ? controller_->value() : std::nullopt;
  if (!state || !state->wallet.canClaimDaily) {
    hide();
    return;
  }
  const Theme& theme = currentTheme();
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("daily_reward_frame"));
  content_->setAttribute(Qt::WA_StyledBackground);
  content_->setMaximumWidth(460);
  content_->setStyleSheet(QStringLiteral("#daily_reward_frame{background:%1;border:1px solid %2;border-radius:12px;}")
                              .arg(theme.surface.name(), kBrand().name()));
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(materialIconLabel(QStringLiteral("card_giftcard"), 28, kBrand(), content_));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(content_);
  title->setTextFormat(Qt::PlainText);
  title->setText(L10n::t(QStringLiteral("store_daily_reward")));
  title->setObjectName(QStringLiteral("daily_reward_title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  const QString streak = dailyStreakLine(state->wallet.streak);
  if (!streak.isEmpty()) {
    auto* line = new QLabel(content_);
    line->setTextFormat(Qt::PlainText);
    line->setText(streak);
    line->setObjectName(QStringLiteral("daily_reward_streak"));
    line->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(line);
  }
  // The stretch gives the texts the spare width, which pushes the button to the far edge.
  row->addLayout(texts, 1);
  auto* claim = new QPushButton(content_);
  claim->setObjectName(QStringLiteral("daily_reward_claim"));
  claim->setText(L10n::t(QStringLiteral("store_claim")));
  claim->setIcon(materialIcon(QStringLiteral("redeem"), theme.onBrand, 18));
  claim->setEnabled(!busy_);
  claim->setCursor(Qt::PointingHandCursor);
  // The button is new after each rebuild, so its busy look has to come from busy_. The spinner is
  // placed by hand, centred on the hinted height: for a hint of 36 its top is (36 - 16) / 2 = 10.
  if (busy_) {
    claim->setIcon({});
    auto* spin = new Spinner(16, claim);
    spin->move(8, (claim->sizeHint().height() - 16) / 2);
  }
  connect(claim, &QPushButton::clicked, this, &DailyRewardCard::claim);
  row->addWidget(claim);
  layout()->addWidget(content_);
  show();
}

void DailyRewardCard::claim() {
  if (busy_ || !controller_) return;
  busy_ = true;
  // Shows the disabled button and its spinner before the request goes out.
  rebuild();
  QPointer<DailyRewardCard> self(this);
  // A QCoro task starts at once and runs on after the returned object is dropped, so the result
  // needs no keeping. The callback uses self unchecked because claimFromCard() tests the card
  // right before calling it, with no suspension in between.
  claimFromCard(self, controller_, [self](int status, qint64 before, qint64 after) {
    self->busy_ = false;
    self->rebuild();
    if (status == 200) {
      showSnack(self, dailyClaimedMessage(before, after));
    } else if (status != 429) {
      showApiError(self, status);
    }
  });
}

}  // namespace tavrune
