#include "demo_data.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

constexpr int kDemoChatMessages = 10'000;
constexpr int kDemoChatPage = 50;
const char* const kDemoChatChannel = "c-general";

struct DemoChatState {
  std::vector<QJsonObject> messages;  // oldest first, ids 1..n
  qint64 nextId = 1;
  QJsonArray scheduled;
  QJsonArray saved;
  QJsonArray reminders;
  qint64 nextScheduleId = 1;
};

// The stand-in's own address: link previews name their picture absolutely.
QString& demoChatMediaBase() {
  static QString base;
  return base;
}

DemoChatState& demoChat() {
  static DemoChatState state;
  return state;
}

// Varied rows: short and long texts, formatting, code, replies, embeds,
// reactions, attachments, system lines and one poll near the end.
QJsonObject demoChatMessage(qint64 id, const QDateTime& at) {
  static const QStringList authors{"ayse", "mehmet", "demo", "zeynep", "can", "elif"};
  static const QStringList lines{
      "selam herkese!",
      "Bu akşam oyun var mı?",
      "**Toplantı** yarın 18:00'de, _unutmayın_.",
      "Şuna bakın: https://example.org/docs/getting_started",
      "```\nfor (int i = 0; i < 3; ++i) print(i);\n```",
      "Uzun bir mesaj: bu kanalda geçen hafta konuştuğumuz her şeyi toparlayan, birkaç satıra yayılan ve pencere "
      "daraldıkça satır satır kırılan bir özet. Yeni sürüm, yeni harita ve turnuva takvimi burada.",
      "||spoiler: kazanan belli|| 😄",
      "👍",
      "> alıntı satırı\ncevap satırı",
      "@demo sen de gelir misin?",
  };
  QJsonObject m{{"id", id},
                {"username", authors[(id / 3) % authors.size()]},
                {"text", lines[(id * 7) % lines.size()]},
                {"at", at.toString(Qt::ISODateWithMs)}};
  if (id % 500 == 0) return QJsonObject{{"id", id}, {"username", "system"}, {"system", true},
                                        {"text", "yeni bir üye katıldı"}, {"at", at.toString(Qt::ISODateWithMs)}};
  if (id % 5 == 0) {
    m.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", int(id % 9) + 1}, {"mine", id % 10 == 0}},
                                     QJsonObject{{"emoji", "🎉"}, {"count", 1}, {"mine", false}}});
  }
  if (id % 37 == 0) {
    m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org"}, {"siteName", "Example"},
                                              {"title", "Bağlantı önizlemesi"},
                                              {"description", "Sayfanın kendi hakkında söylediği."}}});
  }
  if (id % 53 == 0) m.insert("attachment", QStringLiteral("/files/uploads/demo-%1.txt").arg(id));
  if (id % 41 == 0 && id > 1) {
    m.insert("replyToId", id - 1);
    m.insert("replyUser", authors[((id - 1) / 3) % authors.size()]);
    m.insert("replyText", lines[((id - 1) * 7) % lines.size()]);
  }
  if (id % 97 == 0) m.insert("edited", true);
  if (id == kDemoChatMessages - 3) m.insert("text", QString::fromUtf8("📊 Bu akşam ne oynayalım? [poll:1]"));
  if (id == kDemoChatMessages - 20) m.insert("pinned", true);
  // The newest page shows each kind of picture and an audio attachment
  // (their files are served by the chat media demo).
  if (id == kDemoChatMessages - 1) {
    m.insert("text", QStringLiteral("Dünkü maçtan bir kare"));
    m.insert("attachment", QStringLiteral("/files/uploads/demo-photo.png"));
  }
  if (id == kDemoChatMessages - 2) {
    m.insert("text", QString());
    m.insert("attachment", QStringLiteral("/files/uploads/demo-voice.wav"));
  }
  if (id == kDemoChatMessages - 4) {
    m.insert("text", QString());
    m.insert("sticker", QStringLiteral("/files/stickers/selam.png"));
  }
  if (id == kDemoChatMessages - 5) {
    m.insert("text", QStringLiteral("Yeni harita: https://example.org/maps/bazaar"));
    m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org/maps/bazaar"}, {"siteName", "Example"},
                                              {"title", "Çarşı haritası"}, {"description", "Dar sokaklar ve iki meydan."},
                                              {"image", demoChatMediaBase() + QStringLiteral("/files/previews/bazaar.png")}}});
  }
  if (id == kDemoChatMessages - 7) {
    m.insert("text", QStringLiteral("Hassas içerik, dikkat"));
    m.insert("attachment", QStringLiteral("/files/uploads/s_demo-secret.png"));
  }
  if (id == kDemoChatMessages - 6) {
    // A bot message with components, answered by the interactions demo.
    m.insert("username", "dicebot");
    m.insert("text", QStringLiteral("Bu akşamki turnuva için hazır mısın?"));
    m.insert("components",
             QJsonArray{QJsonObject{{"components", QJsonArray{QJsonObject{{"type", "button"}, {"style", "primary"}, {"label", "Katıl"},
                                                                          {"emoji", "✅"}, {"custom_id", "join"}},
                                                              QJsonObject{{"type", "button"}, {"style", "danger"}, {"label", "Vazgeç"},
                                                                          {"custom_id", "leave"}},
                                                              QJsonObject{{"type", "button"}, {"style", "link"}, {"label", "Kurallar"},
                                                                          {"url", "https://example.org/rules"}},
                                                              QJsonObject{{"type", "button"}, {"label", "Dolu"}, {"disabled", true},
                                                                          {"custom_id", "full"}}}}},
                        QJsonObject{{"components", QJsonArray{QJsonObject{
                                                       {"type", "select"}, {"custom_id", "team"}, {"placeholder", "Takım seç"},
                                                       {"options", QJsonArray{QJsonObject{{"value", "red"}, {"label", "Kırmızı"}, {"emoji", "🔴"}},
                                                                              QJsonObject{{"value", "blue"}, {"label", "Mavi"}, {"emoji", "🔵"}}}}}}}}});
  }
  return m;
}

