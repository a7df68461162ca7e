/*
 * Supplies the base of the settings sections and the small widgets they are built from. refresh()
 * empties the section and calls the subclass's build(), which fills the same column again from
 * current state. The text helpers share one label maker and differ in colour, scale and weight.
 * Theme colours are read when a widget is made, so a section picks up new ones at its next
 * refresh(). Callers pass object names and callbacks; each button keeps its own copy of its
 * callback.
 */
#include "features/home/settings/presentation/sections/settings_widgets.h"

#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/text_context_menu.h"
#include "shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Common maker behind the four text helpers. The scale multiplies the point size of the label's
// own font, so a 10 pt font becomes 9 pt at 0.9. An invalid colour leaves the label's default text
// colour in place.
QLabel* settingsLabelWith(const QString& text, QWidget* parent, const QColor& colour, qreal pointScale, bool bold) {
  auto* label = new QLabel(text, parent);
  // Plain format keeps names or server texts that contain tags from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont f = label->font();
  if (pointScale != 1.0) f.setPointSizeF(f.pointSizeF() * pointScale);
  f.setBold(bold);
  label->setFont(f);
  if (colour.isValid()) {
    setTextColor(label, colour);
  }
  return label;
}

}  // namespace

SettingsSection::SettingsSection(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
}

// Safe to call again at any time after construction, but pointers to earlier children must not be
// used afterwards. Updates are off while the old rows go and the new ones come, so the half-built
// state is not painted.
void SettingsSection::refresh() {
  setUpdatesEnabled(false);
  clearListRows(column_, OldRows::goNextTurn);
  // Children not placed through the layout (popups, hidden rows) go too.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Child windows stay: the shortcut dialog is parented to its section and must survive a
    // refresh.
    if (!child->isWindow()) {
      child->hide();
      // Detaching at once keeps the old widget out of later child lookups, where the rebuilt one
      // may carry the same object name. Deletion waits for the event loop because refresh() can
      // run inside the click handler of one of these very children, as the shortcut clear button
      // does.
      child->setParent(nullptr);
      child->deleteLater();
    }
  }
  build(column_);
  setUpdatesEnabled(true);
}

// Parses the text as one hexadecimal number, with or without the leading '#', and keeps the low 24
// bits. "#80FF8800" therefore gives the same opaque colour as "#FF8800". Text that is not
// hexadecimal, or too large for 32 bits, takes the fallback.
QColor colorOf(const QString& text) {
  QString hex = text;
  if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
  bool ok = false;
  const uint value = hex.toUInt(&ok, 16);
  if (hex.isEmpty() || !ok) return kBrand();
  return QColor::fromRgb(0xFF000000u | (value & 0xFFFFFFu));
}

QLabel* settingsHeading(const QString& text, QWidget* parent) {
  QLabel* l = settingsLabelWith(text, parent, currentTheme().onSurfaceVariant, 0.9, true);
  l->setObjectName(QStringLiteral("settingsHeading"));
  return l;
}

// The default colour argument is an invalid QColor, which selects the theme's grey here.
QLabel* settingsSmallText(const QString& text, QWidget* parent, const QColor& colour) {
  return settingsLabelWith(text, parent, colour.isValid() ? colour : currentTheme().onSurfaceVariant, 0.85, false);
}

QLabel* settingsBoldText(const QString& text, QWidget* parent) {
  return settingsLabelWith(text, parent, currentTheme().onSurface, 1.0, true);
}

QLabel* settingsPlainLabel(const QString& text, QWidget* parent) {
  return settingsLabelWith(text, parent, currentTheme().onSurface, 1.0, false);
}

QWidget* linkTile(const QString& name, const QString& icon, const QString& title, const QString& subtitle,
                  std::function<void()> onTap, QWidget* parent, bool chevron) {
  auto* row = new TapRow(std::move(onTap), parent);
  row->setObjectName(name);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 6, 0, 6);
  h->setSpacing(12);
  // Without an icon nothing is added, so the texts start at the row's edge instead of after a gap.
  if (!icon.isEmpty()) h->addWidget(materialIconLabel(icon, 22, currentTheme().onSurfaceVariant, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(settingsPlainLabel(title, row));
  if (!subtitle.isEmpty()) texts->addWidget(settingsSmallText(subtitle, row));
  // The stretch gives the texts all spare width, which pushes the chevron to the far end.
  h->addLayout(texts, 1);
  if (chevron) {
    // A layout mirrors positions in right-to-left languages but not the glyph, so the arrow is
    // chosen here. The direction is read once, when the row is made.
    const bool rtl = row->layoutDirection() == Qt::RightToLeft;
    h->addWidget(materialIconLabel(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20,
                                   currentTheme().onSurfaceVariant, row));
  }
  return row;
}

QPushButton* outlinedButton(const QString& name, const QString& icon, const QString& text,
                            std::function<void()> onClick, QWidget* parent, bool danger) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // One colour serves both icon and text, since the style sheet colours only the text. The
  // disabled look fades text and border through %3.
  const QColor colour = danger ? QColor(brand::kDanger) : currentTheme().onSurface;
  if (!icon.isEmpty()) b->setIcon(materialIcon(icon, colour, 18));
  b->setFlat(false);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 12px;"
                                  " color: %2; background: transparent; }"
                                  " QPushButton:disabled { color: %3; border-color: %3; }")
                       .arg(currentTheme().outline.name(), colour.name(), currentTheme().outlineVariant.name()));
  // The button is the connection's context, so the callback goes with it. An empty std::function
  // would throw when called, hence the test; a button without an action simply does nothing.
  QObject::connect(b, &QPushButton::clicked, b, [onClick] {
    if (onClick) onClick();
  });
  return b;
}

QPushButton* filledButton(const QString& name, const QString& text, std::function<void()> onClick, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                  " padding: 8px 16px; } QPushButton:disabled { background: %3; color: %4; }")
                       .arg(kBrand().name(), currentTheme().onBrand.name(), currentTheme().outlineVariant.name(),
                            currentTheme().onSurfaceVariant.name()));
  QObject::connect(b, &QPushButton::clicked, b, [onClick] {
    if (onClick) onClick();
  });
  return b;
}

QAbstractButton* iconButton(const QString& name, const QString& icon, const QString& tooltip,
                            std::function<void()> onClick, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(materialIcon(icon, currentTheme().onSurfaceVariant, 20));
  setPlainToolTip(b, tooltip);
  // The button shows no text, so the tooltip also serves as its name for screen readers.
  b->setAccessibleName(tooltip);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  QObject::connect(b, &QToolButton::clicked, b, [onClick] {
    if (onClick) onClick();
  });
  return b;
}

QLineEdit* settingsField(const QString& name, const QString& placeholder, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setPlaceholderText(placeholder);
  // Named by what its empty state shows.
  field->setAccessibleName(placeholder);
  installAppTextContextMenu(field);
  return field;
}

// Wraps an existing field, which must not be null, and moves it into the new box; the box then
// owns it. Callers place the returned box in their layout, not the field.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  QLabel* caption = settingsSmallText(label, box);
  // The field needs its object name before this call: "email" gives "email_caption", while a name
  // set later is not picked up.
  caption->setObjectName(field->objectName() + QStringLiteral("_caption"));
  caption->setBuddy(field);
  // The hint would only say the label again.
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->setPlaceholderText(QString());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setPlaceholderText(QString());
  column->addWidget(caption);
  field->setParent(box);
  column->addWidget(field);
  return box;
}

}  // namespace tavrune
