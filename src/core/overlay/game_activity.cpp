#include "core/overlay/game_activity.h"

#include "core/logging/app_logger.h"
#include "core/platform/native_channel_ptt.h"

#include <QRegularExpression>
#include <QSet>
#include <utility>

namespace tavrune {

namespace {

// Browsers, desktop shells, editors, chat and streaming programs and game
// launchers are in front often and are never the game itself. "tavrune" is
// both the program's own executable and its product word; cmake and ninja,
// the command-line programs its build runs, are added on purpose.
const QSet<QString>& denied() {
  static const QSet<QString> names = {
      "chrome", "firefox", "msedge", "opera", "operagx", "brave", "vivaldi", "safari", "explorer", "searchapp",
      "searchhost", "shellexperiencehost", "startmenuexperiencehost", "dwm", "taskmgr", "systemsettings",
      "applicationframehost", "textinputhost", "lockapp", "sihost", "ctfmon", "code", "devenv", "idea64",
      "pycharm64", "webstorm64", "rider64", "sublime_text", "notepad", "notepad++", "atom", "androidstudio",
      "studio64", "slack", "teams", "ms-teams", "zoom", "skype", "telegram", "whatsapp", "obs64",
      "obs", "streamlabs obs", "xsplit.core", "spotify", "vlc", "wmplayer", "steam", "steamwebhelper",
      "epicgameslauncher", "battle.net", "galaxyclient", "riotclientux", "origin", "eadesktop", "upc",
      "ubisoftconnect", "tavrune", "cmake", "ninja", "cmd", "powershell", "pwsh",
      "windowsterminal", "conhost", "msedgewebview2"};
  return names;
}

QString baseName(const QString& path) {
  const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.mid(cut + 1);
}

}  // namespace

const QSet<QString>& GameActivity::deniedProcesses() { return denied(); }

QString GameActivity::gameFrom(const QString& process) {
  if (process.isEmpty()) return QString();
  QString name = baseName(process);
  if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
  const QString lower = name.toLower();
  if (lower.isEmpty() || denied().contains(lower)) return QString();
  static const QRegularExpression suffix(
      QStringLiteral("[-_ ](Win64|Win32|x64|x86|Shipping|Client|Game|Launcher|Final|Retail)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression separators(QStringLiteral("[-_]+"));
  QString cleaned = name;
  cleaned.remove(suffix);
  cleaned.replace(separators, QStringLiteral(" "));
  cleaned = cleaned.trimmed();
  if (cleaned.isEmpty()) cleaned = name;
  return cleaned.left(48);
}

QCoro::Task<QString> GameActivity::detect() {
  const QString fg = co_await foregroundProcess();
  const QString base = baseName(fg).toLower();
  const QString game = gameFrom(fg);
  if (!game.isEmpty()) {
    lastGame_ = game;
    lastExe_ = base;
    AppLogger::instance().d(QStringLiteral("game-activity: foreground=\"%1\" -> game=\"%2\"").arg(fg, game));
    co_return game;
  }
  if (!lastExe_.isEmpty() && co_await isProcessRunning(lastExe_)) co_return std::as_const(lastGame_);
  if (!lastGame_.isEmpty()) {
    AppLogger::instance().d(QStringLiteral("game-activity: \"%1\" closed (process gone) → cleared").arg(lastGame_));
    lastGame_.clear();
    lastExe_.clear();
  }
  co_return QString();
}

void GameActivity::resetForTesting() {
  lastGame_.clear();
  lastExe_.clear();
}

}  // namespace tavrune
