#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/call/call_service.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// The inbox's row of the conversation with `peer`, once the list shows it.
QWidget* conversationRowWith(const QString& peer) {
  QWidget* row = nullptr;
  JourneyClient::settle([&row, &peer] {
    QWidget* list = JourneyClient::find(QStringLiteral("inbox_list"));
    if (!list) return false;
    for (QWidget* r : list->findChildren<QWidget*>(QStringLiteral("conversation_row"))) {
      if (r->isVisible() && r->property("username").toString() == peer) row = r;
    }
    return row != nullptr;
  });
  return row;
}

// Opens the direct-message inbox from the rail.
class DirectMessageJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    JourneyClient::clickOn(QStringLiteral("rail_dms"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dm_inbox_page")), nullptr) << "the inbox did not open";
  }

  // Taps the conversation with ayse and waits for its history and composer.
  void openConversationWithAyse() {
    QWidget* row = conversationRowWith(QStringLiteral("ayse"));
    ASSERT_NE(row, nullptr) << "no conversation with ayse in the inbox";
    JourneyClient::click(row);
    ASSERT_TRUE(client.settleReceived("GET", "/dm/history"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "the conversation did not open";
    EXPECT_EQ(client.service().last("GET", "/dm/history")->query.queryItemValue("with"), "ayse");
  }
};

}  // namespace

TEST_F(DirectMessageJourney, AMessageSentInAConversationShowsAndReachesThePeer) {
  ASSERT_NO_FATAL_FAILURE(openConversationWithAyse());
  const QString text = QStringLiteral("Are we playing tonight?");
  QWidget* field = JourneyClient::find(QStringLiteral("composerField"));
  JourneyClient::type(field, text);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/dm/send"));
  const QJsonObject body = client.service().last("POST", "/dm/send")->jsonObject();
  EXPECT_EQ(body.value("to").toString(), "ayse");
  EXPECT_EQ(body.value("text").toString(), text);
  EXPECT_TRUE(JourneyClient::settle([&] { return shownRowWithText(shownMessageList(), text).has_value(); }))
      << "the sent message is not in the conversation";
}

// The call button is on the conversation's own page; the window is never
// narrow enough for a tap on the inbox's row to open it, the inbox's new
// message does.
TEST_F(DirectMessageJourney, TheCallButtonStartsACallWithThePeer) {
  JourneyClient::click(JourneyClient::find(QStringLiteral("new_message_button")));
  QWidget* prompt = JourneyClient::waitFor(QStringLiteral("new_message_dialog"));
  ASSERT_NE(prompt, nullptr) << "the new-message dialog did not open";
  JourneyClient::type(prompt->findChild<QWidget*>(QStringLiteral("prompt_field_0")), QStringLiteral("ayse"));
  JourneyClient::click(prompt->findChild<QWidget*>(QStringLiteral("prompt_ok")));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dm_page")), nullptr) << "the conversation's page did not open";
  ASSERT_TRUE(client.settleReceived("GET", "/dm/history"));
  EXPECT_EQ(client.service().last("GET", "/dm/history")->query.queryItemValue("with"), "ayse");
  auto* call = JourneyClient::waitFor<QAbstractButton>(QStringLiteral("call_button"));
  ASSERT_NE(call, nullptr) << "no call button beside the conversation";
  ASSERT_TRUE(call->isEnabled()) << "the call button has no call to start";
  JourneyClient::click(call);
  ASSERT_TRUE(client.settleReceived("POST", "/dm/call/start"));
  const QJsonObject body = client.service().last("POST", "/dm/call/start")->jsonObject();
  EXPECT_EQ(body.value("peer").toString(), "ayse");
  EXPECT_FALSE(body.contains("group"));
  EXPECT_EQ(JourneyClient::find(QStringLiteral("snackBar")), nullptr) << "the start reported a failure";
  // The service's call is the one the client is in.
  EXPECT_TRUE(JourneyClient::settle([] { return CallService::instance().active().has_value(); }));
  if (CallService::instance().active()) {
    EXPECT_EQ(CallService::instance().active()->from, client.account().username);
  }
  // The call's page opens over the conversation; hanging up there ends the
  // call at the service and returns to the conversation.
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("call_page")), nullptr) << "the call's page did not open";
  QWidget* leave = JourneyClient::waitFor(QStringLiteral("voiceLeave"));
  ASSERT_NE(leave, nullptr) << "no way to hang up";
  JourneyClient::click(leave);
  ASSERT_TRUE(client.settleReceived("POST", "/dm/call/end"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("call_page")) == nullptr; }));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("dm_page")), nullptr) << "not back in the conversation";
}

}  // namespace tavrune::journeys
