/*
 * Answers the help and version options with text, and does so without needing an application
 * object. The client's options are described to a parser, the arguments are run through it, and
 * then only help and version are looked at. Help wins when both are given, and an empty result
 * means a normal start.
 */
#include "app/command_line_info.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace tavrune {

namespace {

// The last string of each option names its value, which makes the parser take the next argument as
// that value. Left undeclared, "--screenshot a.png" would be an unknown option followed by a link.
void describeClientOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Tavrune desktop client."));
  parser.addOption({QStringLiteral("api-base"),
                    QStringLiteral("Address of the service's API (also TAVRUNE_API_BASE)."), QStringLiteral("url")});
  parser.addOption({QStringLiteral("files-base"),
                    QStringLiteral("Address of the file host (also TAVRUNE_FILES_BASE)."), QStringLiteral("url")});
  parser.addOption({QStringLiteral("web-base"),
                    QStringLiteral("Address of the web app: captcha and legal pages (also TAVRUNE_WEB_BASE)."),
                    QStringLiteral("url")});
  parser.addOption({QStringLiteral("screenshot"),
                    QStringLiteral("Save the settled window to a PNG file, then quit."), QStringLiteral("file")});
  parser.addOption({QStringLiteral("screenshot-size"),
                    QStringLiteral("Window size for --screenshot (default 1400x900)."), QStringLiteral("WxH")});
  parser.addOption({QStringLiteral("screenshot-delay"),
                    QStringLiteral("Wait before --screenshot grabs the window (default 2500)."),
                    QStringLiteral("ms")});
  parser.addPositionalArgument(QStringLiteral("link"),
                               QStringLiteral("A tavrune: or web link to open, such as an invite."),
                               QStringLiteral("[link]"));
}

}  // namespace

std::optional<QString> commandLineInfo(const QStringList& arguments) {
  QCommandLineParser parser;
  describeClientOptions(parser);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // parse(), not process(): process() exits on an unknown option, and the
  // client has always started whatever else it was given.
  parser.parse(arguments);
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    // Printed before any application object exists, the parser cannot name
    // the program itself; the usage line names it by its file name.
    const QString program = arguments.isEmpty() ? QStringLiteral("tavrune") : QFileInfo(arguments.first()).fileName();
    const QString usage = QStringLiteral("Usage: ");
    // In "Usage: X [options]" start is 0 and end is 8, so one character from position 7 is
    // replaced. If either marker is absent, end is -1 and the text stays as it was.
    const qsizetype start = text.indexOf(usage);
    const qsizetype end = start < 0 ? -1 : text.indexOf(QStringLiteral(" [options]"), start);
    if (end > start) text.replace(start + usage.size(), end - start - usage.size(), program);
    return text;
  }
  if (parser.isSet(version)) {
    // Both are static properties, readable before an application object exists, so whoever calls
    // this sets them first.
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
           QLatin1Char('\n');
  }
  return std::nullopt;
}

}  // namespace tavrune
