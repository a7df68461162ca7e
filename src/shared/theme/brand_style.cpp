/*
 * Draws check boxes and radio buttons in the theme's colours and leaves other primitives to
 * Fusion. polish() also tags certain dialog-box buttons with a "variant" property, chosen by their
 * role, for the style sheet to match. The indicators read currentTheme() on each paint and keep no
 * colours of their own.
 */
#include "shared/theme/brand_style.h"

#include "shared/theme/theme.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace tavrune {

BrandStyle::BrandStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void BrandStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  auto* button = qobject_cast<QPushButton*>(widget);
  auto* box = button ? qobject_cast<QDialogButtonBox*>(button->parentWidget()) : nullptr;
  // A variant set beforehand wins, and buttons whose direct parent is no QDialogButtonBox are left
  // alone.
  if (!box || button->property("variant").isValid()) return;
  switch (box->buttonRole(button)) {
    // Cancel and Close buttons have this role.
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::HelpRole:
    case QDialogButtonBox::ResetRole:
    case QDialogButtonBox::NoRole:
      // Read by the style sheet's selectors, which match after this polish.
      button->setProperty("variant", QStringLiteral("text"));
      break;
    default:
      break;
  }
}

void BrandStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const Theme& theme = currentTheme();
  // A partly checked box counts as on: it is filled, but gets a dash in place of the tick.
  const bool on = option->state & (State_On | State_NoChange);
  const bool enabled = option->state & State_Enabled;
  QColor accent = theme.brand;
  QColor ring = theme.onSurfaceVariant;
  if (!enabled) {
    accent.setAlphaF(0.38);
    ring.setAlphaF(0.38);
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // For an 18 x 18 indicator the box is 16 x 16. The ring's path is inset by 1 more, to 14 x 14,
  // so its 2-wide pen ends on the box's edge and the empty and filled forms have the same outer
  // size.
  const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
  if (element == PE_IndicatorRadioButton) {
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(on ? accent : ring, 2));
    painter->drawEllipse(box.adjusted(1, 1, -1, -1));
    if (on) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(accent);
      // The factors give radii: 0.24 of 16 makes a dot about 7.7 across.
      painter->drawEllipse(box.center(), box.width() * 0.24, box.height() * 0.24);
    }
  } else if (on) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(accent);
    painter->drawRoundedRect(box, 3, 3);
    QPen tick(theme.onBrand, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(tick);
    if (option->state & State_NoChange) {
      painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                        QPointF(box.right() - box.width() * 0.25, box.center().y()));
    } else {
      QPainterPath mark;
      mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
      mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
      mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
      painter->drawPath(mark);
    }
  } else {
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ring, 2));
    painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
  }
  painter->restore();
}

}  // namespace tavrune
