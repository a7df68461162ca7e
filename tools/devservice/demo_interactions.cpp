#include "demo_developers_state.h"
#include "demo_world.h"

#include "core/time/clock.h"

#include <QHash>
#include <QPointer>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// The bots of the demo channel: their command list, and answers that come
// back over the gateway a moment after each interaction, the way a bot's
// would. The result endpoint answers the same outcome for a client that polls.
// The slow bot answers this long after it was asked, past the client's
// first 30 s, so only an acknowledged interaction still sees the answer.
constexpr qint64 kSlowBotAnswerMs = 40'300;

struct DemoInteractionState {
  DemoWorld* world = nullptr;
  qint64 nextId = 1;
  QHash<QString, QJsonObject> results;  // interaction id -> outcome
};

QJsonArray demoCommands() {
  return QJsonArray{
      QJsonObject{{"name", "roll"}, {"description", "Zar at"}, {"bot", "dicebot"},
                  {"options", QJsonArray{QJsonObject{{"name", "sides"}, {"description", "Yüz sayısı"}, {"type", 4},
                                                     {"required", true},
                                                     {"choices", QJsonArray{QJsonObject{{"name", "d6"}, {"value", 6}},
                                                                            QJsonObject{{"name", "d20"}, {"value", 20}}}}},
                                         QJsonObject{{"name", "secret"}, {"description", "Sadece sen gör"}, {"type", 5}}}}},
      QJsonObject{{"name", "weather"}, {"description", "Hava durumu"}, {"bot", "helper"},
                  {"options", QJsonArray{QJsonObject{{"name", "city"}, {"type", "string"}, {"required", true},
                                                     {"autocomplete", true}}}}},
      QJsonObject{{"name", "remind"}, {"description", "Hatırlatıcı kur"}, {"bot", "helper"},
                  {"options", QJsonArray{QJsonObject{{"name", "minutes"}, {"type", "integer"}, {"required", true}},
                                         QJsonObject{{"name", "note"}, {"type", "string"}}}}},
      QJsonObject{{"name", "feedback"}, {"description", "Geri bildirim formu"}, {"bot", "helper"}},
      // Answered only through the result endpoint, answered 40 s after its
      // acknowledgement, and never answered: the three ways a bot may be slow.
      QJsonObject{{"name", "polled"}, {"description", "Sonucu sorgula"}, {"bot", "helper"}},
      QJsonObject{{"name", "slow"}, {"description", "Düşünür, sonra yanıtlar"}, {"bot", "helper"}},
      QJsonObject{{"name", "silent"}, {"description", "Hiç yanıtlamaz"}, {"bot", "helper"}},
      QJsonObject{{"name", "Translate"}, {"description", "Mesajı çevir"}, {"bot", "helper"}, {"type", 3}},
      QJsonObject{{"name", "Bookmark"}, {"description", "Mesajı kaydet"}, {"bot", "helper"}, {"type", 3}},
  };
}

using DemoInteractions = std::shared_ptr<DemoInteractionState>;

QString newInteraction(DemoInteractionState& s) { return QStringLiteral("ix-%1").arg(s.nextId++); }

// A bot's answer goes to the one who asked, a moment later; the world is
// asked again when the timer fires, so a service gone by then sends nothing.
// The service's clock times it, so tests on virtual time see a bot's delays.
void tellLater(const DemoInteractions& s, int ms, const QString& user, const QString& t, const QString& channel,
               const QJsonObject& d) {
  QPointer<DemoWorld> world(s->world);
  Clock::instance().singleShot(ms, world, [world, user, t, channel, d] {
    if (world) world->push({user}, t, channel, d);
  });
}

// The bot thinks for a moment, then answers privately.
void answerLater(const DemoInteractions& s, const QString& user, const QString& interaction, const QString& channel,
                 const QString& content) {
  const QJsonObject reply{{"interaction", interaction}, {"ephemeral", true}, {"content", content}};
  s->results.insert(interaction, QJsonObject{{"responded", true}, {"ephemeral", true}, {"content", content}});
  tellLater(s, 300, user, "INTERACTION_ACK", channel, QJsonObject{{"interaction", interaction}});
  tellLater(s, 1200, user, "INTERACTION_REPLY", channel, reply);
}

