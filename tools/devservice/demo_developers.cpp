// Demo routes of the developer platform: each account's applications and
// their bots (the token and client secret shown once, kept as hashes), the
// public bot directory with the service's own verified bots, and the bots
// installed in each guild, whose commands join that guild's command list.

#include "demo_developers_state.h"
#include "demo_world.h"

#include "support/image_bytes.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

// Keeps the developer platform's state in one DemoBots object per service and registers the routes
// that read and change it. The app list holds owners, hashes and commands, the guild table holds
// installs with their permissions, and bot names join the two. Installation seeds two verified
// bots, then registers handlers that capture the same DemoBots pointer, so the next request sees
// what an earlier one changed. Routes that change an app pass one shared owner check, and routes
// that change a guild's bots ask the world whether the caller manages it.
DemoBots::DemoBots(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("demo-bots")); }

// Finds the state by its object name among the service's direct children and creates it on the
// first call. The constructor must set this same name, or each call would make a new, empty state.
// The service is the parent and deletes it.
DemoBots& DemoBots::of(FakeService& service) {
  if (auto* bots = service.findChild<DemoBots*>(QStringLiteral("demo-bots"), Qt::FindDirectChildrenOnly)) return *bots;
  return *new DemoBots(&service);
}

// Bot names match without regard to case. The pointer leads into the apps list, so it must not be
// kept across an append or a removal, which can move or destroy the entries.
DemoApp* DemoBots::appOfBot(const QString& bot) {
  for (DemoApp& app : apps) {
    if (app.bot.compare(bot, Qt::CaseInsensitive) == 0) return &app;
  }
  return nullptr;
}

DemoApp* DemoBots::appWithId(const QString& id) {
  for (DemoApp& app : apps) {
    if (app.id == id) return &app;
  }
  return nullptr;
}

// Counts install entries at the time of the call, so add and remove have no counter to update.
// Since /guilds/bots/add refuses a bot the guild already has, each guild adds at most one.
int DemoBots::serversOf(const QString& bot) const {
  int n = 0;
  for (const QList<DemoInstalledBot>& list : byGuild) {
    for (const DemoInstalledBot& b : list) n += b.bot.compare(bot, Qt::CaseInsensitive) == 0 ? 1 : 0;
  }
  return n;
}

