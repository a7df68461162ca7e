/*
 * Builds small styled widgets and text values out of the arguments alone, with no state kept
 * between calls. The widget builders create their result as a child of the given parent, which
 * then owns it, and leave placing it in a layout to the caller. The two text helpers touch no
 * widget and can be used on their own.
 */
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"

#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavrune {

QWidget* broadcastDot(const QColor& colour, QWidget* parent, int size) {
  auto* dot = new QWidget(parent);
  dot->setFixedSize(size, size);
  // Half the size as radius turns the square into a circle: the default 8 gives 4px.
  dot->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(colour.name()).arg(size / 2));
  return dot;
}

QWidget* viewerChip(qint64 count, QWidget* parent) {
  auto* chip = new QWidget(parent);
  chip->setObjectName(QStringLiteral("viewer_chip"));
  chip->setAttribute(Qt::WA_StyledBackground);
  // The id selector limits the background to the chip; a bare rule would also reach the icon and
  // count labels inside it.
  chip->setStyleSheet(QStringLiteral("#viewer_chip{background:#1e1f22;border-radius:10px;}"));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(4);
  row->addWidget(materialIconLabel(QStringLiteral("visibility"), 14, QColor(0xFFB5BAC1), chip));
  auto* n = new QLabel(QString::number(count), chip);
  n->setTextFormat(Qt::PlainText);
  n->setObjectName(QStringLiteral("viewer_count"));
  n->setStyleSheet(QStringLiteral("color:#dbdee1;font-size:12px;"));
  row->addWidget(n);
  return chip;
}

QAbstractButton* broadcastControl(const QString& glyph, bool on, const QString& label, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(materialIcon(glyph, Qt::white, 24));
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(56, 56);
  button->setCheckable(true);
  button->setChecked(on);
  // Radius 28 is half of the fixed 56, so the button is round. The colour comes from `on` as
  // passed here.
  button->setStyleSheet(QStringLiteral("QToolButton{background:%1;border-radius:28px;border:none;}")
                            .arg(on ? QStringLiteral("#23a55a") : QStringLiteral("#4e5058")));
  setPlainToolTip(button, label);
  button->setAccessibleName(label);
  return button;
}

QLabel* broadcastNote(const QString& text, QWidget* parent, int px) {
  QLabel* label = plainLabel(text, parent);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:#949ba4;font-size:%1px;").arg(px));
  return label;
}

QString broadcastDuration(qint64 startMs, qint64 endMs) {
  if (startMs <= 0 || endMs <= startMs) return {};
  const qint64 total = (endMs - startMs) / 1000;
  const qint64 hours = total / 3600;
  // Whole minutes, not yet reduced by the hours: 3725000 ms is 3725 s, so hours is 1, minutes is
  // 62 and 62 % 60 gives "1:02:05". Under an hour it is used as it stands, so 65000 ms gives
  // "1:05".
  const qint64 minutes = total / 60;
  const QString seconds = QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
  if (hours >= 1) return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes % 60, 2, 10, QLatin1Char('0')).arg(seconds);
  return QStringLiteral("%1:%2").arg(minutes).arg(seconds);
}

QStringList broadcastSteps(const QString& text) {
  QStringList steps;
  // Split keeps empty parts by default, so an empty text still gives one empty step.
  for (const QString& piece : text.split(QStringLiteral("→"))) steps.append(piece.trimmed());
  return steps;
}

}  // namespace tavrune
