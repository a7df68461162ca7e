#include <QCoreApplication>
#include <QProcessEnvironment>

#include "core/logging/app_logger.h"
#include "core/server/server_config.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavrune"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tavrune"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVRUNE_VERSION));

  auto& log = tavrune::AppLogger::instance();
  log.setEcho(true);
  const auto env = QProcessEnvironment::systemEnvironment();
  tavrune::ServerConfig::setAddresses(tavrune::ServiceAddresses::resolve(
      QCoreApplication::arguments(), [&env](const char* name) { return env.value(QString::fromLatin1(name)); }));
  log.i(QStringLiteral("Tavrune core ready (API %1)").arg(tavrune::ServerConfig::apiBase()));
  return 0;
}
