// The chat page's header tools against the stand-in service: pins, search,
// catch-up, the assistant, purge and the thread list, first as plain
// objects, then through the page's buttons and sheets.
#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/chat/presentation/controllers/channel_tools.h"
#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject systemMsg(qint64 id) {
  QJsonObject m = chatMsg(id, "", "joined");
  m.insert("system", true);
  return m;
}

// The page's routes that every test needs answered.
void serveChatBasics(FakeService& service) {
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
  service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
}

class ChannelToolsTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    serveChatBasics(service);
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
  }
  std::unique_ptr<ChannelTools> toolsFor(ChatPageModel& model) {
    return std::make_unique<ChannelTools>(model, appContainer().read(messageOpsControllerProvider));
  }
  QStringList noticesOf(const QSignalSpy& spy) {
    QStringList out;
    for (const auto& args : spy) out << args[0].toString();
    return out;
  }
};

}  // namespace

TEST(ChannelToolRules, QueriesHeadingsRoutesAndTexts) {
  L10n::setLang("en");
  EXPECT_EQ(ChannelTools::searchQuery("   "), std::nullopt);
  EXPECT_EQ(ChannelTools::searchQuery(""), std::nullopt);
  EXPECT_EQ(ChannelTools::searchQuery("  from:bob lunch \n"), QString("from:bob lunch"));
  EXPECT_EQ(ChannelTools::searchHeading("lunch", 3), QString::fromUtf8("🔍 \"lunch\" — 3 ") + L10n::t("results_word"));
  EXPECT_EQ(ChannelTools::threadsLocation("c1", "a b&c"), "/channel/c1/threads?name=a%20b%26c");
  EXPECT_EQ(ChannelTools::threadsLocation("c9", QString::fromUtf8("genel/şey")),
            "/channel/c9/threads?name=genel%2F%C5%9Fey");

  EXPECT_EQ(ChannelTools::catchUpFailureKey("no_key"), "catchup_no_key");
  EXPECT_EQ(ChannelTools::catchUpFailureKey("error: no_key for user"), "catchup_no_key");
  EXPECT_EQ(ChannelTools::catchUpFailureKey("request failed"), "error_occurred");
  EXPECT_EQ(ChannelTools::catchUpFailureKey(""), "error_occurred");

  EXPECT_EQ(ChannelTools::summonNoticeKey(std::nullopt), std::nullopt);
  EXPECT_EQ(ChannelTools::summonNoticeKey(QString("cancelled")), std::nullopt);
  EXPECT_EQ(ChannelTools::summonNoticeKey(QString("already_active")), QString("aia_err_exists"));
  EXPECT_EQ(ChannelTools::dismissNoticeKey("only the summoner or the server owner can dismiss"), "aia_err_dismiss");
  EXPECT_EQ(ChannelTools::dismissNoticeKey("not_active"), "aia_err_gone");

  const QList<std::pair<QString, QString>> codes{
      {"no_key", "aia_err_nokey"},
      {"already_active", "aia_err_exists"},
      {"not_active", "aia_err_gone"},
      {"scope_restricted", "aia_err_scope"},
      {"owner_key_missing", "aia_err_owner_key"},
      {"voice_needs_openai", "aia_err_voice_openai"},
      {"voice_unavailable", "aia_err_voice_unavailable"},
      {"key_invalid", "ai_err_invalid"},
      {"quota", "ai_err_quota"},
      {"rate_limited", "ai_err_rate"},
      {"too many requests, slow down", "ai_err_rate"},
      {"Quota", "ai_err_generic"},  // exact codes only
      {"error", "ai_err_generic"},
      {"request failed", "ai_err_generic"},
  };
  for (const auto& [code, key] : codes) {
    EXPECT_EQ(aiaErrorKey(code), key) << code.toStdString();
    EXPECT_NE(L10n::t(key), key) << key.toStdString() << " has no text";
  }
}

