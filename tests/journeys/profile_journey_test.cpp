#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// The card over the frame shows `username`'s profile as the service answered
// it, and the service was asked for that user.
void expectCardOf(JourneyClient& client, const QString& username) {
  QWidget* card = JourneyClient::waitFor(QStringLiteral("profile_card"));
  ASSERT_NE(card, nullptr) << "no profile card opened";
  ASSERT_TRUE(client.settleReceived("GET", "/users/profile"));
  EXPECT_EQ(client.service().last("GET", "/users/profile")->query.queryItemValue("username"), username);
  auto* name = card->findChild<QLabel*>(QStringLiteral("profile_name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), username);
}

class MemberProfileJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("member_panel")), nullptr) << "no member pane";
  }
};

class AuthorProfileJourney : public SignedInJourney {};

class FirstSignInJourney : public Journey {
 protected:
  JourneyClient::Install install() const override { return JourneyClient::Install::Fresh; }
  void openChannel(const QString& guildId, const QString& channelId) {
    JourneyClient::clickOn(QStringLiteral("rail_guild_") + guildId);
    client.settleRequests();
    JourneyClient::clickOn(QStringLiteral("channel_tile_") + channelId);
    client.settleRequests();
  }
};

// The section of the pane that lists `user`: "online", "offline", or empty
// while the pane does not list the user.
QString memberSectionOf(const QString& user) {
  QWidget* pane = JourneyClient::find(QStringLiteral("member_panel"));
  QWidget* row = pane ? pane->findChild<QWidget*>(QStringLiteral("member_row_") + user) : nullptr;
  if (!row || !row->parentWidget() || !row->parentWidget()->layout()) return {};
  QLayout* rows = row->parentWidget()->layout();
  QWidget* offline = row->parentWidget()->findChild<QWidget*>(QStringLiteral("members_header_offline"));
  const bool afterOffline = offline && rows->indexOf(offline) < rows->indexOf(row);
  return afterOffline ? QStringLiteral("offline") : QStringLiteral("online");
}

}  // namespace

TEST_F(MemberProfileJourney, AMembersNameOpensTheirProfileCard) {
  QWidget* row = JourneyClient::waitFor(QStringLiteral("member_row_ayse"));
  ASSERT_NE(row, nullptr);
  JourneyClient::click(row->findChild<QLabel*>(QStringLiteral("member_name")));
  expectCardOf(client, QStringLiteral("ayse"));
  QWidget* card = JourneyClient::find(QStringLiteral("profile_card"));
  ASSERT_NE(card, nullptr);
  // The service's profile of ayse, and she is a friend already.
  auto* bio = card->findChild<QLabel*>(QStringLiteral("profile_bio"));
  ASSERT_NE(bio, nullptr);
  EXPECT_EQ(bio->text(), QStringLiteral("Satranç ve kelime oyunları. Akşamları sesliyim."));
  EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("remove_friend")), nullptr);
}

TEST_F(MemberProfileJourney, AddFriendFromTheMemberPaneSendsARequest) {
  // The demo user's friends (ayse, mehmet), pending requests (zeynep, can)
  // and blocked user (troll) are known: their rows offer no request.
  const QStringList known{"ayse", "mehmet", "zeynep", "can", "troll"};
  // The frame builds its panes anew on each change, so the pane and its rows
  // are looked up afresh each time. Once a row offers a request, every page
  // of the member list has come (the demo's stranger is on the last).
  QString stranger;
  QWidget* add = nullptr;
  JourneyClient::settle([&] {
    QWidget* pane = JourneyClient::find(QStringLiteral("member_panel"));
    if (!pane) return false;
    for (QWidget* row : pane->findChildren<QWidget*>()) {
      if (!row->objectName().startsWith(QLatin1String("member_row_"))) continue;
      if ((add = row->findChild<QWidget*>(QStringLiteral("add_friend")))) {
        stranger = row->objectName().mid(int(qstrlen("member_row_")));
        return true;
      }
    }
    return false;
  });
  ASSERT_NE(add, nullptr) << "the demo guild has no member who is not a friend";
  QWidget* pane = JourneyClient::find(QStringLiteral("member_panel"));
  ASSERT_NE(pane->findChild<QWidget*>(QStringLiteral("member_row_ayse")), nullptr);
  for (QWidget* row : pane->findChildren<QWidget*>()) {
    const QString user = row->objectName().mid(int(qstrlen("member_row_")));
    if (!row->objectName().startsWith(QLatin1String("member_row_")) || !known.contains(user)) continue;
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("add_friend")), nullptr) << user.toStdString() << " is known";
  }
  JourneyClient::click(add);
  ASSERT_TRUE(client.settleReceived("POST", "/friends/request"));
  EXPECT_EQ(client.service().last("POST", "/friends/request")->jsonObject().value("username").toString(), stranger);
  // Now a pending request: the pane offers it no more.
  EXPECT_TRUE(JourneyClient::settle([&] {
    QWidget* row = JourneyClient::find(QStringLiteral("member_row_") + stranger);
    return row && !row->findChild<QWidget*>(QStringLiteral("add_friend"));
  }));
}

// The first sign-in on a machine: the user is online in their own member
// pane.
TEST_F(FirstSignInJourney, TheSignedInUserIsOnlineInTheirOwnPane) {
  client.signIn();
  if (QWidget* dialog = JourneyClient::waitFor(QStringLiteral("serverPingDialog"))) {
    JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("pingGotIt")));
  }
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  const QString me = client.account().username;
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("member_row_") + me), nullptr);
  client.settleRequests();
  EXPECT_TRUE(JourneyClient::settle([&] { return memberSectionOf(me) == QLatin1String("online"); }))
      << "listed as " << memberSectionOf(me).toStdString();
}

// Waits for the author name to open the card when pressed through the window
// as a user presses it: press and release reach the list at the name, yet no
// card opens (the click used to be sent to the list object itself).
TEST_F(AuthorProfileJourney, DISABLED_AMessagesAuthorNameOpensTheSameCard) {
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  // The list shows once the channel's first page has come.
  auto* list = JourneyClient::waitFor<MessageListView>(QStringLiteral("messageList"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] { return list->listModel()->rowCount() > 0; }));
  // The list has taken in what came and stands still, as the user sees it.
  client.settleRequests();
  const QString me = client.account().username;
  // The newest row of another author that shows its name.
  const std::optional<ShownRow> row = shownRow(list, [&me](const ShownRow& r) {
    const QString author = r.record.value(QLatin1String("username")).toString();
    return !author.isEmpty() && author != me && !r.layout->nameRect.isEmpty();
  });
  ASSERT_TRUE(row && !row->layout->nameRect.isEmpty()) << "no other author's name is shown";
  const QString author = row->record.value(QLatin1String("username")).toString();
  const QRect name = row->layout->nameRect.toRect().translated(row->rect.topLeft());
  JourneyClient::click(list->viewport(), Qt::LeftButton, name);
  expectCardOf(client, author);
}

}  // namespace tavrune::journeys