void seedDemoChat() {
  DemoChatState& s = demoChat();
  if (!s.messages.empty()) return;
  const QDateTime last = QDateTime::currentDateTimeUtc();
  s.messages.reserve(kDemoChatMessages);
  for (qint64 id = 1; id <= kDemoChatMessages; ++id) {
    s.messages.push_back(demoChatMessage(id, last.addSecs(-90 * (kDemoChatMessages - id))));
  }
  s.nextId = kDemoChatMessages + 1;
}

QJsonObject* demoChatFind(qint64 id) {
  auto& list = demoChat().messages;
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](const QJsonObject& m, qint64 v) { return m.value("id").toInteger() < v; });
  if (it == list.end() || it->value("id").toInteger() != id) return nullptr;
  return &*it;
}

FakeReply demoChatOk() { return FakeReply::json(QJsonObject{{"ok", true}}); }

// A page of the demo channel: the newest 50, or the 50 before "before".
FakeReply demoChatPage(const RecordedRequest& r) {
  if (r.query.queryItemValue("channel") != QLatin1String(kDemoChatChannel)) {
    return FakeReply::json(QJsonObject{{"messages", QJsonArray{}}});
  }
  const auto& list = demoChat().messages;
  qint64 end = static_cast<qint64>(list.size());
  const bool older = r.query.hasQueryItem("before");
  if (older) {
    const qint64 before = r.query.queryItemValue("before").toLongLong();
    end = std::lower_bound(list.begin(), list.end(), before,
                           [](const QJsonObject& m, qint64 v) { return m.value("id").toInteger() < v; }) -
          list.begin();
  }
  QJsonArray items;
  for (qint64 i = std::max<qint64>(0, end - kDemoChatPage); i < end; ++i) items.append(list[i]);
  QJsonObject body{{"messages", items}};
  if (!older) body.insert("lastReadId", static_cast<qint64>(kDemoChatMessages - 12));
  return FakeReply::json(body);
}

