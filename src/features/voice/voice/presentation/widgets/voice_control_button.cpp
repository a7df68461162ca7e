#include "features/voice/voice/presentation/widgets/voice_control_button.h"

#include "shared/a11y/accessible_control.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QPainter>

namespace tavrune {

VoiceControlButton::VoiceControlButton(const QString& objectName, const QString& label, Tone tone, QWidget* parent,
                                       Press press)
    : QAbstractButton(parent), tone_(tone) {
  setObjectName(objectName);
  setFixedSize(kSize, kSize);
  setCursor(Qt::PointingHandCursor);
  setPlainToolTip(this, label);
  setAccessibleName(label);
  setCheckable(tone == Tone::Normal && press == Press::Toggle);
  // A button for assistive technology, checkable or not, never a check box.
  setAccessibleRole(this, QAccessible::Button);
}

void VoiceControlButton::setLook(const QString& icon, bool active, std::optional<bool> on) {
  icon_ = icon;
  active_ = active;
  on_ = on.value_or(active);
  // Checked only for assistive technology; clicks never flip it on their own.
  const bool blocked = blockSignals(true);
  setChecked(on.value_or(active) && isCheckable());
  blockSignals(blocked);
  update();
}

void VoiceControlButton::setRedWhileOff(bool red) {
  redWhileOff_ = red;
  update();
}

void VoiceControlButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = drawnRed() ? QColor(0xDA, 0x37, 0x3C) : active_ ? QColor(0x23, 0xA5, 0x5A) : QColor(0x4E, 0x50, 0x58);
  if (isDown()) fill = fill.darker(120);
  else if (underMouse()) fill = fill.lighter(112);
  const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawEllipse(circle.translated(0, 1.5));
  p.setBrush(fill);
  p.drawEllipse(circle);
  const QPixmap glyph = materialPixmap(icon_, 22, Qt::white, devicePixelRatioF());
  const QSizeF g = QSizeF(glyph.size()) / glyph.devicePixelRatio();
  p.drawPixmap(QPointF((width() - g.width()) / 2, (height() - g.height()) / 2), glyph);
}

}  // namespace tavrune
