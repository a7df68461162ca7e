/*
 * Draws a whole page of referral cards from the controller's state and draws it again each time
 * the controller signals a change. The frame, the scroll area and the code field outlive these
 * redraws, while the cards are thrown away and built anew. A claim runs as a coroutine that locks
 * the input, waits for the reply, shows its outcome and, on status 200, invalidates the
 * controller. The lock is kept in busy_, so a redraw in the middle of a claim brings the input
 * back still locked.
 */
#include "features/store/referrals/presentation/pages/referrals_page.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/store/referrals/domain/entities/referral_info.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// Marks an earned tier, on both its glyph and its badge.
const QColor kReferralGreen(0xFF3BA55D);
// Colours the reward line of a premium_days tier that is not dimmed.
const QColor kReferralAmber(0xFFFFC107);

// The name serves as object name and as the style sheet's #id selector, so the background applies
// to this box and not to the widgets inside it. The theme colour is read once here; a card takes
// on a new theme only when it is rebuilt.
QWidget* referralCardBox(const char* name, QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName(QString::fromLatin1(name));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:12px;}")
                          .arg(QString::fromLatin1(name), currentTheme().surface.name()));
  return card;
}

QLabel* referralDim(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

}  // namespace

// Builds the lasting frame, then draws the first content. The direct render() at the end gives the
// page content even if no change signal ever comes.
ReferralsPage::ReferralsPage(std::shared_ptr<ReferralsController> controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("referrals_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(L10n::t(QStringLiteral("invite_title")), true, this, back));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("invite_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  auto* inner = new QWidget(scroll_);
  // The layout belongs to the inner widget, which render() later finds again through
  // body_->parentWidget().
  body_ = new QVBoxLayout(inner);
  body_->setContentsMargins(16, 16, 16, 16);
  scroll_->setWidget(inner);
  column->addWidget(scroll_, 1);
  // Created before the first render(), which uses it without a null check. It starts as a hidden
  // child of the page and is lent to the claim card when there is one.
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("invite_code_field"));
  field_->setPlaceholderText(L10n::t(QStringLiteral("invite_enter_code")));
  field_->hide();
  // The lambda drops the returned task: a QCoro task starts at once and runs on without its
  // handle.
  connect(field_, &QLineEdit::returnPressed, this, [this] { applyCode(); });
  // Connected before ensureLoaded(), so a change signalled from inside that call is not missed.
  connect(controller_.get(), &ReferralsController::changed, this, &ReferralsPage::render);
  controller_->ensureLoaded();
  render();
}

