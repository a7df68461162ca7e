#include "features/chat/chat/presentation/views/jump_to_bottom_fab.h"

#include "core/app_kernel/l10n.h"
#include "shared/drawing/drawn_once.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyleOptionToolButton>

namespace tavrune {

void animateToEnd(QScrollBar* bar, int durationMs) {
  if (!bar) return;
  auto* anim = new QPropertyAnimation(bar, "value", bar);
  anim->setDuration(durationMs);
  anim->setEasingCurve(QEasingCurve::OutCubic);
  anim->setEndValue(bar->maximum());
  anim->start(QAbstractAnimation::DeleteWhenStopped);
}

JumpToBottomFab::JumpToBottomFab(QScrollBar* controller, QWidget* parent)
    : QToolButton(parent), controller_(controller) {
  setObjectName(QStringLiteral("jumpToBottomFab"));
  setIcon(materialIcon(QStringLiteral("arrow_downward"), Qt::white, 20));
  setAccessibleName(L10n::t(QStringLiteral("jump_to_message")));
  setFixedSize(36, 36);
  setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 18px; border: none; }").arg(kBrand().name()));
  setCursor(Qt::PointingHandCursor);
  hide();
  if (controller_) {
    connect(controller_, &QScrollBar::valueChanged, this, &JumpToBottomFab::refresh);
    connect(controller_, &QScrollBar::rangeChanged, this, &JumpToBottomFab::refresh);
  }
  connect(this, &QToolButton::clicked, this, [this] { animateToEnd(controller_, 250); });
}

void JumpToBottomFab::paintEvent(QPaintEvent*) {
  // It stands over the scrolling rows and repaints at every wheel notch: its
  // look, as the style draws it for each state (pressed, hovered, focused),
  // is drawn once and then copied.
  static DrawnOnce looks(16);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const qreal ratio = devicePixelRatioF();
  const QString what = QStringLiteral("fab|") + styleSheet() + QLatin1Char('|') + QString::number(option.state.toInt()) +
                       QLatin1Char('|') + QString::number(icon().cacheKey()) + QLatin1Char('|') +
                       QString::number(option.iconSize.width());
  const QPixmap look = looks.picture(what, size() * ratio, ratio, [&](QPainter& p) {
    // As a painter on the widget starts.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.setLayoutDirection(layoutDirection());
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p, this);
  });
  QPainter(this).drawPixmap(0, 0, look);
}

void JumpToBottomFab::refresh() {
  if (!controller_) return;
  const bool show = controller_->value() < controller_->maximum() - kShowBelowEndPx;
  if (show != isVisible()) setVisible(show);
}

}  // namespace tavrune
