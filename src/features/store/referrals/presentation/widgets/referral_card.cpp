/*
 * Draws one box from the controller's state and replaces it whole on every change. While loading,
 * after an error or with an empty code, the widget hides itself and shows no spinner or message.
 * The outer widget, its layout and its signal connection stay for good; only the box inside comes
 * and goes.
 */
#include "features/store/referrals/presentation/widgets/referral_card.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/store/referrals/domain/entities/referral_info.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

ReferralCard::ReferralCard(std::shared_ptr<ReferralsController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("referral_card"));
  auto* holder = new QVBoxLayout(this);
  holder->setContentsMargins(0, 0, 0, 0);
  // Connected before the load is asked for, so an early change is not missed. The render() below
  // sets the first visibility even when no signal comes.
  connect(controller_.get(), &ReferralsController::changed, this, &ReferralCard::render);
  controller_->ensureLoaded();
  render();
}

void ReferralCard::render() {
  // The old box is hidden at once and deleted later by the event loop. The pointer is cleared
  // because the return below may leave no new box, and the next call would otherwise touch a
  // deleted one.
  if (content_) {
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
  const ReferralsController::State& state = controller_->state();
  // hasData() is tested first, so value() is read only when there is one. Parent layouts skip a
  // hidden widget, so the card leaves no gap.
  if (!state.hasData() || state.value().code.isEmpty()) {
    setVisible(false);
    return;
  }
  const ReferralInfo& info = state.value();
  const Theme& theme = currentTheme();
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("referral_card_box"));
  content_->setAttribute(Qt::WA_StyledBackground);
  content_->setStyleSheet(QStringLiteral("#referral_card_box{background:%1;border-radius:12px;}").arg(theme.surface.name()));
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* title = new QHBoxLayout();
  title->addWidget(materialIconLabel(QStringLiteral("person_add"), 20, kBrand(), content_));
  auto* heading = plainLabel(L10n::t(QStringLiteral("referral_title")), content_);
  heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
  title->addWidget(heading, 1);
  column->addLayout(title);
  QString desc = L10n::t(QStringLiteral("referral_desc"));
  // The numbers 8 and 9 are the lengths of {reward} and {welcome}. Only the first occurrence of
  // each is replaced, and a translation may leave either out.
  if (desc.contains(QStringLiteral("{reward}"))) desc.replace(desc.indexOf(QStringLiteral("{reward}")), 8, QString::number(info.reward));
  if (desc.contains(QStringLiteral("{welcome}"))) desc.replace(desc.indexOf(QStringLiteral("{welcome}")), 9, QString::number(info.welcome));
  auto* text = plainLabel(desc, content_);
  text->setObjectName(QStringLiteral("referral_desc"));
  text->setWordWrap(true);
  column->addWidget(text);
  const QString link = referralLink(ServerConfig::webBase(), info.code);
  auto* linkRow = new QHBoxLayout();
  auto* linkLabel = new ElidedLabel(link, content_);
  linkLabel->setObjectName(QStringLiteral("referral_link"));
  linkRow->addWidget(linkLabel, 1);
  auto* copy = new QPushButton(materialIcon(QStringLiteral("content_copy"), {}, 16), L10n::t(QStringLiteral("referral_copy")), content_);
  copy->setObjectName(QStringLiteral("referral_copy"));
  setButtonVariant(copy, ButtonVariant::filled);
  QPointer<ReferralCard> self(this);
  // The link is captured by value, so a click copies the full string whatever the label has room
  // to show. The connection ends with the button at the next redraw.
  connect(copy, &QPushButton::clicked, this, [self, link] {
    QApplication::clipboard()->setText(link);
    if (self) showSnack(self, L10n::t(QStringLiteral("referral_copied")), std::nullopt, 2000);
  });
  linkRow->addWidget(copy);
  column->addLayout(linkRow);
  auto* foot = new QHBoxLayout();
  foot->addWidget(materialIconLabel(QStringLiteral("groups"), 16, theme.onSurfaceVariant, content_));
  auto* referred = plainLabel(QString::number(info.referred), content_);
  referred->setObjectName(QStringLiteral("referral_referred"));
  foot->addWidget(referred);
  foot->addSpacing(12);
  foot->addWidget(materialIconLabel(QStringLiteral("monetization_on"), 16, QColor(brand::kGold), content_));
  auto* earned = plainLabel(QString::number(info.earned), content_);
  earned->setObjectName(QStringLiteral("referral_earned"));
  foot->addWidget(earned);
  foot->addStretch(1);
  column->addLayout(foot);
  layout()->addWidget(content_);
  // Undoes the hiding done by an earlier call without data.
  setVisible(true);
}

}  // namespace tavrune
