#pragma once

#include "core/di/provider_container.h"

#include <functional>

namespace tavrune {

// True once the installer is about to run; the update gate then covers the
// window until the process ends.
ValueNotifier<bool>& updateApplying();

// The desktop shell's quick quit for an installer; set by the shell so the
// updater can reach it without depending on the UI.
std::function<void()>& quitForUpdateHook();

}  // namespace tavrune
