#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QDialog;
class QWidget;

namespace tavrune {

// A small dialog of one or more one-line fields with "cancel" and one
// confirming button; Enter confirms. Field objectNames are "prompt_field_<i>",
// the buttons "prompt_cancel" and "prompt_ok".
struct TextPromptField {
  QString labelKey;  // empty: none
  QString hintKey;   // empty: none
  QString initial;
  bool focused = false;
};

struct TextPromptSpec {
  QString objectName;
  QString titleKey;
  QList<TextPromptField> fields;
  QString okKey;
};

QDialog* buildTextPrompt(QWidget* context, const TextPromptSpec& spec);

// The fields' texts with leading and trailing blanks removed, or none when
// the dialog was cancelled or closed.
QCoro::Task<std::optional<QStringList>> askTexts(QWidget* context, TextPromptSpec spec);
// The one field's trimmed text; none for cancel.
QCoro::Task<std::optional<QString>> askText(QWidget* context, TextPromptSpec spec);

}  // namespace tavrune
