#include "core/media_module/media_module.h"

#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace tavrune {

namespace {

struct ModuleState {
  bool registered = false;
  bool tried = false;
};

ModuleState& stateOf(MediaModule module) {
  static ModuleState qtMedia;
  static ModuleState webRtc;
  return module == MediaModule::QtMedia ? qtMedia : webRtc;
}

QString fileNameOf(MediaModule module) {
  return module == MediaModule::QtMedia ? QStringLiteral("libtavrune_media.so") : QStringLiteral("libtavrune_webrtc.so");
}

// Only beside the program (a build) and where the package put them, found
// from the program's own folder: a module is code, so it is never looked for
// where the environment, the working folder or the library path could put
// another one.
QStringList moduleFolders() {
  QStringList folders;
  if (!QCoreApplication::instance()) return folders;
  const QDir program(QCoreApplication::applicationDirPath());
  folders << program.path();
#ifdef TAVRUNE_MEDIA_MODULE_FROM_BIN
  folders << QDir::cleanPath(program.filePath(QStringLiteral(TAVRUNE_MEDIA_MODULE_FROM_BIN)));
#endif
  return folders;
}

}  // namespace

void markMediaModuleRegistered(MediaModule module) { stateOf(module).registered = true; }

bool loadMediaModule(MediaModule module) {
  ModuleState& state = stateOf(module);
  if (state.registered || state.tried) return state.registered;
  state.tried = true;
  QElapsedTimer took;
  took.start();
  QString lastError = QStringLiteral("not found");
  for (const QString& folder : moduleFolders()) {
    const QString path = QDir(folder).filePath(fileNameOf(module));
    if (!QFileInfo(path).isFile()) continue;
    // Every symbol bound now: a module that does not fit this program fails
    // here, not in the middle of a call.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      lastError = QString::fromLocal8Bit(::dlerror());
      continue;
    }
    using Register = void (*)();
    auto registerParts = reinterpret_cast<Register>(::dlsym(handle, "tavrune_register_media_module"));
    if (!registerParts) {
      lastError = QStringLiteral("no registration in ") + path;
      ::dlclose(handle);
      continue;
    }
    registerParts();
    state.registered = true;
    AppLogger::instance().i(QStringLiteral("media module loaded: %1 (%2 ms)").arg(fileNameOf(module)).arg(took.elapsed()));
    return true;
  }
  AppLogger::instance().w(QStringLiteral("media module %1 not loaded: %2").arg(fileNameOf(module), lastError));
  return false;
}

}  // namespace tavrune