QString optionText(const QJsonObject& options, const char* key) {
  const QJsonValue v = options.value(QLatin1String(key));
  if (v.isDouble()) return QString::number(v.toInteger());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

// A command of a bot installed in the channel's guild: its starter commands
// answer with what they were given (the user a user command names, the
// message a message command names).
bool installedBotAnswer(DemoWorld& world, DemoBots& bots, const DemoInteractions& s, const QString& me,
                        const QString& id, const QString& channel, const QString& command, const QJsonObject& body) {
  const auto info = world.channel(channel);
  if (!info) return false;
  for (const QJsonValue& v : bots.commandsOfGuild(info->guild)) {
    const QJsonObject c = v.toObject();
    if (c.value("name").toString() != command) continue;
    const QJsonObject options = body.value("options").toObject();
    QString content = QStringLiteral("🤖 @%1: %2").arg(c.value("bot").toString(), command);
    if (body.contains("targetUser")) content += QStringLiteral(" → @") + bodyText(body, "targetUser");
    if (body.contains("targetMessageId")) content += QStringLiteral(" → #%1").arg(body.value("targetMessageId").toInteger());
    for (auto it = options.begin(); it != options.end(); ++it) {
      content += QStringLiteral(" %1=%2").arg(it.key(), optionText(options, it.key().toUtf8().constData()));
    }
    answerLater(s, me, id, channel, content);
    return true;
  }
  return false;
}

void installInteractionsDemo(testing::FakeService& service, const DemoAccount&) {
  auto s = std::make_shared<DemoInteractionState>();
  s->world = &DemoWorld::of(service);
  DemoWorld* w = s->world;
  DemoBots* bots = &DemoBots::of(service);
  // The demo channel's scripted bots, then the commands of every bot
  // installed in the channel's guild.
  service.on("GET", "/interactions/commands/list", [w, bots](const RecordedRequest& r) {
    const QString channel = r.query.queryItemValue("channel");
    QJsonArray commands = channel == QLatin1String("c-general") ? demoCommands() : QJsonArray{};
    if (const auto info = w->channel(channel)) {
      for (const QJsonValue& c : bots->commandsOfGuild(info->guild)) commands.append(c);
    }
    return FakeReply::json(QJsonObject{{"commands", commands}});
  });
  w->onSignedIn("POST", "/interactions/invoke", [s, w, bots](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString command = bodyText(b, "command");
    const QString channel = bodyText(b, "channelId");
    const QJsonObject options = b.value("options").toObject();
    const QString id = newInteraction(*s);
    if (command == QLatin1String("roll")) {
      const int sides = std::max(2, optionText(options, "sides").toInt());
      answerLater(s, me, id, channel, QStringLiteral("🎲 %1 / %2").arg(1 + static_cast<int>(s->nextId * 7 % sides)).arg(sides));
    } else if (command == QLatin1String("weather")) {
      answerLater(s, me, id, channel, QStringLiteral("☀️ %1: 21°C").arg(optionText(options, "city")));
    } else if (command == QLatin1String("remind")) {
      answerLater(s, me, id, channel, QStringLiteral("⏰ %1 dk sonra: %2").arg(optionText(options, "minutes"), optionText(options, "note")));
    } else if (command == QLatin1String("feedback")) {
      const QJsonObject modal{{"interaction", id}, {"customId", "feedback-form"}, {"title", "Geri bildirim"},
                              {"components", QJsonArray{QJsonObject{{"custom_id", "topic"}, {"label", "Konu"}, {"required", true}, {"max", 60}},
                                                        QJsonObject{{"custom_id", "body"}, {"label", "Mesaj"}, {"style", "paragraph"},
                                                                    {"placeholder", "Ne düşünüyorsun?"}, {"min", 5}}}}};
      tellLater(s, 400, me, "INTERACTION_MODAL", channel, modal);
    } else if (command == QLatin1String("polled")) {
      s->results.insert(id, QJsonObject{{"responded", true}, {"ephemeral", true}, {"content", QStringLiteral("📬 ") + me}});
    } else if (command == QLatin1String("slow")) {
      s->results.insert(id, QJsonObject{{"deferred", true}, {"responded", false}});
      tellLater(s, 300, me, "INTERACTION_ACK", channel, QJsonObject{{"interaction", id}});
      const QJsonObject reply{{"interaction", id}, {"ephemeral", true}, {"content", QStringLiteral("🐢 ") + me}};
      QPointer<DemoWorld> world(s->world);
      Clock::instance().singleShot(kSlowBotAnswerMs, world, [world, s, id, me, channel, reply] {
        if (!world) return;
        s->results.insert(id, QJsonObject{{"deferred", true}, {"responded", true}, {"ephemeral", true},
                                          {"content", reply.value("content")}});
        world->push({me}, "INTERACTION_REPLY", channel, reply);
      });
    } else if (command == QLatin1String("silent")) {
      // Taken and never answered.
    } else if (installedBotAnswer(*w, *bots, s, me, id, channel, command, b)) {
      // One of the guild's installed bots answered.
    } else if (command == QLatin1String("Translate") || command == QLatin1String("Bookmark")) {
      answerLater(s, me, id, channel, QStringLiteral("%1 #%2 ✓").arg(command).arg(b.value("targetMessageId").toInteger()));
    } else {
      return FakeReply::error(QStringLiteral("unknown command"), 404);
    }
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  w->onSignedIn("POST", "/interactions/component", [s](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString id = newInteraction(*s);
    const QJsonArray values = b.value("values").toArray();
    const QString what = values.isEmpty() ? bodyText(b, "customId") : values.first().toString();
    answerLater(s, me, id, QStringLiteral("c-general"), QStringLiteral("✅ %1").arg(what));
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  w->onSignedIn("POST", "/interactions/modal", [s](const RecordedRequest& r, const QString& me) {
    const QString id = newInteraction(*s);
    const QJsonObject fields = r.jsonObject().value("fields").toObject();
    answerLater(s, me, id, QStringLiteral("c-general"), QStringLiteral("🙏 %1").arg(fields.value("topic").toString()));
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  w->onSignedIn("POST", "/interactions/autocomplete", [s](const RecordedRequest& r, const QString& me) {
    static const QStringList cities{"Ankara", "Antalya", "Berlin", "İstanbul", "İzmir", "Moskova", "Kahire"};
    const QString id = newInteraction(*s);
    const QString typed = bodyText(r.jsonObject(), "value");
    QJsonArray choices;
    for (const QString& city : cities) {
      if (city.contains(typed, Qt::CaseInsensitive)) choices.append(QJsonObject{{"name", city}, {"value", city}});
    }
    const QString channel = bodyText(r.jsonObject(), "channelId");
    tellLater(s, 150, me, "INTERACTION_AUTOCOMPLETE", channel, QJsonObject{{"interaction", id}, {"choices", choices}});
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("GET", "/interactions/result", [s](const RecordedRequest& r) {
    const QString id = r.query.queryItemValue("id");
    return FakeReply::json(s->results.value(id, QJsonObject{{"responded", false}}));
  });
}

const DemoRegistration kInteractionsDemoRegistration("interactions", &installInteractionsDemo);

}  // namespace

}  // namespace tavrune::devservice
