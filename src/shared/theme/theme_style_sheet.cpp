/*
 * Turns a Theme into the text of the application's Qt style sheet. The rules are one raw string
 * with @name tokens, and styleSheet() swaps each token for a colour, a picture path or a pixel
 * size by plain text replacement, with no parsing. Because of that, the order of the colour table
 * matters wherever one token's name begins with another's. Widgets are told apart by type and by
 * dynamic properties such as variant, tone, error and darkSurface, which other code sets on them.
 */
#include "shared/theme/theme.h"

#include "shared/theme/brand.h"

namespace tavrune {

namespace {

// Writes the alpha as an integer from 0 to 255, the same scale as the other channels, so an opaque
// colour ends in 255: the dark theme's onSurface, 0xE8 0xE9 0xEB, becomes rgba(232,233,235,255).
QString css(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Replaces the colour's own alpha and does not multiply by it, so a colour that is already
// translucent loses its old opacity. Unlike withAlpha() it does not clamp: `a` must lie between 0
// and 1, as the constants passed below do.
QColor alpha(QColor c, qreal a) {
  c.setAlphaF(a);
  return c;
}

}  // namespace

// One application style sheet, built from the tokens. Placeholders are
// filled by name so the rules read like the design they follow.
QString Theme::styleSheet() const {
  // The factors are percentages of the colour's HSV value: lighter(112) multiplies it by 1.12 and
  // darker(112) divides it by 1.12, to about 89 %.
  const QColor hover = brand.lighter(112);
  const QColor pressed = brand.darker(112);
  // One token for both brightnesses, and the one toneColour() answers for Tone::danger; the
  // `error` role used for field borders is separate and differs between the dark and the light
  // theme.
  const QColor danger = QColor::fromRgba(brand::kDanger);
  // Focus thickens a border and takes the same amount off the padding, so a widget keeps its size:
  // a plain button has 0 + 8 px above its text and 2 + 6 px when focused, an outlined one 1 + 8
  // and 2 + 7, a field 1 + 7 and 2 + 6. Change border and padding together. The darkSurface field
  // rules weigh as much as the :focus rules and come later, so their border-color would replace
  // the accent; that is why the block names @brand for focus again.
  QString s = QStringLiteral(R"qss(
QToolTip { color: white; background: @tipbg; border: none; padding: 4px 8px; border-radius: 4px; }

QPushButton { background: @brand; color: white; border: none; border-radius: @btnr px;
  padding: 8px 16px; font-weight: 600; }
QPushButton:hover { background: @hover; }
QPushButton:pressed { background: @pressed; }
QPushButton:disabled { background: @disabledbg; color: @disabledfg; }
QPushButton[variant="outlined"] { background: transparent; color: @brand; border: 1px solid @brand; }
QPushButton[variant="outlined"]:hover { background: @brandsoft; }
QPushButton[variant="text"], QPushButton[variant="danger"] { background: transparent; color: @brand;
  padding: 8px 12px; }
QPushButton[variant="text"]:hover, QPushButton[variant="danger"]:hover { background: @brandsoft; }
QPushButton[variant="danger"] { color: @danger; }
QPushButton[variant="danger"]:hover { background: @dangersoft; }
QPushButton[variant="text"]:disabled, QPushButton[variant="danger"]:disabled,
QPushButton[variant="outlined"]:disabled { background: transparent; color: @disabledfg; border-color: @disabledfg; }
QPushButton:focus { border: 2px solid @onsurface; padding: 6px 14px; }
QPushButton[variant="outlined"]:focus { padding: 7px 15px; }
QPushButton[variant="text"]:focus, QPushButton[variant="danger"]:focus { padding: 6px 10px; }
QPushButton[flat="true"] { background: transparent; color: @brand; padding: 8px 12px; }
QPushButton[flat="true"]:hover { background: @brandsoft; }
QPushButton[flat="true"]:disabled { background: transparent; color: @disabledfg; }
QPushButton[flat="true"]:focus { padding: 6px 10px; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background: @fill; color: @onsurface; border: 1px solid @border; border-radius: @inputr px;
  padding: 7px 10px; selection-background-color: @selection; selection-color: @onsurface; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus { border: 2px solid @brand; padding: 6px 9px; }
/* The arrow sits inside the rounded field, not in a square button box of
   its own drawn over the field's border. */
QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: center right; width: 30px;
  border: none; background: transparent; }
QComboBox::down-arrow { image: url(@comboarrow); }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"] { border: 1px solid @error; }
QLineEdit[error="true"]:focus { border: 2px solid @error; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { border-color: @borderdisabled; color: @disabledfg; }

QCheckBox, QRadioButton { spacing: 8px; }

QSlider::groove:horizontal { height: 4px; background: @outlinevariant; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @brand; border-radius: 2px; }
QSlider::handle:horizontal { background: @brand; width: 16px; height: 16px; margin: -6px 0; border-radius: 8px; }

QProgressBar { background: @outlinevariant; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: @brand; border-radius: 2px; }

QTabBar::tab { background: transparent; color: @variant; padding: 8px 14px; border: none;
  border-bottom: 2px solid transparent; }
QTabBar::tab:selected { color: @brand; border-bottom: 2px solid @brand; }
QTabBar[onAppBar="true"]::tab { color: @appbarfgsoft; }
QTabBar[onAppBar="true"]::tab:selected { color: @appbarfg; border-bottom: 2px solid @appbarfg; }

/* A menu's text is its items' palette: the theme's text, or an item's tone. */
QMenu { background: @surface; border: 1px solid @outlinevariant; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 4px; }
QMenu::item:selected { background: @brandhover; color: white; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @scroll; min-height: 24px; border-radius: 4px; margin: 1px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: @scroll; min-width: 24px; border-radius: 4px; margin: 1px; }
*[darkSurface="true"] QScrollBar::handle:vertical, *[darkSurface="true"] QScrollBar::handle:horizontal {
  background: rgba(255, 255, 255, 56); }
*[darkSurface="true"] QLineEdit, *[darkSurface="true"] QTextEdit, *[darkSurface="true"] QPlainTextEdit,
*[darkSurface="true"] QSpinBox, *[darkSurface="true"] QDoubleSpinBox, *[darkSurface="true"] QComboBox {
  background: @nightfill; color: @nightonsurface; border-color: @nightborder;
  selection-color: @nightonsurface; }
*[darkSurface="true"] QLineEdit:focus, *[darkSurface="true"] QTextEdit:focus,
*[darkSurface="true"] QPlainTextEdit:focus, *[darkSurface="true"] QSpinBox:focus,
*[darkSurface="true"] QDoubleSpinBox:focus, *[darkSurface="true"] QComboBox:focus { border-color: @brand; }
*[darkSurface="true"] QComboBox::down-arrow { image: url(:/widgets/combo_arrow_dark.png); }
*[darkSurface="true"] QLineEdit[error="true"], *[darkSurface="true"] QTextEdit[error="true"],
*[darkSurface="true"] QPlainTextEdit[error="true"] { border-color: @nighterror; }
*[darkSurface="true"] QLineEdit:disabled, *[darkSurface="true"] QTextEdit:disabled,
*[darkSurface="true"] QPlainTextEdit:disabled { border-color: @nightborderdisabled; color: @nightdisabledfg; }
*[darkSurface="true"] QCheckBox, *[darkSurface="true"] QRadioButton { color: @nightonsurface; }
*[darkSurface="true"] QCheckBox:disabled, *[darkSurface="true"] QRadioButton:disabled { color: @nightdisabledfg; }
*[darkSurface="true"] #gameWatchChips QToolButton { color: white; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QWidget#appBar { background: @appbarbg; color: @appbarfg; }
QDialog { background: @surface; }
/* A dialog's scrolled body stands on the dialog's own surface, not on the page's. */
QDialog > QScrollArea, QDialog > QScrollArea > QWidget > QWidget { background: transparent; }

QLabel[tone="muted"], QAbstractButton[tone="muted"], QLineEdit[tone="muted"],
QPushButton[tone="muted"]:enabled, QToolButton[tone="muted"]:enabled { color: @variant; }
QLabel[tone="danger"], QAbstractButton[tone="danger"], QLineEdit[tone="danger"],
QPushButton[tone="danger"]:enabled, QToolButton[tone="danger"]:enabled { color: @danger; }
QLabel[tone="success"], QAbstractButton[tone="success"], QLineEdit[tone="success"],
QPushButton[tone="success"]:enabled, QToolButton[tone="success"]:enabled { color: @success; }
QLabel[tone="warning"], QAbstractButton[tone="warning"], QLineEdit[tone="warning"],
QPushButton[tone="warning"]:enabled, QToolButton[tone="warning"]:enabled { color: @warning; }
QLabel[tone="accent"], QAbstractButton[tone="accent"], QLineEdit[tone="accent"],
QPushButton[tone="accent"]:enabled, QToolButton[tone="accent"]:enabled { color: @brand; }
)qss");
  // A surface that stays dark in either theme takes the dark theme's fields.
  const Theme night = dark ? *this : brandTheme(true);
  // A token that begins with another token's name must stand before it: @brandsoft and @brandhover
  // before @brand, @borderdisabled before @border, @outlinevariant before @outline. With @brand
  // first, "@brandsoft" would turn into "rgba(...)soft", which is no colour. The @night tokens
  // come from the dark theme even when this one is light, and none of them depends on the brand
  // colour.
  const std::pair<const char*, QColor> colours[] = {
      {"@nightfill", night.inputFill},
      {"@nightonsurface", night.onSurface},
      {"@nightborderdisabled", night.inputBorderDisabled},
      {"@nightborder", night.inputBorder},
      {"@nighterror", night.error},
      {"@nightdisabledfg", alpha(night.onSurface, 0.38)},
      {"@tipbg", dark ? QColor(0x11, 0x12, 0x14) : QColor(0x31, 0x33, 0x38)},
      {"@brandsoft", alpha(brand, 0.12)},
      {"@brandhover", alpha(brand, 0.85)},
      {"@brand", brand},
      {"@hover", hover},
      {"@pressed", pressed},
      {"@disabledbg", alpha(onSurface, 0.12)},
      {"@disabledfg", alpha(onSurface, 0.38)},
      {"@dangersoft", alpha(danger, 0.12)},
      {"@danger", danger},
      {"@success", QColor::fromRgba(brand::kSuccess)},
      {"@warning", QColor::fromRgba(brand::kWarning)},
      {"@fill", inputFill},
      {"@onsurface", onSurface},
      {"@borderdisabled", inputBorderDisabled},
      {"@border", inputBorder},
      {"@selection", selection},
      {"@error", error},
      {"@outlinevariant", outlineVariant},
      {"@outline", outline},
      {"@variant", onSurfaceVariant},
      {"@surface", surface},
      {"@scroll", alpha(onSurface, 0.22)},
      {"@appbarbg", appBarBackground},
      {"@appbarfgsoft", alpha(appBarForeground, 0.72)},
      {"@appbarfg", appBarForeground},
  };
  // Handled apart because the table holds only colours. The darkSurface rule names the dark
  // picture itself, so it does not change with the theme.
  s.replace(QLatin1String("@comboarrow"), dark ? QStringLiteral(":/widgets/combo_arrow_dark.png")
                                                : QStringLiteral(":/widgets/combo_arrow_light.png"));
  // Each pass replaces every occurrence in the sheet, and the inserted rgba() text contains no @,
  // so it cannot form a new token. A token used in the rules but absent from the table stays in
  // the sheet as written.
  for (const auto& [name, colour] : colours) s.replace(QLatin1String(name), css(colour));
  // The space belongs to the token, so the whole of "@btnr px" goes and the default radius gives
  // "8px" with number and unit joined.
  s.replace(QLatin1String("@btnr px"), QString::number(buttonRadius) + QStringLiteral("px"));
  s.replace(QLatin1String("@inputr px"), QString::number(inputRadius) + QStringLiteral("px"));
  return s;
}

}  // namespace tavrune
