#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// Opens the direct-message inbox from the rail and the conversation with ayse.
class DirectMessageJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    JourneyClient::click(JourneyClient::waitFor(QStringLiteral("rail_dms")));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dm_inbox_page")), nullptr) << "the inbox did not open";
    QWidget* row = nullptr;
    JourneyClient::settle([&row] {
      QWidget* list = JourneyClient::find(QStringLiteral("inbox_list"));
      if (!list) return false;
      for (QWidget* r : list->findChildren<QWidget*>(QStringLiteral("conversation_row"))) {
        if (r->isVisible() && r->property("username").toString() == QLatin1String("ayse")) row = r;
      }
      return row != nullptr;
    });
    ASSERT_NE(row, nullptr) << "no conversation with ayse in the inbox";
    JourneyClient::click(row);
    ASSERT_TRUE(client.settleReceived("GET", "/dm/history"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "the conversation did not open";
  }
};

}  // namespace

TEST_F(DirectMessageJourney, AMessageSentInAConversationShowsAndReachesThePeer) {
  EXPECT_EQ(client.service().last("GET", "/dm/history")->query.queryItemValue("with"), "ayse");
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

// Waits for the conversation's call button and the call service's start.
TEST_F(DirectMessageJourney, DISABLED_TheCallButtonStartsACallWithThePeer) {
  auto* call = JourneyClient::waitFor<QAbstractButton>(QStringLiteral("call_button"));
  ASSERT_NE(call, nullptr) << "no call button beside the conversation";
  ASSERT_TRUE(call->isEnabled()) << "the call button has no call to start";
  JourneyClient::click(call);
  ASSERT_TRUE(client.settleReceived("POST", "/dm/call/start"));
  const QJsonObject body = client.service().last("POST", "/dm/call/start")->jsonObject();
  EXPECT_EQ(body.value("peer").toString(), "ayse");
  EXPECT_FALSE(body.contains("group"));
  EXPECT_EQ(JourneyClient::find(QStringLiteral("snackBar")), nullptr) << "the start reported a failure";
}

}  // namespace tavrune::journeys
