#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace tavrune {

// One text field of a settings dialog.
struct FormFieldSpec {
  QString name;   // objectName, and the label's text key
  bool secret = false;
  QString initial;
};

// One button: its text key, the answer it closes with (0 closes as
// cancelled), and whether it is the main (or a red) one.
struct FormButtonSpec {
  QString key;
  int answer = 0;
  bool main = false;
  bool danger = false;
};

// What the dialog closed with: the button's answer and the fields' texts as
// typed.
struct FormAnswer {
  int answer = 0;
  QStringList values;
};

// A short dialog of labelled fields over an optional note; secret fields
// hide their characters with "•".
class SettingsFormDialog : public QDialog {
  Q_OBJECT
 public:
  SettingsFormDialog(QWidget* parent, const QString& titleKey, const QString& textKey, const QList<FormFieldSpec>& fields,
                     const QString& noteKey, const QList<FormButtonSpec>& buttons);
  QLineEdit* field(int index) const { return fields_.value(index); }
  const FormAnswer& answer() const { return answer_; }

 private:
  QList<QLineEdit*> fields_;
  FormAnswer answer_;
};

// Opens the dialog and waits for it.
QCoro::Task<FormAnswer> runFormDialog(QWidget* parent, QString titleKey, QString textKey, QList<FormFieldSpec> fields,
                                      QString noteKey, QList<FormButtonSpec> buttons);

}  // namespace tavrune