void ReferralsPage::render() {
  // The field may sit inside the old claim card. It has to move back to the page first, or it
  // would be deleted together with that card and the typed text lost.
  if (field_->parentWidget() != this) {
    field_->hide();
    field_->setParent(this);
  }
  // The old button goes with the old content, so the pointer is cleared before setBusy() could
  // reach it.
  apply_ = nullptr;
  int keepBuilt = 0;
  if (content_) {
    // Remembers how many tier rows were built. Only a ladder replaced directly by another passes
    // its count on; a spinner or error view in between has no list, and the count starts from 0.
    if (auto* tiers = content_->findChild<LazyRowList*>(QStringLiteral("invite_tiers"))) keepBuilt = tiers->built();
    // Hidden now but deleted later: the change may come from a click on a button inside this very
    // content, which must not be destroyed while its signal is still running.
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(body_->parentWidget());
  // Together with the stretches of 1, 100 and 1 below, this centres the column. With 968 pixels to
  // share, the content stops at 560 and about 204 are left on each side; on a narrow page it takes
  // nearly the full width.
  content_->setMaximumWidth(560);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const ReferralsController::State& state = controller_->state();
  if (state.isLoading()) {
    column->addWidget(new Spinner(28, content_), 0, Qt::AlignHCenter);
  } else if (state.hasError()) {
    // A weak pointer keeps the error view from prolonging the controller's life. Once the
    // controller is gone, the callback does nothing.
    std::weak_ptr<ReferralsController> weak = controller_;
    column->addWidget(loadFailedView([weak] {
      if (auto c = weak.lock()) c->invalidate();
    }, content_));
  } else {
    const ReferralInfo& info = state.value();
    column->addWidget(codeCard(info));
    column->addWidget(progressCard(info));
    if (!info.tiers.isEmpty()) column->addWidget(ladderCard(info));
    // Only this branch shows the code field; while loading or after an error it waits hidden on
    // the page with its text.
    column->addWidget(claimCard());
  }
  column->addStretch(1);
  while (body_->count() > 0) delete body_->takeAt(0);
  // The loop above frees layout items only, that is the previous row and stretch. The previous
  // content widget is not owned by them and goes through its deleteLater().
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(content_, 100);
  row->addStretch(1);
  body_->addLayout(row);
  body_->addStretch(1);
  // Looked up in the new content, so it is null while loading, after an error or with no tiers.
  if (auto* tiers = content_->findChild<LazyRowList*>(QStringLiteral("invite_tiers"))) {
    // New figures redraw the ladder: the tiers the reader had reached stand again.
    tiers->buildAtLeast(keepBuilt);
    tiers->attach(scroll_);
  }
}

QWidget* ReferralsPage::codeCard(const ReferralInfo& info) {
  QWidget* card = referralCardBox("invite_code_card", content_);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->addWidget(referralDim(L10n::t(QStringLiteral("invite_your_code")), card));
  auto* code = plainLabel(info.code, card);
  code->setObjectName(QStringLiteral("invite_code"));
  code->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A Latin code would sit at the far side of a right-to-left page.
  alignWithLayout(code);
  // Works on a copy of the label's font, which takes effect only through setFont().
  QFont f = code->font();
  f.setPixelSize(26);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  code->setFont(f);
  column->addWidget(code);
  column->addWidget(referralDim(L10n::t(QStringLiteral("invite_how")), card));
  auto* copy = new QPushButton(materialIcon(QStringLiteral("content_copy"), {}, 18), L10n::t(QStringLiteral("invite_copy")), card);
  copy->setObjectName(QStringLiteral("invite_copy"));
  setButtonVariant(copy, ButtonVariant::filled);
  // Composed when the card is built and captured by value, so a click copies the code on display
  // without reading the controller, whose state may have moved on.
  const QString text = referralShareText(info.code, referralLink(ServerConfig::webBase(), info.code));
  QPointer<ReferralsPage> self(this);
  connect(copy, &QPushButton::clicked, this, [self, text] {
    QApplication::clipboard()->setText(text);
    if (self) showSnack(self, L10n::t(QStringLiteral("invite_copied")), std::nullopt, 2000);
  });
  column->addWidget(copy, 0, Qt::AlignRight);
  return card;
}

QWidget* ReferralsPage::progressCard(const ReferralInfo& info) {
  QWidget* card = referralCardBox("invite_progress_card", content_);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->addWidget(materialIconLabel(QStringLiteral("groups"), 22, kBrand(), card));
  QString progress = L10n::t(QStringLiteral("invite_progress"));
  // Replaces just the first {n}, whose length is 3. A translation without it is shown as it is,
  // and indexOf() never passes -1 to replace().
  if (progress.contains(QStringLiteral("{n}"))) {
    progress.replace(progress.indexOf(QStringLiteral("{n}")), 3, QString::number(info.paidCount));
  }
  auto* text = plainLabel(progress, card);
  text->setObjectName(QStringLiteral("invite_progress"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  row->addWidget(materialIconLabel(QStringLiteral("monetization_on"), 20, QColor(brand::kGold), card));
  auto* earned = plainLabel(QString::number(info.earned) + QLatin1Char(' ') + L10n::t(QStringLiteral("invite_earned")), card);
  earned->setObjectName(QStringLiteral("invite_earned"));
  row->addWidget(earned);
  return card;
}

// Shows the way to the next tier above the list of all tiers. The row builder runs later than this
// method, so it captures copies of the tiers and the paid count; the reference to info may no
// longer be valid by then.
QWidget* ReferralsPage::ladderCard(const ReferralInfo& info) {
  QWidget* card = referralCardBox("invite_ladder_card", content_);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  // With no next tier the bar and its count are left out, and the list stands alone.
  if (const ReferralTier* next = nextReferralTier(info)) {
    auto* bar = new QProgressBar(card);
    bar->setObjectName(QStringLiteral("invite_next_bar"));
    // QProgressBar takes whole numbers, so the fraction is scaled to thousandths: 0.25 becomes
    // 250.
    bar->setRange(0, 1000);
    bar->setValue(int(referralProgress(info.paidCount, next->threshold) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    column->addWidget(bar);
    // Shows the paid count as it is, while the counters in tierRow() are clamped to their
    // threshold.
    auto* count = referralDim(QString::number(info.paidCount) + QLatin1Char('/') + QString::number(next->threshold), card);
    count->setObjectName(QStringLiteral("invite_next_count"));
    column->addWidget(count, 0, Qt::AlignRight);
  }
  // Built as the view comes near them: a reply may list any number of tiers.
  auto* tiers = new LazyRowList(
      int(info.tiers.size()),
      [this, all = info.tiers, paid = info.paidCount](int i, QWidget* block) { return tierRow(all.at(i), paid, block); },
      false, QMargins(), 8);
  tiers->setObjectName(QStringLiteral("invite_tiers"));
  column->addWidget(tiers);
  return card;
}

// Turns a tier's flags into one of four looks: earned, sold out, pending or locked. A locked tier
// with threshold 10 and 3 paid gets a lock, dim text and the counter 3/10.
QWidget* ReferralsPage::tierRow(const ReferralTier& tier, int paid, QWidget* parent) {
  const Theme& theme = currentTheme();
  const bool pending = tier.pending();
  // A sold-out tier that is neither earned nor pending is dimmed as well.
  const bool dimmed = !tier.earned && !pending;
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("invite_tier"));
  row->setAttribute(Qt::WA_StyledBackground);
  row->setStyleSheet(QStringLiteral("#invite_tier{border:%1px solid %2;border-radius:10px;}")
                         .arg(pending ? 2 : 1)
                         .arg(pending ? kBrand().name() : theme.outlineVariant.name()));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 8, 12, 8);
  // The order decides when several flags are set: earned hides sold out, and sold out hides
  // pending.
  const QString glyph = tier.earned ? QStringLiteral("check_circle")
                        : tier.soldOut ? QStringLiteral("block")
                        : pending      ? QStringLiteral("emoji_events")
                                       : QStringLiteral("lock");
  const QColor glyphColour = tier.earned ? kReferralGreen : pending ? QColor(brand::kGold) : theme.onSurfaceVariant;
  line->addWidget(materialIconLabel(glyph, 22, glyphColour, row));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* title = plainLabel(referralTierTitle(tier), row);
  title->setObjectName(QStringLiteral("invite_tier_title"));
  // Every other reward kind is worded and coloured as coins.
  const bool days = tier.rewardKind == QLatin1String("premium_days");
  QString rewardText = L10n::t(days ? QStringLiteral("invite_reward_premium_days") : QStringLiteral("invite_reward_coins"));
  if (rewardText.contains(QStringLiteral("{n}"))) rewardText.replace(rewardText.indexOf(QStringLiteral("{n}")), 3, QString::number(tier.reward));
  auto* reward = plainLabel(rewardText, row);
  reward->setObjectName(QStringLiteral("invite_tier_reward"));
  const QColor dim = theme.onSurfaceVariant;
  title->setStyleSheet(dimmed ? QStringLiteral("color:%1;").arg(dim.name()) : QStringLiteral("font-weight:bold;"));
  reward->setStyleSheet(QStringLiteral("color:%1;").arg(dimmed ? dim.name() : days ? kReferralAmber.name() : QColor(brand::kGold).name()));
  texts->addWidget(title);
  texts->addWidget(reward);
  line->addLayout(texts, 1);
  // An earned or sold-out tier gets a badge and a locked one a counter. A pending tier that is not
  // sold out gets neither.
  if (tier.earned || tier.soldOut) {
    auto* badge = plainLabel(L10n::t(tier.earned ? QStringLiteral("invite_tier_earned") : QStringLiteral("invite_tier_soldout")), row);
    badge->setObjectName(QStringLiteral("invite_tier_badge"));
    badge->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:8px;padding:2px 8px;font-size:11px;")
                             .arg(tier.earned ? kReferralGreen.name() : QStringLiteral("#6D6F78")));
    line->addWidget(badge);
  } else if (!pending) {
    // Caps the first number at the threshold, so 12 paid of 10 reads 10/10 and a negative count
    // reads 0. The inner max() keeps the upper bound from falling below 0, since std::clamp needs
    // its bounds in order.
    auto* counter = referralDim(QString::number(std::clamp(paid, 0, std::max(tier.threshold, 0))) + QLatin1Char('/') +
                                    QString::number(tier.threshold),
                                row);
    counter->setObjectName(QStringLiteral("invite_tier_counter"));
    line->addWidget(counter);
  }
  return row;
}

QWidget* ReferralsPage::claimCard() {
  QWidget* card = referralCardBox("invite_claim_card", content_);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->addWidget(referralDim(L10n::t(QStringLiteral("invite_enter_code")), card));
  auto* row = new QHBoxLayout();
  // setParent() hides a widget, so the field has to be shown again after the move.
  field_->setParent(card);
  field_->show();
  row->addWidget(field_, 1);
  apply_ = new QPushButton(L10n::t(QStringLiteral("invite_apply")), card);
  apply_->setObjectName(QStringLiteral("invite_apply"));
  setButtonVariant(apply_, ButtonVariant::filled);
  connect(apply_, &QPushButton::clicked, this, [this] { applyCode(); });
  row->addWidget(apply_);
  column->addLayout(row);
  // Puts the current lock on the new button; otherwise a redraw during a claim would offer an
  // enabled one.
  setBusy(busy_);
  return card;
}

// The button is optional because a claim can end while the page shows a spinner or an error; the
// field exists throughout.
void ReferralsPage::setBusy(bool busy) {
  busy_ = busy;
  field_->setEnabled(!busy);
  if (apply_) {
    apply_->setEnabled(!busy);
    apply_->setText(busy ? QStringLiteral("…") : L10n::t(QStringLiteral("invite_apply")));
  }
}

// Both the return key and the button end up here. The text is trimmed, and blank input is dropped
// without a message.
QCoro::Task<> ReferralsPage::applyCode() {
  const QString code = field_->text().trimmed();
  // Nothing suspends between this test and setBusy(true), so a second press finds busy_ set and
  // leaves.
  if (code.isEmpty() || busy_) co_return;
  // The page may be closed while the request runs. After the wait its members are reached only
  // through this pointer, once it has been checked.
  QPointer<ReferralsPage> self(this);
  // A copy of its own keeps the controller alive through the request even if the page goes first.
  std::shared_ptr<ReferralsController> controller = controller_;
  setBusy(true);
  QCoro::Task<PostJsonResult> request = controller->claim(code);
  const PostJsonResult reply = co_await request;
  if (!self) co_return;
  self->setBusy(false);
  const QString message = referralClaimMessage(reply.status, reply.json);
  // When the reply yields no message of its own, the status alone picks the error shown.
  if (message.isEmpty()) {
    showApiError(self, reply.status);
    co_return;
  }
  showSnack(self, message);
  // With any other status the typed code stays in the field, ready to be corrected.
  if (reply.status == 200) {
    self->field_->clear();
    controller->invalidate();
  }
}

}  // namespace tavrune
