/*
 * Paints a translucent pill with two flat icon buttons and turns their clicks into signals. The
 * pill stores neither flag: a click only emits, and the icons change when the owner answers with
 * setStates, which restyles both buttons together. The constructor makes that call once with both
 * off, so icons, labels and size exist before the first show.
 */
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_screen_tools.h"

#include "core/app_kernel/l10n.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tavrune {

namespace {

constexpr int kTapRadius = 22;
constexpr int kIcon = 20;

QToolButton* toolButton(const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  // Twice the tap radius gives a 44 by 44 square, which the border radius of 22 below rounds to a
  // full circle on hover and focus.
  b->setFixedSize(2 * kTapRadius, 2 * kTapRadius);
  b->setIconSize(QSize(kIcon, kIcon));
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  // Reached with the Tab key; a click leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::TabFocus);
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:%1px;background:transparent;}"
                                  "QToolButton:hover,QToolButton:focus{background:rgba(255,255,255,30);}")
                       .arg(kTapRadius));
  return b;
}

void look(QToolButton* b, const QString& icon, bool on, const QString& label) {
  b->setIcon(materialIcon(icon, on ? kBrand() : QColor(255, 255, 255, 150), kIcon));
  setPlainToolTip(b, label);
  b->setAccessibleName(label);
  setAccessibleToggle(b, on);
}

}  // namespace

MeetingScreenTools::MeetingScreenTools(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("meeting_screen_tools"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(0);
  pen_ = toolButton(QStringLiteral("meeting_screen_draw"), this);
  target_ = toolButton(QStringLiteral("meeting_screen_point"), this);
  row->addWidget(pen_);
  row->addWidget(target_);
  connect(pen_, &QToolButton::clicked, this, &MeetingScreenTools::drawingToggled);
  connect(target_, &QToolButton::clicked, this, &MeetingScreenTools::pointingToggled);
  setStates(false, false);
}

void MeetingScreenTools::setStates(bool drawing, bool pointing) {
  look(pen_, QStringLiteral("edit"), drawing, L10n::t(QLatin1String(drawing ? "ann_stop" : "ann_draw")));
  look(target_, QStringLiteral("ads_click"), pointing, L10n::t(QStringLiteral("desktop_pointer")));
  // The owner places the pill by its width and height, so the size is settled here: two 44 pixel
  // buttons and the margins ask for 96 by 48.
  adjustSize();
}

void MeetingScreenTools::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  p.drawRoundedRect(QRectF(rect()), 20, 20);
}

}  // namespace tavrune
