#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/open_chat_key.h"
#include "core/realtime/gateway_client.h"

#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ChatPageModelTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  }
};

}  // namespace

TEST_F(ChatPageModelTest, FirstLoadKeepsIdsAbove2To53ExactAndTakesTheReadMarker) {
  // 2^53 + 1 cannot be held by a double.
  serveNewest(QByteArray(R"({"messages":[{"id":9007199254740993,"username":"bob","text":"a"},)"
                         R"({"id":9007199254740995,"username":"bob","text":"b"}],"lastReadId":9007199254740994})"));
  auto model = makeModel();
  QSignalSpy loaded(model.get(), &ChatPageModel::loadedChanged);
  model->start(nullptr);
  EXPECT_EQ(openChatKey(), QStringLiteral("c1"));
  ASSERT_TRUE(spinUntil([&] { return model->loaded(); }));
  EXPECT_EQ(ids(*model), (QList<qint64>{9007199254740993LL, 9007199254740995LL}));
  // 2^53 + 2 is exact in a double too: the marker's reading is the shared page reader's.
  EXPECT_EQ(model->lastReadId(), 9007199254740994LL);
  EXPECT_EQ(model->newBelowCount(), 1);
  EXPECT_TRUE(model->unreadDividerAbove(1));
  EXPECT_FALSE(model->unreadDividerAbove(0));
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/channels/read") == 1; }));
  EXPECT_EQ(loaded.count(), 1);
  model.reset();
  EXPECT_FALSE(openChatKey().has_value());
}

TEST_F(ChatPageModelTest, FailedFirstLoadEndsLoadingWithAnEmptyList) {
  service.on("GET", "/messages", FakeReply::error("boom", 500));
  auto model = makeModel();
  loadNow(*model);
  EXPECT_TRUE(model->loaded());
  EXPECT_TRUE(model->messages().isEmpty());
  EXPECT_EQ(service.count("POST", "/channels/read"), 0);
}

TEST_F(ChatPageModelTest, ReloadRaisesTheMarkerOnlyAtTheBottom) {
  struct Case {
    const char* name;
    bool atBottom;
    qint64 marker;
  };
  for (const Case& c : {Case{"at bottom", true, 12}, Case{"scrolled up", false, 10}}) {
    SCOPED_TRACE(c.name);
    serveNewest(chatRange(8, 10), 10);
    auto model = makeModel();
    loadNow(*model);
    ASSERT_EQ(model->lastReadId(), 10);
    model->setNearBottomProbe([&] { return c.atBottom; });
    QSignalSpy scrolls(model.get(), &ChatPageModel::scrollToBottomRequested);
    serveNewest(chatRange(9, 12), 3);  // a later marker in the page is not taken
    loadNow(*model);
    EXPECT_EQ(ids(*model), (QList<qint64>{8, 9, 10, 11, 12}));
    EXPECT_EQ(model->lastReadId(), c.marker);
    EXPECT_EQ(scrolls.count(), c.atBottom ? 1 : 0);
  }
}

TEST_F(ChatPageModelTest, PendingEntriesGoWithTheNextMerge) {
  serveNewest(chatRange(1, 2));
  auto model = makeModel();
  loadNow(*model);
  model->appendPending(QJsonObject{{"id", 0}, {"username", "amy"}, {"text", "x"}, {"pending", true}});
  ASSERT_EQ(model->messages().size(), 3);
  QJsonArray page = chatRange(1, 2);
  page.append(chatMsg(3, "amy", "x"));
  serveNewest(page);
  loadNow(*model);
  EXPECT_EQ(ids(*model), (QList<qint64>{1, 2, 3}));
  EXPECT_FALSE(model->messages().last().contains("pending"));
}

