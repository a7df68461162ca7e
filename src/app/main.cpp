#include "app/client_start.h"
#include "app/command_line_info.h"
#include "app/guarded_application.h"
#include "app/single_instance.h"
#include "core/logging/app_logger.h"
#include "core/platform/session_bus_address.h"
#include "shared/desktop/x11_input_events.h"

#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("Tavrune"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tavrune"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVRUNE_VERSION));
  {
    // "--help" and "--version" print and leave before any window or display
    // is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> info = tavrune::commandLineInfo(arguments)) {
      std::fputs(info->toLocal8Bit().constData(), stdout);
      return 0;
    }
    // One client per profile: a later start gives its link to the first and
    // leaves before it opens a display.
    switch (tavrune::claimInstanceOrHandOver(arguments)) {
      case tavrune::InstanceClaim::First:
        break;
      case tavrune::InstanceClaim::HandedOver:
        return 0;
      case tavrune::InstanceClaim::Unanswered:
        std::fputs("Tavrune is already running for this profile but did not answer.\n", stderr);
        return 1;
    }
  }
  // Before the toolkit, whose accessibility bridge opens the bus first.
  tavrune::avoidSessionBusLaunch();
  // Binding the toolkit comes first: every channel and window call needs it.
  tavrune::GuardedApplication app(argc, argv);
  // Ties the windows to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("app.tavrune.Tavrune"));
  QApplication::setQuitOnLastWindowClosed(false);
  tavrune::trimX11InputEvents(app);

  auto& log = tavrune::AppLogger::instance();
  log.setEcho(true);
  const auto env = QProcessEnvironment::systemEnvironment();
  tavrune::startClient(QCoreApplication::arguments(),
                       [&env](const char* name) { return env.value(QString::fromLatin1(name)); });
  return app.exec();
}
