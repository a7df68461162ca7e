#pragma once

#include "support/fake_service.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace tavrune::devservice {

// One developer application and its bot user. The bot token and the client
// secret are kept only as SHA-256 hashes: the service shows each once.
struct DemoApp {
  QString id;
  QString owner;  // lower-cased user name
  QString name;
  QString description;
  QString bot;
  bool isPublic = false;
  bool verified = false;
  QString icon;
  QString publicKey;  // hex of a real Ed25519 public key
  QString interactionsEndpointUrl;
  QString supportUrl;
  QString redirectUris;
  qint64 suggestedPermissions = 0;
  QByteArray tokenHash;
  QByteArray secretHash;
  QJsonArray commands;  // the command maps the bot publishes (types 1-3)
};

// A bot installed in a guild.
struct DemoInstalledBot {
  QString bot;
  qint64 permissions = 0;
};

// The developer platform's state of one stand-in service: the apps (the
// service's own verified bots among them) and which bots each guild has.
// The interactions demo reads it for the commands an installed bot brings.
class DemoBots : public QObject {
  Q_OBJECT
 public:
  static DemoBots& of(testing::FakeService& service);

  QList<DemoApp> apps;
  QHash<QString, QList<DemoInstalledBot>> byGuild;  // guild id -> its bots

  DemoApp* appOfBot(const QString& bot);
  DemoApp* appWithId(const QString& id);
  int serversOf(const QString& bot) const;
  // The commands of the bots installed in a guild, each naming its bot.
  QJsonArray commandsOfGuild(const QString& guild) const;
  bool installed(const QString& guild, const QString& bot) const;

 private:
  explicit DemoBots(QObject* parent);
};

// A bot's picture as the stand-in's file host serves it: a face on `colour`, PNG bytes.
QByteArray demoBotPicturePng(QRgb colour);

// The AI provider keys the accounts stored, by lower-cased user name; the
// workbench's tools and the channel assistant answer "no_key" without one.
struct DemoAiKey {
  QString provider;
  QString hint;  // the key's last four characters
};

class DemoAiKeys : public QObject {
  Q_OBJECT
 public:
  static DemoAiKeys& of(testing::FakeService& service);

  QHash<QString, DemoAiKey> byUser;
  bool has(const QString& user) const { return byUser.contains(user.toLower()); }

 private:
  explicit DemoAiKeys(QObject* parent);
};

}  // namespace tavrune::devservice