TEST_F(ChatPageModelTest, GatewayEventsPatchInPlaceAndReloadOnce) {
  QJsonArray page = chatRange(1, 3);
  QJsonObject withReactions = chatMsg(4);
  withReactions.insert("reactions", QJsonArray{QJsonObject{{"emoji", "x"}, {"count", 1}}});
  page.append(withReactions);
  serveNewest(page);
  struct Case {
    const char* name;
    GwEvent event;
    QList<qint64> ids;
    qint64 patchedId;
    QString key;
    QJsonValue expected;
  };
  const QList<Case> cases{
      {"update by messageId", event("MESSAGE_UPDATE", "c1", {{"messageId", 2}, {"text", "new"}}), {1, 2, 3, 4}, 2, "text", "new"},
      {"id as digit text", event("MESSAGE_UPDATE", "c1", {{"id", "3"}, {"pinned", true}}), {1, 2, 3, 4}, 3, "pinned", true},
      {"edited given as text is false", event("MESSAGE_UPDATE", "c1", {{"id", 3}, {"edited", "true"}}), {1, 2, 3, 4}, 3, "edited", false},
      {"number text renders", event("MESSAGE_UPDATE", "c1", {{"id", 1}, {"text", 42}}), {1, 2, 3, 4}, 1, "text", "42"},
      {"reactions never patched", event("REACTION_UPDATE", "c1", {{"id", 4}, {"reactions", QJsonArray{}}}), {1, 2, 3, 4}, 4, "reactions",
       QJsonArray{QJsonObject{{"emoji", "x"}, {"count", 1}}}},
      {"delete", event("MESSAGE_DELETE", "c1", {{"id", 2}}), {1, 3, 4}, 0, {}, {}},
      {"other channel", event("MESSAGE_DELETE", "c2", {{"id", 2}}), {1, 2, 3, 4}, 0, {}, {}},
      {"create patches nothing", event("MESSAGE_CREATE", "c1", {{"id", 2}, {"text", "zz"}}), {1, 2, 3, 4}, 2, "text", "hi"},
      {"unparsable id", event("MESSAGE_DELETE", "c1", {{"id", "2x"}}), {1, 2, 3, 4}, 0, {}, {}},
      {"ready reloads only", event("__ready", "", {{"id", 2}}), {1, 2, 3, 4}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = makeModel();
    loadNow(*model);
    service.clearLog();
    model->handleEvent(c.event);
    EXPECT_EQ(ids(*model), c.ids);
    if (c.patchedId) {
      const auto& list = model->messages();
      const auto it = std::find_if(list.begin(), list.end(), [&](const QJsonObject& m) { return m.value("id").toInteger() == c.patchedId; });
      ASSERT_NE(it, list.end());
      EXPECT_EQ((*it).value(c.key), c.expected);
    }
    const bool reloads = c.event.c == "c1" || c.event.t == "__ready";
    clock->advance(249);
    EXPECT_EQ(service.count("GET", "/messages"), 0);
    clock->advance(1);
    if (reloads) EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == 1; }));
    else EXPECT_EQ(service.count("GET", "/messages"), 0);
  }
}

TEST_F(ChatPageModelTest, ABurstOfEventsGivesOneReload250msAfterTheLast) {
  serveNewest(chatRange(1, 2));
  auto model = makeModel();
  loadNow(*model);
  service.clearLog();
  for (int i = 0; i < 5; ++i) {
    model->handleEvent(event("MESSAGE_CREATE", "c1", {{"id", 10 + i}}));
    clock->advance(200);
  }
  EXPECT_EQ(service.count("GET", "/messages"), 0);
  clock->advance(50);
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == 1; }));
  clock->advance(1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("GET", "/messages"), 1);
}

TEST_F(ChatPageModelTest, EventsArriveThroughTheGatewayClient) {
  serveNewest(chatRange(1, 3));
  GatewayClient gateway;
  auto model = makeModel();
  model->start(&gateway);
  ASSERT_TRUE(spinUntil([&] { return model->loaded(); }));
  gateway.handleFrame(R"({"t":"MESSAGE_DELETE","g":"g1","c":"c1","d":{"id":2}})");
  EXPECT_TRUE(spinUntil([&] { return ids(*model) == QList<qint64>{1, 3}; }));
}

TEST_F(ChatPageModelTest, TypingNamesJoinAndClearFiveSecondsAfterTheLastEvent) {
  serveNewest(chatRange(1, 1));
  auto model = makeModel();
  loadNow(*model);
  model->handleEvent(event("TYPING", "c1", {{"user", "bob"}}));
  clock->advance(2000);
  model->handleEvent(event("TYPING", "c1", {{"user", "cem"}}));
  model->handleEvent(event("TYPING", "c1", {{"user", "bob"}}));
  model->handleEvent(event("TYPING", "c1", {{"user", "amy"}}));  // the own name
  model->handleEvent(event("TYPING", "c2", {{"user", "dan"}}));
  model->handleEvent(event("TYPING", "c1", {{"user", 5}}));
  EXPECT_EQ(model->typing(), (QStringList{"bob", "cem"}));
  EXPECT_EQ(model->typingLabel(), "bob, cem " + L10n::t("are_typing"));
  // Only the own name as it is spelt is filtered: another spelling is shown.
  model->handleEvent(event("TYPING", "c1", {{"user", "AMY"}}));
  EXPECT_EQ(model->typing(), (QStringList{"bob", "cem", "AMY"}));
  clock->advance(4999);
  EXPECT_EQ(model->typing().size(), 3);
  clock->advance(1);
  EXPECT_TRUE(model->typing().isEmpty());
}

