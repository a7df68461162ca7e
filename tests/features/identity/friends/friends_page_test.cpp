#include "core/app_kernel/l10n.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/identity/friends/presentation/pages/friends_page.h"

#include "shared/view_shots.h"
#include "social_page_env.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QJsonObject kFull{
    {"friends", QJsonArray{QJsonObject{{"username", "ada"}, {"status", "online"}},
                           QJsonObject{{"username", "bob"}, {"status", "dnd"}},
                           QJsonObject{{"username", "cem"}}}},
    {"incoming", QJsonArray{"deniz"}},
    {"outgoing", QJsonArray{"elif", "fatih"}},
    {"blocked", QJsonArray{"troll"}},
};

class FriendsPageTest : public SocialPageEnv {
 protected:
  FriendsPageTest() { service.on("GET", "/friends", FakeReply::json(kFull)); }

  std::unique_ptr<FriendsPage> open() {
    auto page = std::make_unique<FriendsPage>(*container);
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("friends_list") != nullptr; }));
    return page;
  }

  static QStringList headings(QWidget* page) {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>("section_header")) out << l->text();
    return out;
  }

  static QWidget* rowOf(QWidget* page, const QString& name) {
    for (auto* r : page->findChildren<QWidget*>("friend_row")) {
      if (r->property("username").toString() == name) return r;
    }
    return nullptr;
  }
};

QString heading(const char* key, int n) { return t(key) + " — " + QString::number(n); }

}  // namespace

TEST_F(FriendsPageTest, SectionsFollowEachOtherWithCounts) {
  auto page = open();
  EXPECT_EQ(headings(page.get()), (QStringList{heading("incoming_hdr", 1), heading("outgoing_hdr", 2),
                                               heading("friends_hdr", 3), heading("blocked", 1)}));
  EXPECT_FALSE(page->findChild<QLabel*>("no_friends"));
  EXPECT_TRUE(rowOf(page.get(), "deniz")->findChild<QWidget*>("accept_button"));
  EXPECT_TRUE(rowOf(page.get(), "elif")->findChild<QWidget*>("cancel_button"));
  EXPECT_TRUE(rowOf(page.get(), "troll")->findChild<QWidget*>("unblock_button"));
}

TEST_F(FriendsPageTest, AnEmptyOverviewShowsOnlyTheFriendsHeading) {
  service.on("GET", "/friends", FakeReply::json(QJsonObject{}));
  auto page = open();
  EXPECT_EQ(headings(page.get()), QStringList{heading("friends_hdr", 0)});
  ASSERT_TRUE(page->findChild<QLabel*>("no_friends"));
  EXPECT_EQ(page->findChild<QLabel*>("no_friends")->text(), t("no_friends"));
}

TEST_F(FriendsPageTest, PresenceComesFromTheIdentityCacheFirst) {
  identity.seed("ada", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("idle"));
  auto page = open();
  EXPECT_EQ(rowOf(page.get(), "ada")->property("presence"), "idle");
  EXPECT_EQ(rowOf(page.get(), "bob")->property("presence"), "dnd");
}

TEST_F(FriendsPageTest, AcceptingTwiceQuicklySendsOneRequest) {
  auto page = open();
  service.on("POST", "/friends/accept", FakeReply::held());
  click(rowOf(page.get(), "deniz")->findChild<QToolButton*>("accept_button"));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  auto* accept = rowOf(page.get(), "deniz")->findChild<QToolButton*>("accept_button");
  EXPECT_FALSE(accept->isEnabled());
  EXPECT_TRUE(page->pending(FriendAction::accept, "deniz"));
  EXPECT_FALSE(await(page->act(FriendAction::accept, "deniz")));
  EXPECT_EQ(service.count("POST", "/friends/accept"), 1);

  service.on("GET", "/friends", FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "deniz"}}}}}));
  service.releaseHeld(FakeReply::empty());
  ASSERT_TRUE(spinUntil([&] { return !page->pending(FriendAction::accept, "deniz"); }));
  ASSERT_TRUE(spinUntil([&] { return headings(page.get()) == QStringList{heading("friends_hdr", 1)}; }));
}