TEST_F(ChannelToolsTest, CatchUpWithNothingUnreadSendsNothing) {
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"summary", "x"}}));
  struct Case {
    const char* name;
    QJsonArray page;
    std::optional<qint64> lastRead;
  };
  const QList<Case> cases{
      {"no read marker", QJsonArray{chatMsg(1), chatMsg(2)}, std::nullopt},
      {"marker 0", QJsonArray{chatMsg(1), chatMsg(2)}, 0},
      {"all read", QJsonArray{chatMsg(1), chatMsg(2)}, 2},
      {"only system and blank texts after the marker",
       QJsonArray{chatMsg(1), systemMsg(2), chatMsg(3, "bob", "   "), chatMsg(4, "bob", "")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveNewest(c.page, c.lastRead);
    auto model = makeModel();
    loadNow(*model);
    auto tools = toolsFor(*model);
    QSignalSpy notices(tools.get(), &ChannelTools::notice);
    QSignalSpy waiting(tools.get(), &ChannelTools::waitingChanged);
    EXPECT_EQ(await(tools->catchUp()), std::nullopt);
    EXPECT_EQ(noticesOf(notices), QStringList{"catchup_nothing"});
    EXPECT_EQ(waiting.count(), 0);
  }
  EXPECT_EQ(service.count("POST", "/ai/catchup"), 0);
}

TEST_F(ChannelToolsTest, CatchUpSendsTheUnreadTurnsAndReadsTheSummary) {
  serveNewest(QJsonArray{chatMsg(1, "bob", "old"), chatMsg(2, "amy", "  first new  "), systemMsg(3),
                         chatMsg(4, "cem", ""), QJsonObject{{"id", 5}, {"text", "no author"}}},
              1);
  auto model = makeModel();
  loadNow(*model);
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"summary", "Plans for Friday."}, {"redacted", 3.7}}));
  auto tools = toolsFor(*model);
  QSignalSpy waiting(tools.get(), &ChannelTools::waitingChanged);
  const std::optional<CatchUpSummary> result = await(tools->catchUp());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->turnsSent, 2);
  EXPECT_EQ(result->redacted, 3);  // a fraction is cut off
  EXPECT_EQ(result->summary, "Plans for Friday.");
  EXPECT_EQ(service.last("POST", "/ai/catchup")->jsonObject(),
            (QJsonObject{{"turns", QJsonArray{QJsonObject{{"u", "amy"}, {"t", "first new"}},
                                              QJsonObject{{"u", ""}, {"t", "no author"}}}}}));
  ASSERT_EQ(waiting.count(), 2);
  EXPECT_TRUE(waiting[0][0].toBool());
  EXPECT_FALSE(waiting[1][0].toBool());

  // Absent fields read as nothing withheld and no text.
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{}));
  const std::optional<CatchUpSummary> bare = await(tools->catchUp());
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->redacted, 0);
  EXPECT_TRUE(bare->summary.isEmpty());
}

TEST_F(ChannelToolsTest, CatchUpFailuresSayWhyAndAlwaysEndTheWait) {
  serveNewest(QJsonArray{chatMsg(1), chatMsg(2, "bob", "new")}, 1);
  auto model = makeModel();
  loadNow(*model);
  auto tools = toolsFor(*model);
  struct Case {
    const char* name;
    FakeReply reply;
    const char* notice;
  };
  const QList<Case> cases{
      {"the service's no_key", FakeReply::json(QJsonObject{{"error", "no_key"}}, 400), "catchup_no_key"},
      {"another refusal", FakeReply::error("summary_failed", 500), "error_occurred"},
      {"a refusal without a body", FakeReply::empty(502), "error_occurred"},
      {"a dropped connection", FakeReply::dropped(), "error_occurred"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/ai/catchup", c.reply);
    QSignalSpy notices(tools.get(), &ChannelTools::notice);
    QSignalSpy waiting(tools.get(), &ChannelTools::waitingChanged);
    EXPECT_EQ(await(tools->catchUp()), std::nullopt);
    EXPECT_EQ(noticesOf(notices), QStringList{c.notice});
    ASSERT_EQ(waiting.count(), 2);
    EXPECT_FALSE(waiting[1][0].toBool());
  }
  // A time-out is a failure like any other.
  service.on("POST", "/ai/catchup", FakeReply::held());
  QSignalSpy notices(tools.get(), &ChannelTools::notice);
  const auto timed = timedOut<std::optional<std::optional<CatchUpSummary>>>(
      [&]() -> QCoro::Task<std::optional<std::optional<CatchUpSummary>>> { co_return co_await tools->catchUp(); });
  ASSERT_TRUE(timed);
  EXPECT_EQ(*timed, std::nullopt);
  EXPECT_EQ(noticesOf(notices), QStringList{"error_occurred"});
}

TEST_F(ChannelToolsTest, PurgeAsksForTheLastHundredAndReloadsWhateverTheAnswer) {
  serveNewest(QJsonArray{chatMsg(1), chatMsg(2)});
  auto model = makeModel();
  loadNow(*model);
  auto tools = toolsFor(*model);
  struct Case {
    const char* name;
    FakeReply reply;
    bool ok;
    const char* notice;
  };
  const QList<Case> cases{
      {"taken", FakeReply::json(QJsonObject{{"ok", true}}), true, "purged"},
      {"refused", FakeReply::error("forbidden", 403), false, "no_perm"},
      {"server error", FakeReply::error("oops", 500), false, "no_perm"},
      {"dropped", FakeReply::dropped(), false, "no_perm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/messages/purge", c.reply);
    const int loadsBefore = service.count("GET", "/messages");
    QSignalSpy notices(tools.get(), &ChannelTools::notice);
    EXPECT_EQ(await(tools->purge()), c.ok);
    EXPECT_EQ(service.last("POST", "/messages/purge")->jsonObject(), (QJsonObject{{"channel", "c1"}, {"count", 100}}));
    EXPECT_EQ(noticesOf(notices), QStringList{c.notice});
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == loadsBefore + 1; }));
  }
}

