#pragma once

#include <QApplication>

namespace tavrune {

// The application object. An exception escaping an event handler (a view
// failing to lay out or paint) is reported as a toolkit error instead of
// ending the process.
class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tavrune
