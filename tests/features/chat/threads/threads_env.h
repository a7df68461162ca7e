#pragma once

#include "features/chat/threads/threads_providers.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"

#include "support/service_client_env.h"

namespace tavrune::testing {

class ThreadsEnv : public ServiceClientEnv {
 protected:
  std::shared_ptr<ThreadsController> threads() { return container->read(threadsControllerProvider); }
};

}  // namespace tavrune::testing
