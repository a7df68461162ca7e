/*
 * Builds a settings-style row: a column of wrapped texts that takes all spare width, and a switch
 * centred beside it. The switch gets its state before its click is connected, and the row reports
 * later clicks to the caller's callback. The caller gets a plain widget and reaches the parts by
 * their object names.
 */
#include "shared/widgets/switch_tile.h"

#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* tileText(const QString& text, QWidget* parent, const QColor& colour, qreal pointScale) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps markup characters in a title from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont f = label->font();
  if (pointScale != 1.0) f.setPointSizeF(f.pointSizeF() * pointScale);
  label->setFont(f);
  setTextColor(label, colour);
  return label;
}

}  // namespace

QWidget* switchTile(const QString& name, const QString& title, const QString& subtitle, bool on, bool enabled,
                    std::function<void(bool)> onToggle, QWidget* parent, int indent) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(indent, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* titleLabel = tileText(title, row, currentTheme().onSurface, 1.0);
  titleLabel->setObjectName(name + QStringLiteral("_title"));
  texts->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    QLabel* sub = tileText(subtitle, row, currentTheme().onSurfaceVariant, 0.85);
    sub->setObjectName(name + QStringLiteral("_subtitle"));
    texts->addWidget(sub);
  }
  h->addLayout(texts, 1);
  auto* toggle = new ToggleSwitch(row);
  toggle->setObjectName(name + QStringLiteral("_switch"));
  toggle->setCheckable(true);
  toggle->setChecked(on);
  toggle->setEnabled(enabled);
  toggle->setAccessibleName(title);
  // Listens to clicked, not toggled, so only a user's press reaches onToggle; setChecked from code
  // stays silent.
  QObject::connect(toggle, &QAbstractButton::clicked, row, [onToggle](bool checked) {
    if (onToggle) onToggle(checked);
  });
  h->addWidget(toggle, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace tavrune