TEST_F(ChatPageModelTest, TypingListNamesLeaveAfterFiveSecondsAndSkipTheOwnName) {
  serveNewest(chatRange(1, 1));
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{"amy", "bob", "bob", "Amy"}}}));
  auto model = makeModel();
  loadNow(*model);
  EXPECT_EQ(model->typing(), (QStringList{"bob", "Amy"}));
  EXPECT_EQ(model->typingLabel(), "bob, Amy " + L10n::t("are_typing"));
  EXPECT_EQ(service.last("GET", "/presence/typing/list")->query.queryItemValue("channel"), "c1");
  clock->advance(5000);
  EXPECT_TRUE(model->typing().isEmpty());
}

TEST_F(ChatPageModelTest, TypingLabelForThreeOrMore) {
  serveNewest(chatRange(1, 1));
  auto model = makeModel();
  loadNow(*model);
  for (const char* who : {"a", "b", "c"}) model->handleEvent(event("TYPING", "c1", {{"user", who}}));
  EXPECT_EQ(model->typingLabel(), L10n::t("several_typing"));
}

TEST_F(ChatPageModelTest, OlderPagesPrependAndAskBeforeTheExactOldestId) {
  serveNewest(QByteArray(R"({"messages":[{"id":9007199254740993,"username":"b","text":"x"}]})"));
  service.on("GET", "/messages", [](const RecordedRequest& r) {
    if (r.query.hasQueryItem("before")) {
      return FakeReply::raw(R"({"messages":[{"id":9007199254740991,"username":"b","text":"o"}]})", 200, "application/json");
    }
    return FakeReply::raw(R"({"messages":[{"id":9007199254740993,"username":"b","text":"x"}]})", 200, "application/json");
  });
  auto model = makeModel();
  loadNow(*model);
  QSignalSpy prepended(model.get(), &ChatPageModel::olderPrepended);
  await(model->loadOlder());
  EXPECT_EQ(service.last("GET", "/messages")->query.queryItemValue("before"), "9007199254740993");
  EXPECT_EQ(ids(*model), (QList<qint64>{9007199254740991LL, 9007199254740993LL}));
  ASSERT_EQ(prepended.count(), 1);
  EXPECT_EQ(prepended[0][0].toInt(), 1);
  EXPECT_FALSE(model->loadingOlder());
}

TEST_F(ChatPageModelTest, JumpSearchesOlderPagesAndHighlightsForTwoSeconds) {
  // Pages of 10 going back from 100; message 1 is the first ever.
  service.on("GET", "/messages", [](const RecordedRequest& r) {
    const qint64 before = r.query.hasQueryItem("before") ? r.query.queryItemValue("before").toLongLong() : 101;
    const qint64 from = std::max<qint64>(1, before - 10);
    return FakeReply::json(QJsonObject{{"messages", chatRange(from, before - 1)}});
  });
  struct Case {
    const char* name;
    qint64 target;
    bool found;
    int olderRequests;
  };
  for (const Case& c : {Case{"loaded", 95, true, 0}, Case{"three pages back", 65, true, 3},
                        Case{"missing in a long channel", 1'000'000, false, 9}}) {
    SCOPED_TRACE(c.name);
    auto model = makeModel();
    loadNow(*model);
    service.clearLog();
    QSignalSpy notices(model.get(), &ChatPageModel::notice);
    QSignalSpy targets(model.get(), &ChatPageModel::jumpTargetReady);
    EXPECT_EQ(await(model->jumpToMessage(c.target)), c.found);
    EXPECT_EQ(service.count("GET", "/messages"), c.olderRequests);
    if (c.found) {
      ASSERT_EQ(targets.count(), 1);
      EXPECT_EQ(model->messages()[targets[0][0].toInt()].value("id").toInteger(), c.target);
      EXPECT_EQ(model->highlightId(), c.target);
      clock->advance(1500);
      // A second jump moves the highlight and starts its 2 s again.
      ASSERT_TRUE(await(model->jumpToMessage(99)));
      clock->advance(1500);
      EXPECT_EQ(model->highlightId(), 99);
      clock->advance(500);
      EXPECT_FALSE(model->highlightId().has_value());
    } else {
      ASSERT_EQ(notices.count(), 1);
      EXPECT_EQ(notices[0][0].toString(), "msg_not_found");
    }
  }
}