TEST_F(FriendsPageTest, RemovingAndBlockingAskFirstDecliningAndCancellingDoNot) {
  auto page = open();
  service.on("POST", "/friends/remove", FakeReply::empty());
  service.on("POST", "/friends/block", FakeReply::empty());

  bool answered = false;
  auto removal = launch([&]() -> QCoro::Task<> {
    co_await page->act(FriendAction::remove, "ada");
    answered = true;
  });
  answerConfirm(false);
  ASSERT_TRUE(spinUntil([&] { return answered; }));
  EXPECT_EQ(service.count("POST", "/friends/remove"), 0);
  EXPECT_FALSE(page->pending(FriendAction::remove, "ada"));

  answered = false;
  auto block = launch([&]() -> QCoro::Task<> {
    co_await page->act(FriendAction::block, "bob");
    answered = true;
  });
  answerConfirm(true);
  ASSERT_TRUE(spinUntil([&] { return answered; }));
  EXPECT_EQ(service.last("POST", "/friends/block")->jsonObject(), (QJsonObject{{"username", "bob"}}));

  click(rowOf(page.get(), "deniz")->findChild<QToolButton*>("decline_button"));
  click(rowOf(page.get(), "elif")->findChild<QToolButton*>("cancel_button"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/friends/remove") == 2; }));
}

TEST_F(FriendsPageTest, TheAddFriendDialogSendsTheTrimmedNameAndNothingForBlanks) {
  auto page = open();
  service.on("POST", "/friends/request", FakeReply::empty());
  bool done = false;
  auto blank = launch([&]() -> QCoro::Task<> {
    co_await page->addFriend();
    done = true;
  });
  answerPrompt("add_friend_dialog", {"   "});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/friends/request"), 0);

  done = false;
  auto named = launch([&]() -> QCoro::Task<> {
    co_await page->addFriend();
    done = true;
  });
  answerPrompt("add_friend_dialog", {"  gizem  "});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.last("POST", "/friends/request")->jsonObject(), (QJsonObject{{"username", "gizem"}}));
}

TEST_F(FriendsPageTest, TheMessageButtonOpensTheEncodedConversation) {
  service.on("GET", "/friends",
             FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "a b/c"}}}}}));
  auto page = open();
  QSignalSpy pushed(page.get(), &FriendsPage::pushRequested);
  click(rowOf(page.get(), "a b/c")->findChild<QToolButton*>("message_button"));
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed.first().first().toString(), "/dm/a%20b%2Fc");
}

TEST_F(FriendsPageTest, FriendEventsReloadAndAFailedReloadShowsTheError) {
  auto page = open();
  push("MESSAGE_CREATE");
  settle();
  EXPECT_EQ(service.count("GET", "/friends"), 1);
  service.on("GET", "/friends", FakeReply::error("x", 500));
  push("FRIEND_UPDATE");
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("friends_error") != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>("friends_error")->text(), t("error_occurred"));
  EXPECT_EQ(service.count("GET", "/friends"), 2);
}

TEST_F(FriendsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  identity.seed("ada", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("online"));
  auto holder = read(friendsControllerProvider);
  ASSERT_TRUE(spinUntil([&] { return !holder->isLoading(); }));
  ShotSpec spec{"friends_page", [this](QWidget* host) {
                  auto* page = new FriendsPage(*container, host);
                  return page;
                },
                {QSize(820, 560), QSize(1280, 800)}, [] { QCoreApplication::processEvents(); }};
  expectShots(saveShots(spec), 2);
}

TEST_F(FriendsPageTest, ALongListBuildsItsRowsAsTheyComeIntoView) {
  QJsonArray friends;
  for (int i = 0; i < 250; ++i) friends.append(QJsonObject{{"username", QStringLiteral("friend%1").arg(i, 3, 10, QChar('0'))}});
  service.on("GET", "/friends", FakeReply::json(QJsonObject{{"friends", friends}, {"blocked", QJsonArray{"troll"}}}));
  auto page = open();
  auto rows = [&] { return page->findChildren<QWidget*>("friend_row").size(); };
  EXPECT_GT(rows(), 0);
  EXPECT_LT(rows(), 100) << "only the rows near the view are built";
  EXPECT_FALSE(rowOf(page.get(), "troll"));
  QScrollBar* bar = page->findChild<QScrollArea*>("friends_scroll")->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    return rowOf(page.get(), "troll") != nullptr;
  }));
  EXPECT_EQ(rows(), 251);
  EXPECT_EQ(headings(page.get()), (QStringList{heading("friends_hdr", 250), heading("blocked", 1)}));
}
