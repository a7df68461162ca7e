#include "app/client_start.h"

#include "app/app_window.h"
#include "app/bootstrap.h"
#include "app/desktop_motion.h"
#include "app/error_hooks.h"
#include "app/screenshot_option.h"
#include "app/single_instance.h"
#include "core/logging/app_logger.h"
#include "core/platform/desktop_animations.h"
#include "core/router/pending_codes.h"
#include "core/router/router.h"
#include "core/server/server_config.h"
#include "core/server/service_addresses_apply.h"
#include "shared/desktop/desktop_shell.h"
#include "shared/typography/script_fallbacks.h"

#include <QCoreApplication>

namespace tavrune {

AppWindow* startClient(const QStringList& arguments, const std::function<QString(const char*)>& env) {
  // Before any widget: a font shaped before keeps the fallbacks it found.
  installScriptFallbacks();
  ServerConfig::setAddresses(ServiceAddresses::resolve(arguments, env));
  applyServiceAddresses();
  AppLogger::instance().i(QStringLiteral("Tavrune starting (API %1)").arg(ServerConfig::apiBase()));
  followDesktopAnimations(&applyDesktopAnimations);
  stillCaretBetweenInputs(QCoreApplication::instance());

  auto* window = new AppWindow();
  window->resize(1200, 800);
  // A later start's link: the window comes forward and the router takes the
  // link as it takes one from the command line (an invite waits for sign-in).
  auto* links = new LaunchLinkServer(window);
  QObject::connect(links, &LaunchLinkServer::handedOver, window, [window](const QUrl& link) {
    DesktopShell::instance().showAndFocus();
    if (link.isEmpty()) return;
    LaunchUrl::handOver(link);
    appRouter().refresh();
  });
  const auto screenshot = ScreenshotOption::parse(arguments);
  StartupServices services = defaultStartupServices(window);
  if (screenshot) {
    auto show = services.showRoot;
    services.showRoot = [show, window, option = *screenshot](std::shared_ptr<ProviderContainer> c) {
      show(std::move(c));
      option.schedule(window);
    };
  }
  runUnawaited(bootstrap(std::move(services)));
  return window;
}

}  // namespace tavrune
