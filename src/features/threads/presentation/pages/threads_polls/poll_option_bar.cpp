/*
 * Draws one poll option and turns a left click on it into a signal. Painting and hit testing share
 * one label rectangle, so the area that asks for voters is the area where the label is drawn.
 * Geometry is worked out left to right and mirrored for right-to-left layouts. The bar changes
 * nothing itself: its owner handles the signals and replaces the bar when the poll changes.
 */
#include "features/threads/presentation/pages/threads_polls/poll_option_bar.h"

#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace tavrune {

namespace {

constexpr int kPollBarHeight = 34;
constexpr int kPollBarPadding = 10;
constexpr int kPollPeopleIcon = 14;

}  // namespace

PollOptionBar::PollOptionBar(PollOptionView option, bool anonymous, QWidget* parent)
    : QWidget(parent), option_(std::move(option)), anonymous_(anonymous) {
  // An option without an id can't be voted on, so it gets no hand cursor and its clicks are
  // dropped on release.
  setCursor(option_.id ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(option_.text + QLatin1Char(' ') + pollOptionLabel(option_));
}

QSize PollOptionBar::sizeHint() const { return QSize(320, kPollBarHeight); }
QSize PollOptionBar::minimumSizeHint() const { return QSize(120, kPollBarHeight); }

int PollOptionBar::labelWidth() const {
  QFont f = font();
  // The font, icon size and gap of 4 must match paintEvent, or the label would be cut off or miss
  // its click area.
  f.setUnderline(votersListed());
  const int text = QFontMetrics(f).horizontalAdvance(pollOptionLabel(option_));
  return text + (votersListed() ? kPollPeopleIcon + 4 : 0);
}

QRect PollOptionBar::labelRect() const {
  const QRect inner = rect().adjusted(kPollBarPadding, 0, -kPollBarPadding, 0);
  // QRect::right() is left + width - 1, hence the + 1. With a bar 320 wide and a label 60 wide,
  // inner.right() is 309 and the label spans 250 to 309; mirrored, it spans 10 to 69.
  const QRect ltr(inner.right() - labelWidth() + 1, 0, labelWidth(), height());
  return QStyle::visualRect(layoutDirection(), rect(), ltr);
}

void PollOptionBar::paintEvent(QPaintEvent*) {
  const Theme& theme = currentTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), 8, 8);
  p.setClipPath(clip);
  p.fillRect(rect(), theme.dark ? QColor(0x2B, 0x2D, 0x31) : QColor(0xE3, 0xE5, 0xE8));
  // The share is a fraction of the width: 0.25 of 320 fills 80 pixels. The clip set above rounds
  // the fill's outer corners too.
  const int filled = static_cast<int>(option_.share * width());
  const QRect fillLtr(0, 0, filled, height());
  QColor fill = option_.mine ? kBrand() : (theme.dark ? QColor(0x4F, 0x54, 0x5C) : QColor(0xB9, 0xBB, 0xBE));
  if (option_.mine) fill.setAlpha(200);
  p.fillRect(QStyle::visualRect(layoutDirection(), rect(), fillLtr), fill);
  p.setClipping(false);

  const QRect label = labelRect();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRect text = rect().adjusted(kPollBarPadding, 0, -kPollBarPadding, 0);
  if (rtl) {
    // The option text gets what the label leaves, less a gap of 8, and is elided to that width.
    text.setLeft(label.right() + 8);
  } else {
    text.setRight(label.left() - 8);
  }
  p.setPen(theme.onSurface);
  QString shown = option_.text;
  if (option_.mine) shown = QStringLiteral("✓ ") + shown;
  const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
  p.drawText(text, side | Qt::AlignVCenter, p.fontMetrics().elidedText(shown, Qt::ElideRight, text.width()));

  QFont f = font();
  f.setUnderline(votersListed());
  p.setFont(f);
  QRect labelText = label;
  if (votersListed()) {
    const QPixmap people = materialPixmap(QStringLiteral("people"), kPollPeopleIcon, theme.onSurfaceVariant);
    const int x = rtl ? label.right() - kPollPeopleIcon + 1 : label.left();
    p.drawPixmap(QRect(x, (height() - kPollPeopleIcon) / 2, kPollPeopleIcon, kPollPeopleIcon), people);
    if (rtl) {
      labelText.setRight(label.right() - kPollPeopleIcon - 4);
    } else {
      labelText.setLeft(label.left() + kPollPeopleIcon + 4);
    }
  }
  p.drawText(labelText, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), pollOptionLabel(option_));
}

void PollOptionBar::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the bar cancels the click, since Qt sends the release to the widget that was
  // pressed.
  if (event->button() != Qt::LeftButton || !option_.id || !rect().contains(event->position().toPoint())) return;
  // Tested before voting, so that asking for voters never casts a vote. In an anonymous poll the
  // label is part of the voting area.
  if (votersListed() && labelRect().contains(event->position().toPoint())) {
    Q_EMIT votersRequested(*option_.id, option_.text);
    return;
  }
  Q_EMIT voteRequested(*option_.id);
}

}  // namespace tavrune
