#include <QCoreApplication>

#include "core/logging/app_logger.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavrune"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tavrune"));
  auto& log = tavrune::AppLogger::instance();
  log.setEcho(true);
  log.i(QStringLiteral("Tavrune core ready"));
  return 0;
}
