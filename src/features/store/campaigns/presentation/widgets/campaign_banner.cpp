/*
 * Shows one campaign at a time and rebuilds its row whenever the controller signals a change or
 * the user dismisses one. render() combines the controller's state with the dismissed ids, picks a
 * campaign and builds the row. The close button calls dismiss(), which adds the id and renders
 * again, so the next campaign takes the place at once. The ids are read from Prefs in the
 * constructor and written back after each dismissal.
 */
#include "features/store/campaigns/presentation/widgets/campaign_banner.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/format_helpers/text_helpers.h"
#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"
#include "shared/theme/brand.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Gives the opaque colour seen when `top` lies over `under` at `alpha`, channel by channel: at
// 0.10, a red of 255 over 55 gives 25.5 + 49.5 = 75.
QColor campaignBlend(const QColor& top, qreal alpha, const QColor& under) {
  return QColor::fromRgbF(top.redF() * alpha + under.redF() * (1 - alpha), top.greenF() * alpha + under.greenF() * (1 - alpha),
                          top.blueF() * alpha + under.blueF() * (1 - alpha));
}

}  // namespace

CampaignBanner::CampaignBanner(std::shared_ptr<CampaignsController> controller, std::function<void(const QString&)> go,
                               QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), go_(std::move(go)) {
  setObjectName(QStringLiteral("campaign_banner"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  dismissed_ = parseDismissedCampaigns(Prefs::getString(QStringLiteral("dismissedCampaigns")).value_or(QString()));
  // Connected before ensureLoaded(), so a change signalled during that call is not missed. The
  // render() that follows covers a list that was loaded before this banner existed.
  connect(controller_.get(), &CampaignsController::changed, this, &CampaignBanner::render);
  controller_->ensureLoaded();
  render();
}

void CampaignBanner::render() {
  if (content_) {
    content_->hide();
    // Deleted later, not at once: a click on the close button leads here while that button is
    // still emitting its signal. Hiding takes the old row off the screen until the event loop
    // deletes it.
    content_->deleteLater();
    content_ = nullptr;
  }
  const CampaignsController::State& state = controller_->state();
  // A state without data shows nothing, just like a list whose campaigns are all dismissed.
  const std::optional<Campaign> picked = state.hasData() ? pickCampaign(state.value(), dismissed_) : std::nullopt;
  if (!picked) {
    // The margins alone would give the empty banner 12 pixels of height, so they go to zero here
    // and come back below once there is a row.
    layout()->setContentsMargins(0, 0, 0, 0);
    return;
  }
  layout()->setContentsMargins(8, 6, 8, 6);
  const Campaign c = *picked;
  // A campaign without a colour takes the brand colour. An alpha in the parsed value has no effect
  // below: name() writes #RRGGBB, and the blend and the badge use only red, green and blue.
  const QColor colour = c.color.trimmed().isEmpty() ? kBrand() : QColor::fromRgba(hexColor(c.color));
  const std::optional<QString> route = campaignRoute(c);
  // The callbacks hold this guarded pointer, so one that runs after the banner is gone does
  // nothing.
  QPointer<CampaignBanner> self(this);
  auto* box = new TapRow(this);
  box->setObjectName(QStringLiteral("campaign_box"));
  if (route) {
    box->setOnTap([self, to = *route] {
      if (self && self->go_) self->go_(to);
    });
  }
  box->setAttribute(Qt::WA_StyledBackground);
  // The id selector keeps the background to the box; a rule without it would also apply to the
  // labels and the button inside.
  box->setStyleSheet(QStringLiteral("#campaign_box{background:%1;border-radius:8px;}")
                         .arg(campaignBlend(colour, 0.10, QColor(brand::kDarkAppBar)).name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 4, 0);
  row->setSpacing(10);
  auto* stripe = new QWidget(box);
  stripe->setFixedWidth(4);
  stripe->setAttribute(Qt::WA_StyledBackground);
  stripe->setStyleSheet(QStringLiteral("background:%1;border-top-left-radius:8px;border-bottom-left-radius:8px;").arg(colour.name()));
  row->addWidget(stripe);
  auto* texts = new QVBoxLayout();
  texts->setContentsMargins(0, 6, 0, 6);
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout();
  // One line, cut at the reading side: a long title must not push the
  // chevron and the close button out of the banner.
  auto* title = new ElidedLabel(c.title, box);
  title->setObjectName(QStringLiteral("campaign_title"));
  title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
  titleRow->addWidget(title);
  if (!c.badge.isEmpty()) {
    auto* badge = plainLabel(c.badge, box);
    badge->setObjectName(QStringLiteral("campaign_badge"));
    // The alpha counts from 0 to 255, so 77 lays the campaign's colour on at about 30 %.
    badge->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,77);color:white;font-weight:bold;font-size:10px;"
                                        "letter-spacing:1px;border-radius:6px;padding:1px 6px;")
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue()));
    titleRow->addWidget(badge);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  if (!c.body.isEmpty()) {
    // At most two lines, cut at the end, and at the reading side of the
    // page whatever the direction of the service's text.
    auto* body = new ElidedLabel(c.body, box, 2);
    body->setObjectName(QStringLiteral("campaign_body"));
    body->setStyleSheet(QStringLiteral("color:#B5BAC1;font-size:12px;"));
    texts->addWidget(body);
  }
  // Stretch 1 gives the texts the spare width, which holds the chevron and the close button at the
  // far edge.
  row->addLayout(texts, 1);
  if (route) {
    // The layout mirrors the order of widgets for right-to-left languages but does not flip
    // pictures, so the matching icon is chosen here.
    auto* chevron = materialIconLabel(isRightToLeft() ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20, QColor(0xFFB5BAC1), box);
    chevron->setObjectName(QStringLiteral("campaign_chevron"));
    row->addWidget(chevron);
  }
  auto* close = new QToolButton(box);
  close->setObjectName(QStringLiteral("campaign_dismiss"));
  close->setIcon(materialIcon(QStringLiteral("close"), QColor(0xFFB5BAC1), 16));
  close->setToolTip(L10n::t(QStringLiteral("campaign_dismiss")));
  close->setAccessibleName(L10n::t(QStringLiteral("campaign_dismiss")));
  close->setAutoRaise(true);
  const qint64 id = c.id;
  connect(close, &QToolButton::clicked, this, [self, id] {
    if (self) self->dismiss(id);
  });
  row->addWidget(close);
  content_ = box;
  layout()->addWidget(box);
}

void CampaignBanner::dismiss(qint64 id) {
  if (!dismissed_.contains(id)) dismissed_.append(id);
  // Renders from the ids in memory, so the banner does not wait for the write. The whole list is
  // stored, not just the new id: dismissing 7 after 3 writes "3,7", which the next banner reads in
  // its constructor.
  render();
  Prefs::setString(QStringLiteral("dismissedCampaigns"), storedDismissedCampaigns(dismissed_));
}

}  // namespace tavrune
