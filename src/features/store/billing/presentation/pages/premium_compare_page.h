#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace tavrune {

// What free and premium accounts get, as fixed display text; the limits
// themselves are the service's. Embedded it is the table column alone (the
// onboarding tour ends with it); otherwise a full page with a back arrow
// that closes the layer it was opened in.
class PremiumComparePage : public QWidget {
  Q_OBJECT
 public:
  struct Row {
    QString glyph;
    QString label;
    QString free;
    QString premium;
  };

  explicit PremiumComparePage(bool embedded, QWidget* parent = nullptr);

  // The eleven lines, in order, in the language in use.
  static QList<Row> rows();

 private:
  QWidget* content();
};

}  // namespace tavrune
