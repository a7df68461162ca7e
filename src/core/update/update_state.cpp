/*
 * Keeps two process-wide objects, each built on first use and handed out by reference.
 */
#include "core/update/update_state.h"

namespace tavrune {

ValueNotifier<bool>& updateApplying() {
  // Not deleted, so code running during exit can still reach it.
  static auto* applying = new ValueNotifier<bool>(false);
  return *applying;
}

std::function<void()>& quitForUpdateHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace tavrune
