#pragma once

#include "app/startup_services.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

// The one start-up routine: binds the services in a fixed order and ends
// when the root view has been handed to the toolkit. The steps marked "not
// awaited" start and run on while the later steps go on.
QCoro::Task<> bootstrap(StartupServices services);

// The process-wide services; `showRoot` builds the root view in `window`.
StartupServices defaultStartupServices(class AppWindow* window);

}  // namespace tavrune
