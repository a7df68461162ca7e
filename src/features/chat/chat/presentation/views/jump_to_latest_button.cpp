#include "features/chat/chat/presentation/views/jump_to_latest_button.h"

#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/views/jump_to_bottom_fab.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace tavrune {

JumpToLatestButton::JumpToLatestButton(QScrollBar* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("jumpToLatest"));
  setFixedSize(48, 48);
  setCursor(Qt::PointingHandCursor);
  makeActivatable(this, [this] { animateToEnd(controller_, 260); });
  setCount(0);
  hide();
}

QString JumpToLatestButton::badgeText(int count) {
  if (count <= 0) return {};
  return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

void JumpToLatestButton::setCount(int count) {
  count_ = count;
  QString label = L10n::t(QStringLiteral("jump_to_latest"));
  if (count >= 1) label += QStringLiteral(" · ") + QString::number(count);
  setAccessibleName(label);
  setPlainToolTip(this, label);
  update();
}

void JumpToLatestButton::setAtBottom(bool atBottom) {
  setVisible(!atBottom);
}

void JumpToLatestButton::paintEvent(QPaintEvent*) {
  // It stands over the scrolling rows and repaints at every wheel notch: its
  // face is drawn once per count, size, scale and theme, then copied.
  const qreal dpr = devicePixelRatioF();
  const Theme& theme = currentTheme();
  const FaceKey key{count_, dpr, size(), theme.surface.rgba(), theme.outlineVariant.rgba(), theme.onSurface.rgba(),
                    kBrand().rgba(), font()};
  if (!(key == faceKey_)) {
    faceKey_ = key;
    face_ = QPixmap((QSizeF(size()) * dpr).toSize());
    face_.setDevicePixelRatio(dpr);
    face_.fill(Qt::transparent);
    paintFace(face_, badgeText(count_));
  }
  QPainter(this).drawPixmap(0, 0, face_);
}

void JumpToLatestButton::paintFace(QPaintDevice& device, const QString& badge) const {
  QPainter p(&device);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(4, 8, 36, 36);
  // Ringed: the rows under it are painted in the same surface colour.
  p.setPen(QPen(currentTheme().outlineVariant, 1));
  p.setBrush(currentTheme().surface);
  p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(Qt::NoPen);
  p.drawPixmap(circle.adjusted(8, 8, -8, -8).toRect(),
               materialPixmap(QStringLiteral("keyboard_double_arrow_down"), 20, currentTheme().onSurface));
  if (badge.isEmpty()) return;
  QFont f = font();
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  const qreal w = std::max<qreal>(18, QFontMetricsF(f).horizontalAdvance(badge) + 8);
  const QRectF pill(width() - w, 0, w, 16);
  p.setBrush(kBrand());
  p.drawRoundedRect(pill, 8, 8);
  p.setPen(Qt::white);
  // A count reads left to right in every language ("99+", never "+99").
  p.setLayoutDirection(Qt::LeftToRight);
  p.drawText(pill, Qt::AlignCenter, badge);
}

void JumpToLatestButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) animateToEnd(controller_, 260);
}

}  // namespace tavrune
