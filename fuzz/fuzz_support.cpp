#include "fuzz_target.h"

#include <QApplication>

#include <map>
#include <string>

namespace tavrune::fuzz {

std::map<std::string, TargetBody>& targets() {
  static std::map<std::string, TargetBody> all;
  return all;
}

bool registerTarget(const char* name, TargetBody body) {
  targets()[name] = body;
  return true;
}

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tavrune_fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace tavrune::fuzz
