#include "app/app_window.h"
#include "app/bootstrap.h"
#include "app/command_line_info.h"
#include "app/error_hooks.h"
#include "app/guarded_application.h"
#include "app/screenshot_option.h"
#include "core/logging/app_logger.h"
#include "core/server/server_config.h"
#include "core/server/service_addresses_apply.h"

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
  }
  // Binding the toolkit comes first: every channel and window call needs it.
  tavrune::GuardedApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  auto& log = tavrune::AppLogger::instance();
  log.setEcho(true);
  const auto env = QProcessEnvironment::systemEnvironment();
  tavrune::ServerConfig::setAddresses(tavrune::ServiceAddresses::resolve(
      QCoreApplication::arguments(), [&env](const char* name) { return env.value(QString::fromLatin1(name)); }));
  tavrune::applyServiceAddresses();
  log.i(QStringLiteral("Tavrune starting (API %1)").arg(tavrune::ServerConfig::apiBase()));

  auto* window = new tavrune::AppWindow();
  window->resize(1200, 800);
  const auto screenshot = tavrune::ScreenshotOption::parse(QCoreApplication::arguments());
  tavrune::StartupServices services = tavrune::defaultStartupServices(window);
  if (screenshot) {
    auto show = services.showRoot;
    services.showRoot = [show, window, option = *screenshot](std::shared_ptr<tavrune::ProviderContainer> c) {
      show(std::move(c));
      option.schedule(window);
    };
  }
  tavrune::runUnawaited(tavrune::bootstrap(std::move(services)));
  return app.exec();
}
