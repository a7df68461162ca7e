#include "features/games/party/presentation/party_bar.h"

#include "core/app_kernel/l10n.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tavrune {

PartyBar::PartyBar(std::shared_ptr<PartyController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("party_bar"));
  setAccessibleName(L10n::t(QStringLiteral("party_open")));
  setCursor(Qt::PointingHandCursor);
  makeActivatable(this, [this] { Q_EMIT openRequested(); });
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_StyledBackground);
  const Theme& theme = currentTheme();
  setStyleSheet(QStringLiteral("#party_bar{background:%1;border-top:1px solid %2;}")
                    .arg((theme.dark ? QColor(0xFF232428) : QColor(0xFFE3E5E8)).name(), theme.outlineVariant.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(10);
  row->addWidget(materialIconLabel(QStringLiteral("groups"), 22, kBrand(), this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("party_bar_title"));
  title_->setTextFormat(Qt::PlainText);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  leader_ = new QLabel(this);
  leader_->setObjectName(QStringLiteral("party_bar_leader"));
  leader_->setTextFormat(Qt::PlainText);
  leader_->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(theme.onSurfaceVariant.name()));
  leader_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(title_);
  texts->addWidget(leader_);
  row->addLayout(texts, 1);
  row->addWidget(materialIconLabel(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                        : QStringLiteral("chevron_right"),
                                   20, theme.onSurfaceVariant, this));
  connect(controller_.get(), &PartyController::changed, this, &PartyBar::refresh);
  refresh();
}

void PartyBar::refresh() {
  const std::optional<PartyView>& party = controller_->party();
  const bool shown = party && !party->members.isEmpty();
  setVisible(shown);
  if (!shown) return;
  title_->setText(L10n::t(QStringLiteral("pty_title")) + QStringLiteral(" · ") + QString::number(party->members.size()));
  leaderLine_ = L10n::t(QStringLiteral("pty_leader")) + QStringLiteral(": ") + party->leaderName;
  setPlainToolTip(leader_, leaderLine_);
  elideLeader();
}

void PartyBar::elideLeader() {
  leader_->setText(leader_->fontMetrics().elidedText(leaderLine_, Qt::ElideRight, qMax(24, leader_->width())));
}

void PartyBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  elideLeader();
}

void PartyBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Q_EMIT openRequested();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PartyBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    Q_EMIT openRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tavrune
