/*
 * Builds small widgets for panes, handing each new one to its Qt parent, and times presses. The
 * functions read currentTheme() while they build, so the colours taken there stay as they were at
 * that moment. pushedPageBar tags its arrow with markPageBack, which lets pageBackOf find it among
 * a page's buttons. CountBadge and ShellAvatar paint themselves from stored values. PressHold
 * needs pressed() at the start of a press and releasedLong() at its end.
 */
#include "shared/widgets/pane_parts.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "shared/a11y/accessible_control.h"
#include "shared/status/status_icons.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/plain_tooltip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

QColor avatarFallbackColour() { return QColor(0xFF5865F2); }

QString badgeText(int count) {
  if (count <= 0) return {};
  if (count >= 10) return QStringLiteral("9+");
  return QString::number(count);
}

QToolButton* shellIconButton(const QString& glyph, const QString& tooltip, QWidget* parent, int iconSize,
                             const QColor& colour) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  // The default argument is an invalid QColor, which is what selects the theme's tint here.
  button->setIcon(materialIcon(glyph, colour.isValid() ? colour : currentTheme().onSurfaceVariant, iconSize));
  button->setIconSize(QSize(iconSize, iconSize));
  setPlainToolTip(button, tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // QLabel guesses the format by default, so a name containing tags would otherwise be rendered as
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QWidget* pushedPageBar(const QString& title, QWidget* parent, const std::function<void()>& onBack) {
  const Theme& theme = currentTheme();
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("page_app_bar"));
  // Without auto-fill a plain child widget paints no background, and the Window colour set below
  // would not show.
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, theme.appBarBackground);
  pal.setColor(QPalette::WindowText, theme.appBarForeground);
  bar->setPalette(pal);
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("page_back"));
  markPageBack(back);
  back->setAccessibleName(L10n::t(QStringLiteral("back")));
  back->setAutoRaise(true);
  back->setIcon(QIcon(backArrowPixmap(22, theme.appBarForeground, QApplication::layoutDirection())));
  back->setIconSize(QSize(22, 22));
  back->setFixedSize(40, 40);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;border-radius:20px;}"
                                     "QToolButton:hover{background:rgba(128,128,128,0.25);}"));
  // The lambda keeps its own copy of `onBack`, and the connection ends with the bar. An empty
  // function is allowed: the arrow then does nothing by itself.
  QObject::connect(back, &QToolButton::clicked, bar, [onBack] {
    if (onBack) onBack();
  });
  row->addWidget(back);
  auto* label = plainLabel(title, bar);
  label->setObjectName(QStringLiteral("page_title"));
  label->setFont(theme.text.titleLarge);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(theme.appBarForeground.name()));
  // A title is often a name (a call's peer, a channel): it still sits beside the back arrow.
  alignWithLayout(label);
  // The stretch gives the title all the width the arrow leaves.
  row->addWidget(label, 1);
  return bar;
}

QScrollArea* paneListScroll(const QString& objectName, QWidget* list, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(objectName);
  scroll->setFrameShape(QFrame::NoFrame);
  // The list is resized to the viewport's width. With the horizontal bar off, a list whose minimum
  // width is larger is cut at the side and shows no scroll bar.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area takes ownership of `list` and deletes it with itself.
  scroll->setWidget(list);
  return scroll;
}

// The text is fixed here, so a new count needs a new badge. A count of 12 gives "9+" when capped
// and "12" when not; zero or less gives an empty text, which hides the badge below.
CountBadge::CountBadge(QWidget* parent, int count, bool capped)
    : QWidget(parent), text_(capped ? badgeText(count) : (count > 0 ? QString::number(count) : QString())) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("count_badge"));
  QFont f = font();
  f.setPixelSize(10);
  f.setBold(true);
  setFont(f);
  // Leaves 4 px on either side of the text but never goes narrower than the height, so one digit
  // sits in a circle: a 6 px text gives 16, a 14 px text gives 22.
  const int w = std::max(16, QFontMetrics(f).horizontalAdvance(text_) + 8);
  setFixedSize(w, 16);
  setVisible(!text_.isEmpty());
}

void CountBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFFED4245));
  p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
  p.setPen(Qt::white);
  // A count reads left to right in every language ("9+", never "+9").
  p.setLayoutDirection(Qt::LeftToRight);
  p.drawText(rect(), Qt::AlignCenter, text_);
}

ShellAvatar::ShellAvatar(int diameter, const QString& imagePath, const QString& initial, const QColor& fill,
                         QWidget* parent)
    : QWidget(parent), initial_(initial), fill_(fill) {
  Q_UNUSED(imagePath);
  setFixedSize(diameter, diameter);
  setClickable(false);
}

void ShellAvatar::setClickable(bool clickable) {
  // While this attribute is set, mouse events pass by the avatar to the widget beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
  if (clickable) {
    makeActivatable(this, [this] { Q_EMIT clicked(); });
  } else if (focusPolicy() != Qt::NoFocus) {
    makeActivatable(this, {});
    setFocusPolicy(Qt::NoFocus);
  }
}

void ShellAvatar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Q_EMIT clicked();
}

void ShellAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Applies to everything drawn below, the dot included.
  p.setOpacity(opacity_);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawEllipse(rect());
  p.setPen(Qt::white);
  QFont f = font();
  // Two fifths of the height, at least 9 px: a 40 px avatar gets 16, a 20 px one would get 8 and
  // is raised to 9.
  f.setPixelSize(std::max(9, height() * 2 / 5));
  f.setBold(true);
  p.setFont(f);
  p.drawText(rect(), Qt::AlignCenter, initial_);
  if (dotSize_ > 0) {
    // Always the lower right corner, whatever the layout direction: a 12 px dot on a 40 px avatar
    // starts at (28, 28). The outline in the page's colour sets it apart from the fill.
    const QRectF dot(width() - dotSize_, height() - dotSize_, dotSize_, dotSize_);
    p.setBrush(dot_);
    p.setPen(QPen(currentTheme().pageBackground, 2));
    p.drawEllipse(dot);
  }
}

void PressHold::pressed() { pressedAt_ = Clock::instance().nowMs(); }

bool PressHold::releasedLong() {
  // A negative time means no press is pending, so a release without one is not long. Pressed at
  // 1000 ms, a release at 1499 is a tap and one at 1500 is long.
  const bool held = pressedAt_ >= 0 && Clock::instance().nowMs() - pressedAt_ >= kShellLongPressMs;
  // Cleared whatever the result, so one press cannot count for two releases.
  pressedAt_ = -1;
  return held;
}

}  // namespace tavrune
