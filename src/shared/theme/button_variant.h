#pragma once

class QAbstractButton;

namespace tavrune {

// The button kinds of the theme; the style sheet draws each from kBrand.
// A plain QPushButton is `elevated`.
enum class ButtonVariant { elevated, filled, outlined, text, dangerText };

// Sets the kind before the button is first shown (or re-polishes it).
void setButtonVariant(QAbstractButton* button, ButtonVariant variant);

}  // namespace tavrune
