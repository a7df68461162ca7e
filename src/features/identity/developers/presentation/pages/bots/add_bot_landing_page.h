#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tavrune {

// What an install link opens: a spinner under the add-to-server dialog for
// the named bot, then home once the dialog has finished.
class AddBotLandingPage : public QWidget {
  Q_OBJECT
 public:
  explicit AddBotLandingPage(QString bot, QWidget* parent = nullptr);

 Q_SIGNALS:
  void finished();

 private:
  QCoro::Task<> run();

  QString bot_;
};

}  // namespace tavrune
