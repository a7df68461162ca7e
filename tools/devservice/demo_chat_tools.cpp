// Demo routes behind the chat page's header tools: the channel assistant
// (status, summon, dismiss) and the catch-up
// summary; and the message menu's translation. The assistant's state holds
// per channel until the service restarts and every change is pushed to the
// channel's guild as the AI_ASSISTANT event; a question to an active
// assistant is answered in the channel. Summoning needs the summoner's own
// AI key (stored on the workbench), speech an OpenAI one.

#include "demo_developers_state.h"
#include "demo_world.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

// The assistant's messages carry its picture on the file host.
const QString kAssistantPicture = QStringLiteral("/files/bots/assistant.png");

struct AssistantDemoState {
  QHash<QString, QJsonObject> byChannel;
};

// A guild channel's assistant is its guild's: only a member calls on it.
// A channel no guild claims is open to every account.
bool mayUse(const DemoWorld& world, const QString& channel, const QString& me) {
  const std::optional<DemoWorld::ChannelInfo> info = world.channel(channel);
  if (!info) return true;
  return std::any_of(info->members.begin(), info->members.end(),
                     [&me](const QString& member) { return member.compare(me, Qt::CaseInsensitive) == 0; });
}

QJsonObject inactiveAssistant() {
  return QJsonObject{{"active", false}, {"mode", ""}, {"scope", ""}, {"speech", false}, {"addedBy", ""}};
}

void installChatToolsDemo(FakeService& service, const DemoAccount&) {
  auto state = std::make_shared<AssistantDemoState>();
  DemoWorld* w = &DemoWorld::of(service);
  const auto tell = [w](const QString& channel, const QJsonObject& assistant) {
    w->push(w->audienceOf(channel), "AI_ASSISTANT", channel, assistant);
  };
  service.on("GET", kAssistantPicture, FakeReply::raw(demoBotPicturePng(0xFF1565C0), 200, "image/png"));
  service.on("GET", "/ai/assistant/status", [state](const RecordedRequest& r) {
    return FakeReply::json(state->byChannel.value(r.query.queryItemValue("channel"), inactiveAssistant()));
  });
  // The assistant runs on the summoner's own key.
  const DemoAiKeys* keys = &DemoAiKeys::of(service);
  w->onSignedIn("POST", "/ai/assistant/summon", [state, tell, keys, w](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString channel = bodyText(b, "channel");
    if (channel.isEmpty()) return FakeReply::error("channel required", 400);
    if (!mayUse(*w, channel, me)) return FakeReply::error("forbidden", 403);
    if (!keys->has(me)) return FakeReply::error("no_key", 400);
    // Listening and speaking aloud go through the OpenAI voice models only.
    if (b.value("speech").toBool() && keys->byUser.value(me.toLower()).provider != QLatin1String("openai")) {
      return FakeReply::error("voice_needs_openai", 400);
    }
    if (state->byChannel.value(channel).value("active").toBool()) return FakeReply::error("already_active", 409);
    const bool speech = b.value("speech").toBool();
    const QString scope = bodyText(b, "scope");
    const QJsonObject active{{"active", true},
                             {"mode", speech || !scope.isEmpty() ? "voice" : "text"},
                             {"scope", scope.isEmpty() ? QStringLiteral("everyone") : scope},
                             {"speech", speech},
                             {"addedBy", me}};
    state->byChannel.insert(channel, active);
    tell(channel, active);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // The one who summoned it, or one who manages the guild, sends it away.
  w->onSignedIn("POST", "/ai/assistant/dismiss", [state, tell, w](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    if (!mayUse(*w, channel, me)) return FakeReply::error("forbidden", 403);
    const QJsonObject assistant = state->byChannel.value(channel);
    if (!assistant.value("active").toBool()) return FakeReply::error("not_active", 404);
    const std::optional<DemoWorld::ChannelInfo> info = w->channel(channel);
    const bool summoner = bodyText(assistant, "addedBy").compare(me, Qt::CaseInsensitive) == 0;
    if (!summoner && !(info && w->manages(info->guild, me))) {
      return FakeReply::error("only the summoner or the server owner can dismiss", 403);
    }
    state->byChannel.remove(channel);
    tell(channel, inactiveAssistant());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // No model behind it: the assistant answers by repeating the question.
  w->onSignedIn("POST", "/ai/assistant/ask", [state, w](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    if (!mayUse(*w, channel, me)) return FakeReply::error("forbidden", 403);
    const QString question = bodyText(r.jsonObject(), "text").trimmed();
    if (!state->byChannel.value(channel).value("active").toBool()) return FakeReply::error("not_active", 404);
    if (question.isEmpty()) return FakeReply::error("text required", 400);
    w->postChannelMessage(channel, QJsonObject{{"username", "assistant"}, {"bot", true}, {"avatar", kAssistantPicture},
                                               {"text", QStringLiteral("@%1 you asked: \"%2\". I am the stand-in "
                                                                       "service's assistant and have no answers of my own.")
                                                            .arg(me, question)}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // A summary that names who spoke and how much; a turn whose text asks to be
  // left out stands for an author who keeps messages out of summaries.
  service.on("POST", "/ai/catchup", [](const RecordedRequest& r) {
    const QJsonArray turns = r.jsonObject().value("turns").toArray();
    if (turns.isEmpty()) return FakeReply::error("no turns", 400);
    QStringList people;
    int redacted = 0;
    for (const QJsonValue& v : turns) {
      const QJsonObject turn = v.toObject();
      if (turn.value("t").toString().contains(QLatin1String("[private]"))) {
        ++redacted;
        continue;
      }
      const QString user = turn.value("u").toString();
      if (!people.contains(user)) people.append(user);
    }
    const QString summary = QStringLiteral("%1 messages since you last read, from %2. The talk was mostly about "
                                           "the weekend plans and who brings the snacks.")
                                .arg(turns.size() - redacted)
                                .arg(people.join(QStringLiteral(", ")));
    return FakeReply::json(QJsonObject{{"summary", summary}, {"redacted", redacted}});
  });
  // No translator here: the text comes back marked with the language asked for.
  service.on("POST", "/translate", [](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    if (bodyText(b, "text").trimmed().isEmpty()) return FakeReply::error("text required", 400);
    return FakeReply::json(QJsonObject{{"text", QStringLiteral("[%1] %2").arg(bodyText(b, "to"), bodyText(b, "text"))}});
  });
}

const DemoRegistration kChatToolsDemoRegistration("chat_tools", &installChatToolsDemo);

}  // namespace

}  // namespace tavrune::devservice
