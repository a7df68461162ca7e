/*
 * Paints a checkable-looking sidebar button whose highlight is driven by one number, fade_, from 0
 * to 1. setSelected changes the state at once and starts a timer; each tick recomputes fade_ from
 * the clock and asks for a repaint. The icon, the text colour and the weight follow selected_
 * directly, so only the background is animated. setWide switches both the size hint and the
 * painted layout.
 */
#include "shared/widgets/settings_cat_tile.h"

#include "core/time/clock.h"
#include "shared/a11y/accessible_control.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/color_alpha.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/symbol_icon.h"

#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kFadeMs = 200;
const QColor kSelectedBg(0x3C, 0x3F, 0x45);

}  // namespace

SettingsCatTile::SettingsCatTile(QIcon icon, QString label, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)) {
  setObjectName(QStringLiteral("settingsCatTile"));
  setText(label);
  // Read as it is shown: an "&" in a category's name is no mnemonic.
  setAccessibleName(label);
  setAccessibleRole(this, QAccessible::Button);
  setAccessibleSelected(this, false);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsCatTile::setSelected(bool selected) {
  // Lets the sidebar call this on every tile after each change without restarting fades.
  if (selected_ == selected) return;
  selected_ = selected;
  setAccessibleSelected(this, selected);
  const int duration = animDuration(kFadeMs);
  // Nobody would see a fade here, so the background goes straight to its final value.
  if (duration == 0 || !isVisible()) {
    fade_ = selected ? 1 : 0;
    update();
    return;
  }
  // Starting from the present value keeps a fade reversed midway from jumping.
  fadeFrom_ = fade_;
  fadeStartMs_ = Clock::instance().nowMs();
  if (!timer_) {
    timer_ = Clock::instance().createTimer(this);
    connect(timer_, &Timer::timeout, this, &SettingsCatTile::tick);
  }
  timer_->start(16);
}

void SettingsCatTile::tick() {
  // Progress comes from elapsed time, so late ticks do not stretch the fade. Deselected at fade_
  // 0.6, the tile stands at 0.3 after 100 ms and at 0 after 200 ms.
  const qreal t = std::clamp(qreal(Clock::instance().nowMs() - fadeStartMs_) / kFadeMs, 0.0, 1.0);
  const qreal target = selected_ ? 1 : 0;
  fade_ = fadeFrom_ + (target - fadeFrom_) * t;
  if (t >= 1) timer_->stop();
  update();
}

void SettingsCatTile::setWide(bool wide) {
  wide_ = wide;
  // The narrow form draws no label, so the tooltip carries it.
  setPlainToolTip(this, wide ? QString() : text());
  updateGeometry();
  update();
}

QSize SettingsCatTile::sizeHint() const {
  QFont f = font();
  f.setPixelSize(14);
  const int line = std::max(QFontMetrics(f).height(), wide_ ? 18 : 20);
  // The 24 is the 12 px above and below that paintEvent insets. A font 17 px high gives 42 when
  // wide (18 + 24) and 44 when narrow (20 + 24).
  return {wide_ ? 200 : 60, line + 24};
}

void SettingsCatTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor bg = kSelectedBg;
  bg.setAlphaF(fade_);
  painter.fillRect(rect(), bg);

  const QColor iconColour = selected_ ? QColor(Qt::white) : whiteAlpha(0.60);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (!wide_) {
    const QPixmap pm = tintedIcon(icon_, 20, iconColour, devicePixelRatioF());
    painter.drawPixmap(QRect((width() - 20) / 2, (height() - 20) / 2, 20, 20), pm);
    return;
  }
  const QRect inner = rect().adjusted(14, 12, -14, -12);
  // QRect::right() is the last pixel inside, hence 17 for an 18 px icon: in a tile 200 px wide,
  // inner spans 14 to 185 and the mirrored icon 168 to 185.
  const QRect iconRect(rtl ? inner.right() - 17 : inner.left(), (height() - 18) / 2, 18, 18);
  painter.drawPixmap(iconRect, tintedIcon(icon_, 18, iconColour, devicePixelRatioF()));
  QFont f = font();
  f.setPixelSize(14);
  f.setWeight(selected_ ? QFont::Bold : QFont::Normal);
  painter.setFont(f);
  painter.setPen(selected_ ? QColor(Qt::white) : whiteAlpha(0.70));
  const QRect textRect = rtl ? inner.adjusted(0, 0, -(18 + 12), 0) : inner.adjusted(18 + 12, 0, 0, 0);
  const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
  // The side is already chosen from `rtl`; AlignAbsolute stops Qt from mirroring it a second time.
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

}  // namespace tavrune
