/*
 * Checks which command lines make commandLineInfo return text to print and which make it return
 * nothing, so that the client starts.
 */
#include "app/command_line_info.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(CommandLineInfo, HelpListsEveryOptionAndTheLink) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    // The first argument is the full program path, yet the usage line must give the plain name.
    const std::optional<QString> help = commandLineInfo({"/opt/tavrune/bin/tavrune", flag});
    ASSERT_TRUE(help.has_value()) << "help is printed instead of opening the window";
    EXPECT_TRUE(help->startsWith("Usage: tavrune [options] [link]")) << help->toStdString();
    // These are matched literally, placeholders included, so rewording one in the help text means
    // changing it here too.
    for (const char* option : {"--api-base <url>", "--files-base <url>", "--web-base <url>", "--screenshot <file>",
                               "--screenshot-size <WxH>", "--screenshot-delay <ms>", "--help", "--version", "link"}) {
      EXPECT_TRUE(help->contains(QLatin1String(option))) << option << "\n" << help->toStdString();
    }
  }
}

TEST(CommandLineInfo, VersionNamesTheProgramAndItsVersion) {
  // Name and version belong to the whole process; they are saved here and put back at the end so
  // that other tests do not see the made-up ones.
  const QString name = QCoreApplication::applicationName();
  const QString version = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationName("Tavrune");
  QCoreApplication::setApplicationVersion("1.2.3");
  EXPECT_EQ(commandLineInfo({"tavrune", "--version"}), QString("Tavrune 1.2.3\n"));
  EXPECT_EQ(commandLineInfo({"tavrune", "-v"}), QString("Tavrune 1.2.3\n"));
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setApplicationVersion(version);
}

TEST(CommandLineInfo, EverythingElseStartsTheClient) {
  // Links, known options in either form and even an unknown flag give no text: an unrecognised
  // option must not keep the client from starting.
  const QList<QStringList> starts{
      {"tavrune"},
      {"tavrune", "--api-base", "http://127.0.0.1:8080"},
      {"tavrune", "--web-base=https://web.example", "tavrune://invite/abc"},
      {"tavrune", "--screenshot", "/tmp/shot.png", "--screenshot-size", "820x560"},
      {"tavrune", "https://tavrune.app/invite/abc"},
      {"tavrune", "--some-future-flag", "value"},
  };
  for (const QStringList& arguments : starts) {
    EXPECT_FALSE(commandLineInfo(arguments).has_value()) << arguments.join(' ').toStdString();
  }
}
