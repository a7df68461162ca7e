#include "demo_data.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// The bots of the demo channel: their command list, and answers that come
// back over the gateway a moment after each interaction, the way a bot's
// would. The result endpoint answers the same outcome for a client that polls.
struct DemoInteractionState {
  qint64 nextId = 1;
  QHash<QString, QJsonObject> results;  // interaction id -> outcome
};

DemoInteractionState& demoInteractions() {
  static DemoInteractionState state;
  return state;
}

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
      QJsonObject{{"name", "Translate"}, {"description", "Mesajı çevir"}, {"bot", "helper"}, {"type", 3}},
      QJsonObject{{"name", "Bookmark"}, {"description", "Mesajı kaydet"}, {"bot", "helper"}, {"type", 3}},
  };
}

QString newInteraction() { return QStringLiteral("ix-%1").arg(demoInteractions().nextId++); }

// The bot thinks for a moment, then answers privately.
void answerLater(const QString& interaction, const QString& channel, const QString& content) {
  const QJsonObject reply{{"interaction", interaction}, {"ephemeral", true}, {"content", content}};
  demoInteractions().results.insert(interaction, QJsonObject{{"responded", true}, {"ephemeral", true}, {"content", content}});
  QTimer::singleShot(300, [interaction, channel] { pushDemoEvent("INTERACTION_ACK", channel, QJsonObject{{"interaction", interaction}}); });
  QTimer::singleShot(1200, [reply, channel] { pushDemoEvent("INTERACTION_REPLY", channel, reply); });
}

QString optionText(const QJsonObject& options, const char* key) {
  const QJsonValue v = options.value(QLatin1String(key));
  if (v.isDouble()) return QString::number(v.toInteger());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

void installInteractionsDemo(testing::FakeService& service, const DemoAccount&) {
  service.on("GET", "/interactions/commands/list", [](const RecordedRequest& r) {
    const bool demoChannel = r.query.queryItemValue("channel") == QLatin1String("c-general");
    return FakeReply::json(QJsonObject{{"commands", demoChannel ? demoCommands() : QJsonArray{}}});
  });
  service.on("POST", "/interactions/invoke", [](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    const QString command = bodyText(b, "command");
    const QString channel = bodyText(b, "channelId");
    const QJsonObject options = b.value("options").toObject();
    const QString id = newInteraction();
    if (command == QLatin1String("roll")) {
      const int sides = std::max(2, optionText(options, "sides").toInt());
      answerLater(id, channel, QStringLiteral("🎲 %1 / %2").arg(1 + static_cast<int>(demoInteractions().nextId * 7 % sides)).arg(sides));
    } else if (command == QLatin1String("weather")) {
      answerLater(id, channel, QStringLiteral("☀️ %1: 21°C").arg(optionText(options, "city")));
    } else if (command == QLatin1String("remind")) {
      answerLater(id, channel, QStringLiteral("⏰ %1 dk sonra: %2").arg(optionText(options, "minutes"), optionText(options, "note")));
    } else if (command == QLatin1String("feedback")) {
      const QJsonObject modal{{"interaction", id}, {"customId", "feedback-form"}, {"title", "Geri bildirim"},
                              {"components", QJsonArray{QJsonObject{{"custom_id", "topic"}, {"label", "Konu"}, {"required", true}, {"max", 60}},
                                                        QJsonObject{{"custom_id", "body"}, {"label", "Mesaj"}, {"style", "paragraph"},
                                                                    {"placeholder", "Ne düşünüyorsun?"}, {"min", 5}}}}};
      QTimer::singleShot(400, [modal, channel] { pushDemoEvent("INTERACTION_MODAL", channel, modal); });
    } else if (command == QLatin1String("Translate") || command == QLatin1String("Bookmark")) {
      answerLater(id, channel, QStringLiteral("%1 #%2 ✓").arg(command).arg(b.value("targetMessageId").toInteger()));
    } else {
      return FakeReply::error(QStringLiteral("unknown command"), 404);
    }
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("POST", "/interactions/component", [](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    const QString id = newInteraction();
    const QJsonArray values = b.value("values").toArray();
    const QString what = values.isEmpty() ? bodyText(b, "customId") : values.first().toString();
    answerLater(id, QStringLiteral("c-general"), QStringLiteral("✅ %1").arg(what));
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("POST", "/interactions/modal", [](const RecordedRequest& r) {
    const QString id = newInteraction();
    const QJsonObject fields = r.jsonObject().value("fields").toObject();
    answerLater(id, QStringLiteral("c-general"), QStringLiteral("🙏 %1").arg(fields.value("topic").toString()));
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("POST", "/interactions/autocomplete", [](const RecordedRequest& r) {
    static const QStringList cities{"Ankara", "Antalya", "Berlin", "İstanbul", "İzmir", "Moskova", "Kahire"};
    const QString id = newInteraction();
    const QString typed = bodyText(r.jsonObject(), "value");
    QJsonArray choices;
    for (const QString& city : cities) {
      if (city.contains(typed, Qt::CaseInsensitive)) choices.append(QJsonObject{{"name", city}, {"value", city}});
    }
    const QString channel = bodyText(r.jsonObject(), "channelId");
    QTimer::singleShot(150, [id, choices, channel] {
      pushDemoEvent("INTERACTION_AUTOCOMPLETE", channel, QJsonObject{{"interaction", id}, {"choices", choices}});
    });
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("GET", "/interactions/result", [](const RecordedRequest& r) {
    const QString id = r.query.queryItemValue("id");
    return FakeReply::json(demoInteractions().results.value(id, QJsonObject{{"responded", false}}));
  });
}

const DemoRegistration kInteractionsDemoRegistration("interactions", &installInteractionsDemo);

}  // namespace

}  // namespace tavrune::devservice