TEST_F(ChannelToolsTest, UnpinReloadsAndReportsARefusal) {
  serveNewest(QJsonArray{chatMsg(7)});
  auto model = makeModel();
  loadNow(*model);
  auto tools = toolsFor(*model);
  for (const auto& [reply, ok] : QList<std::pair<FakeReply, bool>>{{FakeReply::json(QJsonObject{}), true},
                                                                     {FakeReply::error("no", 403), false}}) {
    service.on("POST", "/messages/pin", reply);
    const int loadsBefore = service.count("GET", "/messages");
    QSignalSpy notices(tools.get(), &ChannelTools::notice);
    EXPECT_EQ(await(tools->unpin(7)), ok);
    EXPECT_EQ(service.last("POST", "/messages/pin")->jsonObject().value("pinned"), QJsonValue(false));
    EXPECT_EQ(service.last("POST", "/messages/pin")->jsonObject().value("messageId").toInteger(), 7);
    EXPECT_EQ(noticesOf(notices), ok ? QStringList{} : QStringList{"error_short"});
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == loadsBefore + 1; }));
  }
}

TEST_F(ChannelToolsTest, PinsAndSearchReadRefusalsAsEmptyAndDirectSearchAsksNothing) {
  serveNewest(QJsonArray{chatMsg(1)});
  auto model = makeModel();
  loadNow(*model);
  auto tools = toolsFor(*model);
  service.on("GET", "/messages/pins", FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(3, "bob", "pinned")}}}));
  const auto pins = await(tools->loadPins());
  ASSERT_TRUE(pins);
  ASSERT_EQ(pins->size(), 1);
  EXPECT_EQ(pins->at(0).value("text").toString(), "pinned");
  service.on("GET", "/messages/pins", FakeReply::error("no", 403));
  const auto refused = await(tools->loadPins());
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isEmpty());

  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(1)}}}));
  EXPECT_EQ(await(tools->search("from:bob lunch")).size(), 1);
  EXPECT_EQ(service.last("GET", "/messages/search")->query.queryItemValue("q", QUrl::FullyDecoded), "from:bob lunch");
  EXPECT_EQ(service.last("GET", "/messages/search")->query.queryItemValue("channel"), "c1");
  service.on("GET", "/messages/search", FakeReply::error("no", 500));
  EXPECT_TRUE(await(tools->search("x")).isEmpty());

  const int searches = service.count("GET", "/messages/search");
  service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  auto direct = makeModel(std::make_shared<DmChatSource>("bob", "amy"));
  loadNow(*direct);
  auto directTools = toolsFor(*direct);
  EXPECT_TRUE(await(directTools->search("lunch")).isEmpty());
  EXPECT_EQ(service.count("GET", "/messages/search"), searches);
}

TEST_F(ChannelToolsTest, SummonAndDismissReportTheServicesCode) {
  serveNewest(QJsonArray{chatMsg(1)});
  auto model = makeModel();
  loadNow(*model);
  auto tools = toolsFor(*model);
  struct Case {
    const char* name;
    QString scope;
    bool speech;
    FakeReply reply;
    QJsonObject body;
    std::optional<QString> result;
    QStringList notices;
  };
  const QList<Case> cases{
      {"a text channel sends only the channel", "", false, FakeReply::json(QJsonObject{{"ok", true}}),
       QJsonObject{{"channel", "c1"}}, std::nullopt, {}},
      {"scope and listening", "me", true, FakeReply::json(QJsonObject{}),
       QJsonObject{{"channel", "c1"}, {"scope", "me"}, {"speech", true}}, std::nullopt, {}},
      {"everyone, not listening", "everyone", false, FakeReply::error("voice_needs_openai", 400),
       QJsonObject{{"channel", "c1"}, {"scope", "everyone"}}, QString("voice_needs_openai"), {"aia_err_voice_openai"}},
      {"a refusal without a code", "", false, FakeReply::empty(500), QJsonObject{{"channel", "c1"}}, QString("request failed"),
       {"ai_err_generic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/ai/assistant/summon", c.reply);
    QSignalSpy notices(tools.get(), &ChannelTools::notice);
    EXPECT_EQ(await(tools->summon(c.scope, c.speech)), c.result);
    EXPECT_EQ(service.last("POST", "/ai/assistant/summon")->jsonObject(), c.body);
    EXPECT_EQ(noticesOf(notices), c.notices);
  }
  // The state the page holds changes only with the service's event.
  EXPECT_FALSE(model->assistant().active);

  service.on("POST", "/ai/assistant/dismiss", FakeReply::error("only the summoner or the server owner can dismiss", 403));
  QSignalSpy notices(tools.get(), &ChannelTools::notice);
  EXPECT_TRUE(await(tools->dismiss()));
  EXPECT_EQ(service.last("POST", "/ai/assistant/dismiss")->jsonObject(), (QJsonObject{{"channel", "c1"}}));
  service.on("POST", "/ai/assistant/dismiss", FakeReply::json(QJsonObject{}));
  EXPECT_EQ(await(tools->dismiss()), std::nullopt);
  EXPECT_EQ(noticesOf(notices), QStringList{"aia_err_dismiss"});
}
