/*
 * Keeps a button's kind as its "variant" property, the text that the QPushButton[variant=...]
 * selectors of the style sheet match; `elevated` and `filled` match none of them and take the
 * plain QPushButton rule.
 */
#include "shared/theme/button_variant.h"

#include <QAbstractButton>
#include <QStyle>

namespace tavrune {

namespace {

const char* nameOf(ButtonVariant variant) {
  switch (variant) {
    case ButtonVariant::elevated:
      return "elevated";
    case ButtonVariant::filled:
      return "filled";
    case ButtonVariant::outlined:
      return "outlined";
    case ButtonVariant::text:
      return "text";
    case ButtonVariant::dangerText:
      return "danger";
  }
  return "elevated";
}

}  // namespace

void setButtonVariant(QAbstractButton* button, ButtonVariant variant) {
  if (!button) return;
  button->setProperty("variant", QString::fromLatin1(nameOf(variant)));
  // Property selectors are matched when a widget is polished, so a later change needs this pair.
  button->style()->unpolish(button);
  button->style()->polish(button);
}

}  // namespace tavrune