TEST_F(ChatPageModelTest, JumpStopsAfterFifteenOlderPages) {
  service.on("GET", "/messages", [](const RecordedRequest& r) {
    const qint64 before = r.query.hasQueryItem("before") ? r.query.queryItemValue("before").toLongLong() : 100'001;
    return FakeReply::json(QJsonObject{{"messages", chatRange(before - 10, before - 1)}});
  });
  auto model = makeModel();
  loadNow(*model);
  service.clearLog();
  EXPECT_FALSE(await(model->jumpToMessage(5)));
  EXPECT_EQ(service.count("GET", "/messages"), 15);
}

TEST_F(ChatPageModelTest, DirectConversationJumpGivesUpAfterOneAttempt) {
  service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", chatRange(5, 6)}}));
  service.on("POST", "/dm/read", FakeReply::json(QJsonObject{}));
  auto model = makeModel(std::make_shared<DmChatSource>("bob", "amy"));
  loadNow(*model);
  EXPECT_EQ(model->conversationKey(), "dm:amy:bob");
  EXPECT_FALSE(model->isChannelMsg());
  QSignalSpy notices(model.get(), &ChatPageModel::notice);
  EXPECT_FALSE(await(model->jumpToMessage(1)));
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(ChatPageModelTest, OpeningWithAJumpTargetJumpsAfterTheFirstPage) {
  serveNewest(chatRange(1, 5));
  auto model = makeModel(nullptr, 3);
  QSignalSpy targets(model.get(), &ChatPageModel::jumpTargetReady);
  model->start(nullptr);
  ASSERT_TRUE(spinUntil([&] { return targets.count() == 1; }));
  EXPECT_EQ(targets[0][0].toInt(), 2);
}

TEST_F(ChatPageModelTest, NewBelowCountSkipsSystemRecordsAndStopsAtTheMarker) {
  auto sys = [](qint64 id) {
    QJsonObject m = chatMsg(id);
    m.insert("system", true);
    return m;
  };
  struct Case {
    const char* name;
    QList<QJsonObject> records;
    qint64 marker;
    int count;
  };
  const QList<Case> cases{
      {"no marker", {chatMsg(1), chatMsg(2)}, 0, 0},
      {"two newer", {chatMsg(1), chatMsg(2), chatMsg(3)}, 1, 2},
      {"system not counted", {chatMsg(1), sys(2), chatMsg(3)}, 1, 1},
      {"stops at first old record", {chatMsg(5), chatMsg(1), chatMsg(6)}, 4, 1},
      {"missing id stops", {chatMsg(2), QJsonObject{{"text", "x"}}, chatMsg(6)}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChatPageModel::newBelowCount(MessageRecords(c.records), c.marker), c.count);
  }
}

TEST_F(ChatPageModelTest, UnreadTurnsAreTrimmedTextsAfterTheMarker) {
  QJsonArray page{chatMsg(1, "a", "old"), chatMsg(2, "b", "  new  "), chatMsg(3, "c", "   "),
                  QJsonObject{{"id", 4}, {"username", "d"}, {"text", "notice"}, {"system", true}}, chatMsg(5, "e", "last")};
  serveNewest(page, 1);
  auto model = makeModel();
  loadNow(*model);
  const QList<QPair<QString, QString>> expected{{"new", "b"}, {"last", "e"}};
  EXPECT_EQ(model->unreadTurns(), expected);
}

TEST_F(ChatPageModelTest, AnEarlierReloadArrivingLateDoesNotUndoALaterOne) {
  serveNewest(chatRange(1, 3));
  auto model = makeModel();
  loadNow(*model);
  // The first reload is held; the second answers at once without message 3.
  service.on("GET", "/messages", FakeReply::held());
  auto first = launch([&]() -> QCoro::Task<> { co_await model->load(); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  serveNewest(QJsonArray{chatMsg(1), chatMsg(2), chatMsg(4)});
  loadNow(*model);
  EXPECT_EQ(ids(*model), (QList<qint64>{1, 2, 4}));
  service.releaseHeld(FakeReply::json(QJsonObject{{"messages", chatRange(1, 3)}}));
  ASSERT_TRUE(spinUntil([&] { return first.isReady(); }));
  EXPECT_EQ(ids(*model), (QList<qint64>{1, 2, 4}));
}

TEST_F(ChatPageModelTest, ClosingDuringALoadChangesNothingAfterwards) {
  service.on("GET", "/messages", FakeReply::held());
  auto model = makeModel();
  model->start(nullptr);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  model.reset();
  service.releaseHeld(FakeReply::json(QJsonObject{{"messages", chatRange(1, 2)}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/channels/read"), 0);
}

TEST_F(ChatPageModelTest, AssistantStateComesFromStatusAndEvents) {
  serveNewest(chatRange(1, 1));
  service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{{"active", true}, {"mode", "m"}}));
  auto model = makeModel();
  model->start(nullptr);
  ASSERT_TRUE(spinUntil([&] { return model->assistant().active; }));
  EXPECT_EQ(service.last("GET", "/ai/assistant/status")->query.queryItemValue("channel"), "c1");
  model->handleEvent(event("AI_ASSISTANT", "c2", {{"active", false}}));
  EXPECT_TRUE(model->assistant().active);
  model->handleEvent(event("AI_ASSISTANT", "c1", {{"active", "true"}}));
  EXPECT_FALSE(model->assistant().active);
}

// The service keeps ids 1..last, minus the deleted ones, and answers pages of
// 50 back from the newest or from "before".
class PagedHistoryTest : public ChatPageModelTest {
 protected:
  void SetUp() override {
    ChatPageModelTest::SetUp();
    service.on("GET", "/messages", [this](const RecordedRequest& r) {
      const qint64 before = r.query.hasQueryItem("before") ? r.query.queryItemValue("before").toLongLong() : last + 1;
      QJsonArray items;
      for (qint64 id = before - 1; id >= 1 && items.size() < 50; --id) {
        if (!deleted.contains(id)) items.prepend(chatMsg(id));
      }
      return FakeReply::json(QJsonObject{{"messages", items}});
    });
  }
  static bool contiguous(const QList<qint64>& list) {
    for (qsizetype i = 1; i < list.size(); ++i) {
      if (list[i] != list[i - 1] + 1) return false;
    }
    return true;
  }
  qint64 last = 60;
  QSet<qint64> deleted;
};

TEST_F(PagedHistoryTest, DeletingTheNewestKeepsTheListInIdOrder) {
  auto model = makeModel();
  loadNow(*model);
  ASSERT_EQ(ids(*model).first(), 11);
  deleted.insert(60);
  model->handleEvent(event("MESSAGE_DELETE", "c1", {{"id", 60}}));
  clock->advance(ChatPageModel::kReloadDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return ids(*model).first() == 10; }));
  EXPECT_EQ(ids(*model).last(), 59);
  EXPECT_TRUE(contiguous(ids(*model)));
}

TEST_F(PagedHistoryTest, AReconnectAfterManyMessagesLeavesNoHole) {
  struct Case {
    const char* name;
    qint64 newMessages;
    qint64 first;  // the oldest record afterwards
    int olderRequests;
  };
  for (const Case& c : {Case{"one page and a bit", 70, 11, 1}, Case{"three pages", 160, 11, 3},
                        Case{"past the bound: the pages read", 2000, 2060 - 50 * 11 + 1, ChatPageModel::kGapOlderPages}}) {
    SCOPED_TRACE(c.name);
    last = 60;
    auto model = makeModel();
    loadNow(*model);
    const int olderBefore = static_cast<int>(service.count("GET", "/messages"));
    last = 60 + c.newMessages;
    model->handleEvent(event("__ready", "", {}));
    clock->advance(ChatPageModel::kReloadDebounceMs);
    ASSERT_TRUE(spinUntil([&] { return ids(*model).last() == last; }));
    EXPECT_EQ(ids(*model).first(), c.first);
    EXPECT_TRUE(contiguous(ids(*model)));
    EXPECT_EQ(static_cast<int>(service.count("GET", "/messages")) - olderBefore - 1, c.olderRequests);
  }
}
