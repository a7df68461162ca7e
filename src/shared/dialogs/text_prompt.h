#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QDialog;
class QWidget;

namespace tavrune {

// A one-field text dialog: the entered text trimmed on `acceptKey`; Enter in
// the field confirms unless `enterConfirms` is false, where only the button does. Object names: "text_prompt", its "text_prompt_field",
// "text_prompt_cancel" and "text_prompt_ok".
QDialog* buildTextPrompt(QWidget* context, const QString& title, const QString& label, const QString& initial,
                         const QString& acceptKey, const QString& hint = {}, bool enterConfirms = true);
// None when the dialog was cancelled or dismissed.
QCoro::Task<std::optional<QString>> promptText(QWidget* context, QString title, QString label, QString initial = {},
                                               QString acceptKey = QStringLiteral("ok"), QString hint = {},
                                               bool enterConfirms = true);

}  // namespace tavrune
