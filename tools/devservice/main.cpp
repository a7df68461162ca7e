#include "demo_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

// The local stand-in service for running the client by hand: the loopback
// test server with a little demo data.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tavrune-devservice"));

  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  QCommandLineOption portFileOption(QStringLiteral("port-file"), QStringLiteral("Write the chosen port to this file."),
                                    QStringLiteral("file"));
  QCommandLineOption largeChannelOption(QStringLiteral("large-channel"),
                                        QStringLiteral("Fill #general with 10,000 messages (for the message list's "
                                                       "benchmarks and memory figure)."));
  parser.addOption(portOption);
  parser.addOption(portFileOption);
  parser.addOption(largeChannelOption);
  parser.process(app);

  tavrune::testing::FakeService service(static_cast<quint16>(parser.value(portOption).toUInt()));
  if (service.port() == 0) {
    std::fprintf(stderr, "could not listen on 127.0.0.1\n");
    return 1;
  }
  tavrune::devservice::DemoAccount account;
  if (parser.isSet(largeChannelOption)) account.channelMessages = 10'000;
  try {
    tavrune::devservice::installDemoData(service, account);
  } catch (const tavrune::devservice::DemoRouteClash& clash) {
    std::fprintf(stderr, "the stand-in service does not start: %s\n", clash.what());
    return 1;
  }

  QObject::connect(&service, &tavrune::testing::FakeService::requestReceived, [](const auto& r) {
    std::fprintf(stderr, "%s %s\n", qPrintable(r.method), qPrintable(r.path));
  });

  std::printf("Tavrune stand-in service on %s\n", qPrintable(service.baseUrl()));
  std::printf("Demo accounts: users \"%s\" and \"%s\", password \"%s\"\n", qPrintable(account.username),
              qPrintable(tavrune::devservice::secondDemoAccount(account).username), qPrintable(account.password));
  std::fflush(stdout);
  if (parser.isSet(portFileOption)) {
    QSaveFile file(parser.value(portFileOption));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(QByteArray::number(service.port()));
      file.commit();
    }
  }
  return app.exec();
}