bool DemoBots::installed(const QString& guild, const QString& bot) const {
  for (const DemoInstalledBot& b : byGuild.value(guild)) {
    if (b.bot.compare(bot, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Joins installs and apps by bot name, in install order and then in the app's own order. With
// guardbot and then pollbot installed, the result is lockdown naming guardbot, then poll naming
// pollbot. An install without a matching app adds nothing.
QJsonArray DemoBots::commandsOfGuild(const QString& guild) const {
  QJsonArray out;
  for (const DemoInstalledBot& b : byGuild.value(guild)) {
    for (const DemoApp& app : apps) {
      if (app.bot.compare(b.bot, Qt::CaseInsensitive) != 0) continue;
      for (const QJsonValue& c : app.commands) {
        QJsonObject command = c.toObject();
        command.insert("bot", app.bot);
        out.append(command);
      }
    }
  }
  return out;
}

namespace {

QByteArray secretHash(const QString& secret) {
  return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

// 32 random bytes in base64url: what a bot token or client secret is.
QString newSecret() {
  // Eight 32-bit words make the 32 bytes, and base64url without padding turns them into 43
  // characters that need no escaping in a URL.
  std::array<quint32, 8> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The public half of a fresh Ed25519 key pair, in hex; the private half is
// not needed by the stand-in, which signs nothing.
QString newPublicKey() {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  QString hex;
  // The chain stops at the first failed step, and the result is then an empty string, not an
  // error. On success the 32 raw bytes become 64 hex digits.
  if (ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1) {
    std::array<unsigned char, 32> raw{};
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, raw.data(), &length) == 1) {
      hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw.data()), int(length)).toHex());
    }
  }
  EVP_PKEY_free(key);
  EVP_PKEY_CTX_free(ctx);
  return hex;
}

// What a new bot publishes until its developer changes it: one of each kind.
QJsonArray starterCommands(const QString& appName) {
  return QJsonArray{
      QJsonObject{{"name", "hello"}, {"description", appName + QStringLiteral(" says hello")}, {"type", 1},
                  {"options", QJsonArray{QJsonObject{{"name", "who"}, {"type", "user"}},
                                         QJsonObject{{"name", "loud"}, {"type", "boolean"}}}}},
      QJsonObject{{"name", "Wave"}, {"description", "Wave at this user"}, {"type", 2}},
      QJsonObject{{"name", "Quote"}, {"description", "Quote this message"}, {"type", 3}},
  };
}

// The owner's view of an app. Neither hash is part of it, so a lost token or secret cannot be
// looked up here, only replaced by a new one.
QJsonObject appJson(const DemoApp& app, const DemoBots& bots) {
  return QJsonObject{{"id", app.id},
                     {"name", app.name},
                     {"description", app.description},
                     {"bot", app.bot},
                     {"public", app.isPublic},
                     {"servers", bots.serversOf(app.bot)},
                     {"icon", app.icon},
                     {"publicKey", app.publicKey},
                     {"interactionsEndpointUrl", app.interactionsEndpointUrl},
                     {"verified", app.verified},
                     {"supportUrl", app.supportUrl},
                     {"suggestedPermissions", app.suggestedPermissions}};
}

QJsonObject directoryJson(const DemoApp& app, const DemoBots& bots) {
  return QJsonObject{{"bot", app.bot},
                     {"name", app.name},
                     {"description", app.description},
                     {"commands", int(app.commands.size())},
                     {"servers", bots.serversOf(app.bot)},
                     {"icon", app.icon},
                     {"verified", app.verified},
                     {"supportUrl", app.supportUrl},
                     {"suggestedPermissions", app.suggestedPermissions}};
}

// The service's own bots have pictures on its file host.
QString botPicturePath(const QString& bot) { return QStringLiteral("/files/bots/") + bot + QStringLiteral(".png"); }

}  // namespace

QByteArray demoBotPicturePng(QRgb colour) {
  QImage image(128, 128, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(colour));
  {
    // The inner block destroys the painter, which ends the painting, before the image is encoded
    // below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Two eyes: a face for a bot.
    p.drawEllipse(QRectF(34, 46, 20, 20));
    p.drawEllipse(QRectF(74, 46, 20, 20));
    p.drawRoundedRect(QRectF(38, 82, 52, 10), 5, 5);
  }
  return testing::encodedImage(image);
}

namespace {

// These bots get no owner and no token hash, so a signed-in user's name does not match them in the
// owner check and /bot/me skips them. Permissions are sums of bits: 2 + 8 + 16 = 26 for guardbot.
void seedServiceBots(DemoBots& bots) {
  DemoApp guard;
  guard.id = "app-guard";
  guard.name = "Guard";
  guard.description = "Keeps spam and raids out";
  guard.bot = "guardbot";
  guard.isPublic = true;
  guard.verified = true;
  guard.suggestedPermissions = 2 | 8 | 16;
  guard.publicKey = newPublicKey();
  guard.icon = botPicturePath(guard.bot);
  guard.commands = QJsonArray{QJsonObject{{"name", "lockdown"}, {"description", "Slow the channel down"}, {"type", 1}}};
  DemoApp polls;
  polls.id = "app-polls";
  polls.name = "Polls";
  polls.description = "Quick polls and votes";
  polls.bot = "pollbot";
  polls.isPublic = true;
  polls.verified = true;
  polls.suggestedPermissions = 2 | 4;
  polls.publicKey = newPublicKey();
  polls.icon = botPicturePath(polls.bot);
  polls.commands = QJsonArray{QJsonObject{{"name", "poll"}, {"description", "Ask the channel"}, {"type", 1},
                                          {"options", QJsonArray{QJsonObject{{"name", "question"}, {"type", 3},
                                                                             {"required", true}}}}}};
  bots.apps << guard << polls;
}

// An empty search matches every app. Otherwise one hit in the three texts is enough: "raid" finds
// Guard through its description alone.
bool matchesSearch(const DemoApp& app, const QString& q) {
  if (q.isEmpty()) return true;
  return app.name.contains(q, Qt::CaseInsensitive) || app.bot.contains(q, Qt::CaseInsensitive) ||
         app.description.contains(q, Qt::CaseInsensitive);
}

// A bot's user name from an app name: lower-case letters and digits, "bot"
// at the end, made unique among the accounts and bots.
QString botNameFor(const QString& appName, DemoWorld& world, DemoBots& bots) {
  QString base;
  for (const QChar c : appName.toLower()) {
    // The limit of 128 drops letters outside ASCII, which isLetterOrNumber would accept. "My App!"
    // gives myapp and then myappbot; a name with no usable character becomes appbot.
    if (c.isLetterOrNumber() && c.unicode() < 128) base.append(c);
  }
  if (base.isEmpty()) base = QStringLiteral("app");
  if (!base.endsWith(QLatin1String("bot"))) base += QStringLiteral("bot");
  QString name = base;
  // Counts up until neither a bot nor an account has the name: if chatbot is taken, chatbot2 is
  // tried, then chatbot3. The number follows the whole base, "bot" included.
  for (int n = 2; bots.appOfBot(name) || world.userNamed(name); ++n) name = base + QString::number(n);
  return name;
}

void installDevelopersDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  DemoBots* bots = &DemoBots::of(service);
  seedServiceBots(*bots);
  service.on("GET", botPicturePath(QStringLiteral("guardbot")), FakeReply::raw(demoBotPicturePng(0xFF2E7D32), 200, "image/png"));
  service.on("GET", botPicturePath(QStringLiteral("pollbot")), FakeReply::raw(demoBotPicturePng(0xFF6A1B9A), 200, "image/png"));
  // The shared pointer lets the handler advance the counter although a lambda's captured copies
  // are const. Ids run app-1, app-2 and so on and are not reused after a deletion.
  auto nextId = std::make_shared<qint64>(1);

  w->onSignedIn("GET", "/developers/apps", [bots](const RecordedRequest&, const QString& me) {
    QJsonArray out;
    for (const DemoApp& app : bots->apps) {
      // Owners are stored in lower case, so the caller's name is lowered before each comparison.
      if (app.owner == me.toLower()) out.append(appJson(app, *bots));
    }
    return FakeReply::json(QJsonObject{{"apps", out}});
  });
  w->onSignedIn("POST", "/developers/apps", [w, bots, nextId](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString name = bodyText(b, "name").trimmed();
    if (name.isEmpty()) return FakeReply::error("name required", 400);
    DemoApp app;
    app.id = QStringLiteral("app-%1").arg((*nextId)++);
    app.owner = me.toLower();
    app.name = name;
    app.description = bodyText(b, "description");
    app.bot = botNameFor(name, *w, *bots);
    app.publicKey = newPublicKey();
    app.commands = starterCommands(name);
    const QString token = newSecret();
    const QString secret = newSecret();
    app.tokenHash = secretHash(token);
    app.secretHash = secretHash(secret);
    bots->apps.append(app);
    return FakeReply::json(QJsonObject{{"id", app.id}, {"bot", app.bot}, {"token", token}, {"clientSecret", secret}});
  });
  // The app of the request's "id", only for its owner.
  const auto ownApp = [bots](const RecordedRequest& r, const QString& me, DemoApp** out) -> std::optional<FakeReply> {
    // Returns a refusal to pass on, or nullopt after setting *out. An unknown id gets 404, another
    // owner's app 403. The pointer is good only until the apps list changes.
    DemoApp* app = bots->appWithId(bodyText(r.jsonObject(), "id"));
    if (!app) return FakeReply::error("unknown app", 404);
    if (app->owner != me.toLower()) return FakeReply::error("no permission", 403);
    *out = app;
    return std::nullopt;
  };
  w->onSignedIn("POST", "/developers/apps/token", [ownApp](const RecordedRequest& r, const QString& me) {
    DemoApp* app = nullptr;
    if (auto refused = ownApp(r, me, &app)) return *refused;
    const QString token = newSecret();
    // Overwriting the hash is what ends the old token, since /bot/me compares with this value
    // alone.
    app->tokenHash = secretHash(token);
    return FakeReply::json(QJsonObject{{"token", token}});
  });
  w->onSignedIn("POST", "/developers/apps/regen-secret", [ownApp](const RecordedRequest& r, const QString& me) {
    DemoApp* app = nullptr;
    if (auto refused = ownApp(r, me, &app)) return *refused;
    const QString secret = newSecret();
    app->secretHash = secretHash(secret);
    return FakeReply::json(QJsonObject{{"clientSecret", secret}});
  });
  w->onSignedIn("POST", "/developers/apps/update", [ownApp](const RecordedRequest& r, const QString& me) {
    DemoApp* app = nullptr;
    if (auto refused = ownApp(r, me, &app)) return *refused;
    const QJsonObject b = r.jsonObject();
    // The update replaces the whole form and does not merge: without "public" in the body the app
    // turns private, and without "suggestedPermissions" the value becomes 0. Name, bot name and
    // commands stay as they were.
    app->description = bodyText(b, "description");
    app->isPublic = b.value("public").toBool();
    app->redirectUris = bodyText(b, "redirectUris");
    app->icon = bodyText(b, "icon");
    app->interactionsEndpointUrl = bodyText(b, "interactionsEndpointUrl");
    app->supportUrl = bodyText(b, "supportUrl");
    // 511 keeps the lowest nine bits and clears the rest, so 600 is stored as 88.
    app->suggestedPermissions = b.value("suggestedPermissions").toInteger() & 511;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("POST", "/developers/apps/delete", [ownApp, bots](const RecordedRequest& r, const QString& me) {
    DemoApp* app = nullptr;
    if (auto refused = ownApp(r, me, &app)) return *refused;
    const QString bot = app->bot;
    // The bot is taken out of every guild as well, so no install is left behind whose bot has no
    // app.
    for (QList<DemoInstalledBot>& list : bots->byGuild) {
      list.removeIf([&bot](const DemoInstalledBot& b) { return b.bot.compare(bot, Qt::CaseInsensitive) == 0; });
    }
    // The id is captured by value because app points into the very list being filtered, where
    // entries move while the predicate runs. app must not be used after this line.
    bots->apps.removeIf([id = app->id](const DemoApp& a) { return a.id == id; });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // What a bot program would call with its token: who the token belongs to.
  // A reset token is refused from then on.
  service.on("GET", "/bot/me", [bots](const RecordedRequest& r) {
    // This route is registered without the sign-in wrapper and checks the header itself. "Bot abc"
    // yields abc; a header without that exact prefix gets 401.
    const QString auth = r.header("authorization");
    const QString token = auth.startsWith(QLatin1String("Bot ")) ? auth.mid(4) : QString();
    if (token.isEmpty()) return FakeReply::error("unauthorized", 401);
    const QByteArray hash = secretHash(token);
    for (const DemoApp& app : bots->apps) {
      if (!app.tokenHash.isEmpty() && app.tokenHash == hash) return FakeReply::json(QJsonObject{{"bot", app.bot}});
    }
    return FakeReply::error("unauthorized", 401);
  });

  service.on("GET", "/directory", [bots](const RecordedRequest& r) {
    const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
    const bool verifiedOnly = r.query.queryItemValue("verified") == QLatin1String("1");
    QJsonArray out;
    for (const DemoApp& app : bots->apps) {
      // A verified bot is listed even when it is not public. A private, unverified one stays
      // hidden, also from its owner.
      if (!app.isPublic && !app.verified) continue;
      if (verifiedOnly && !app.verified) continue;
      if (matchesSearch(app, q)) out.append(directoryJson(app, *bots));
    }
    return FakeReply::json(QJsonObject{{"bots", out}});
  });

  w->onSignedIn("GET", "/guilds/bots", [bots](const RecordedRequest& r, const QString&) {
    const QString guild = r.query.queryItemValue("guildId");
    QJsonArray out;
    for (const DemoInstalledBot& b : bots->byGuild.value(guild)) {
      // The lookup may give null; the install is then still listed, with an empty description. The
      // permissions are those granted in this guild, not the suggested ones.
      const DemoApp* app = bots->appOfBot(b.bot);
      out.append(QJsonObject{{"bot", b.bot}, {"description", app ? app->description : QString()},
                             {"permissions", b.permissions}});
    }
    return FakeReply::json(QJsonObject{{"bots", out}});
  });
  w->onSignedIn("POST", "/guilds/bots/add", [w, bots](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString guild = bodyText(b, "guildId");
    if (!w->manages(guild, me)) return FakeReply::error("no permission", 403);
    const DemoApp* app = bots->appOfBot(bodyText(b, "bot"));
    // Only a public bot, a verified one or one of the caller's own may be added.
    if (!app || (!app->isPublic && !app->verified && app->owner != me.toLower())) {
      return FakeReply::error("unknown bot", 404);
    }
    if (bots->installed(guild, app->bot)) return FakeReply::error("already added", 409);
    // operator[] creates the list for a guild's first bot. The app's own spelling is stored, not
    // the caller's, and missing permissions become 0.
    bots->byGuild[guild].append(DemoInstalledBot{app->bot, b.value("permissions").toInteger() & 511});
    return FakeReply::json(QJsonObject{{"ok", true}, {"bot", app->bot}});
  });
  w->onSignedIn("POST", "/guilds/bots/permissions", [w, bots](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString guild = bodyText(b, "guildId");
    if (!w->manages(guild, me)) return FakeReply::error("no permission", 403);
    for (DemoInstalledBot& installed : bots->byGuild[guild]) {
      if (installed.bot.compare(bodyText(b, "bot"), Qt::CaseInsensitive) != 0) continue;
      installed.permissions = b.value("permissions").toInteger() & 511;
      return FakeReply::json(QJsonObject{{"ok", true}});
    }
    return FakeReply::error("unknown bot", 404);
  });
  w->onSignedIn("POST", "/guilds/bots/remove", [w, bots](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString guild = bodyText(b, "guildId");
    if (!w->manages(guild, me)) return FakeReply::error("no permission", 403);
    const QString bot = bodyText(b, "bot");
    const qsizetype removed = bots->byGuild[guild].removeIf(
        [&bot](const DemoInstalledBot& x) { return x.bot.compare(bot, Qt::CaseInsensitive) == 0; });
    // removeIf returns how many entries it dropped, so one pass removes the bot and tells whether
    // it was there.
    if (removed == 0) return FakeReply::error("unknown bot", 404);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

// Constructed during static initialisation with the address of the installer, which nothing else
// here calls.
const DemoRegistration kDevelopersDemoRegistration("developers", &installDevelopersDemo);

}  // namespace

}  // namespace tavrune::devservice
