#include "app/guarded_application.h"

#include "app/error_hooks.h"

namespace tavrune {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ErrorHooks::toolkitError(currentExceptionText());
    return false;
  }
}

}  // namespace tavrune