void installChatDemo(testing::FakeService& service, const DemoAccount& account) {
  demoChatMediaBase() = service.baseUrl();
  seedDemoChat();
  const QString me = account.username;
  service.on("GET", "/messages", &demoChatPage);
  service.on("POST", "/messages", [me](const RecordedRequest& r) {
    DemoChatState& s = demoChat();
    const QJsonObject b = r.jsonObject();
    QJsonObject m{{"id", s.nextId++}, {"username", me}, {"text", bodyText(b, "text")},
                  {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}, {"nonce", b.value("nonce")}};
    if (b.contains("attachment")) m.insert("attachment", b.value("attachment"));
    if (b.contains("replyTo")) m.insert("replyToId", b.value("replyTo").toObject().value("id"));
    if (bodyText(b, "channel") == QLatin1String(kDemoChatChannel)) s.messages.push_back(m);
    return FakeReply::json(m);
  });
  service.on("POST", "/messages/edit", [](const RecordedRequest& r) {
    QJsonObject* m = demoChatFind(r.jsonObject().value("messageId").toInteger());
    if (!m) return FakeReply::error("not_found", 404);
    m->insert("text", r.jsonObject().value("text"));
    m->insert("edited", true);
    return demoChatOk();
  });
  service.on("POST", "/messages/delete", [](const RecordedRequest& r) {
    auto& list = demoChat().messages;
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const QJsonObject& m) { return m.value("id").toInteger() == id; }),
               list.end());
    return demoChatOk();
  });
  service.on("POST", "/messages/react", [](const RecordedRequest& r) {
    QJsonObject* m = demoChatFind(r.jsonObject().value("messageId").toInteger());
    if (!m) return FakeReply::error("not_found", 404);
    const QString emoji = r.jsonObject().value("emoji").toString();
    QJsonArray reactions = m->value("reactions").toArray();
    bool found = false;
    for (int i = 0; i < reactions.size(); ++i) {
      QJsonObject x = reactions[i].toObject();
      if (x.value("emoji").toString() != emoji) continue;
      found = true;
      const bool mine = !x.value("mine").toBool();
      x.insert("mine", mine);
      x.insert("count", x.value("count").toInt() + (mine ? 1 : -1));
      if (x.value("count").toInt() <= 0) reactions.removeAt(i);
      else reactions[i] = x;
      break;
    }
    if (!found) reactions.append(QJsonObject{{"emoji", emoji}, {"count", 1}, {"mine", true}});
    m->insert("reactions", reactions);
    return demoChatOk();
  });
  service.on("POST", "/messages/pin", [](const RecordedRequest& r) {
    QJsonObject* m = demoChatFind(r.jsonObject().value("messageId").toInteger());
    if (!m) return FakeReply::error("not_found", 404);
    m->insert("pinned", r.jsonObject().value("pinned").toBool(true));
    return demoChatOk();
  });
  service.on("GET", "/messages/pins", [](const RecordedRequest&) {
    QJsonArray pins;
    for (const QJsonObject& m : demoChat().messages) {
      if (m.value("pinned").toBool()) pins.append(m);
    }
    return FakeReply::json(QJsonObject{{"messages", pins}});
  });
  service.on("GET", "/messages/search", [](const RecordedRequest& r) {
    const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
    if (r.query.queryItemValue("scope") == QLatin1String("dm")) {
      return FakeReply::json(QJsonObject{{"messages", searchDemoDirectMessages(q)}});
    }
    QJsonArray found;
    const auto& list = demoChat().messages;
    for (auto it = list.rbegin(); it != list.rend() && found.size() < 25; ++it) {
      if (!q.isEmpty() && it->value("text").toString().contains(q, Qt::CaseInsensitive)) found.append(*it);
    }
    return FakeReply::json(QJsonObject{{"messages", found}});
  });
  service.on("GET", "/messages/reactors", FakeReply::json(QJsonObject{{"users", QJsonArray{"ayse", "can"}}}));
  service.on("POST", "/messages/forward", demoChatOk());
  service.on("POST", "/messages/purge", FakeReply::error("no_perm", 403));
  service.on("POST", "/messages/schedule", [](const RecordedRequest& r) {
    DemoChatState& s = demoChat();
    const QJsonObject b = r.jsonObject();
    s.scheduled.append(QJsonObject{{"id", s.nextScheduleId++}, {"text", b.value("text")}, {"sendAt", b.value("sendAt")}});
    return demoChatOk();
  });
  service.on("GET", "/messages/scheduled",
             [](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"scheduled", demoChat().scheduled}}); });
  service.on("POST", "/messages/schedule/cancel", [](const RecordedRequest& r) {
    QJsonArray& list = demoChat().scheduled;
    for (int i = 0; i < list.size(); ++i) {
      if (list[i].toObject().value("id").toInteger() == r.jsonObject().value("id").toInteger()) list.removeAt(i--);
    }
    return demoChatOk();
  });
  service.on("POST", "/channels/read", demoChatOk());
  service.on("POST", "/channels/unread", demoChatOk());
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  service.on("POST", "/presence/typing", demoChatOk());
  service.on("POST", "/polls/create", demoChatOk());
  service.on("GET", "/saved", [](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"saved", demoChat().saved}}); });
  service.on("POST", "/saved", [](const RecordedRequest& r) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    const QJsonObject* m = demoChatFind(id);
    demoChat().saved.append(QJsonObject{{"messageId", id}, {"channelId", kDemoChatChannel},
                                        {"username", m ? m->value("username") : QJsonValue("")},
                                        {"text", m ? m->value("text") : QJsonValue("")}, {"available", m != nullptr}});
    return demoChatOk();
  });
  service.on("POST", "/saved/remove", [](const RecordedRequest& r) {
    QJsonArray& list = demoChat().saved;
    for (int i = 0; i < list.size(); ++i) {
      if (list[i].toObject().value("messageId").toInteger() == r.jsonObject().value("messageId").toInteger()) {
        list.removeAt(i--);
      }
    }
    return demoChatOk();
  });
  service.on("GET", "/reminders",
             [](const RecordedRequest&) { return FakeReply::json(QJsonObject{{"reminders", demoChat().reminders}}); });
  service.on("POST", "/reminders", [](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    demoChat().reminders.append(QJsonObject{{"id", QStringLiteral("r%1").arg(demoChat().reminders.size() + 1)},
                                            {"text", b.value("text")}, {"remindAt", b.value("remindAt")}});
    return demoChatOk();
  });
  service.on("POST", "/reminders/cancel", demoChatOk());
  service.on("GET", "/mentions", FakeReply::json(QJsonObject{{"mentions", QJsonArray{}}}));
}

const DemoRegistration kChatDemoRegistration("chat", &installChatDemo);

}  // namespace

}  // namespace tavrune::devservice
