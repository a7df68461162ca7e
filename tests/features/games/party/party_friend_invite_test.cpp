#include "features/games/party/presentation/party_friend_invite.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "features/identity/friends/presentation/pages/friends_page.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class PartyFriendInviteTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    L10n::resetForTesting();
    service.on("GET", "/friends",
               FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "demo2"}}}}}));
    addFriendMenuEntry(partyFriendMenuEntry());
    page = std::make_unique<FriendsPage>(*container);
    page->resize(820, 560);
    page->show();
  }
  void TearDown() override {
    page.reset();
    SessionEnv::TearDown();
  }
  QAction* partyAction() const {
    for (auto* more : page->findChildren<QToolButton*>(QStringLiteral("friend_menu"))) {
      if (!more->menu()) continue;
      for (QAction* a : more->menu()->actions()) {
        if (a->objectName() == QLatin1String("party")) return a;
      }
    }
    return nullptr;
  }
  QString snack() const {
    for (auto* label : page->findChildren<QLabel*>(QStringLiteral("snackText"))) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }
  std::unique_ptr<FriendsPage> page;
};

TEST_F(PartyFriendInviteTest, TheFriendRowInvitesToThePartyAndSaysHowItWent) {
  ASSERT_TRUE(spinUntil([&] { return partyAction() != nullptr; }));
  EXPECT_EQ(partyAction()->text(), L10n::t(QStringLiteral("pty_menu")));
  service.on("POST", "/party/invite", FakeReply::json(QJsonObject{{"error", "party_full"}}, 409));
  partyAction()->trigger();
  ASSERT_TRUE(spinUntil([&] { return snack() == L10n::t(QStringLiteral("pty_invite_failed")); }));
  EXPECT_EQ(service.last("POST", "/party/invite")->jsonObject().value("friend").toString(), QStringLiteral("demo2"));

  const QJsonObject party{{"leaderName", "me"},
                          {"members", QJsonArray{QJsonObject{{"name", "me"}, {"leader", true}}}}};
  service.on("POST", "/party/invite", FakeReply::json(QJsonObject{{"partyId", "p1"}}));
  service.on("GET", "/party", FakeReply::json(QJsonObject{{"party", party}}));
  partyAction()->trigger();
  ASSERT_TRUE(spinUntil([&] { return snack() == QStringLiteral("demo2 — ") + L10n::t(QStringLiteral("pty_invited")); }));
  EXPECT_TRUE(container->read(partyControllerProvider)->party().has_value());
}

}  // namespace

// The menu offers the invitations first, the game's before the party's,
// whichever feature added its entry first; removing and blocking come last.
TEST_F(PartyFriendInviteTest, TheFriendMenuPutsTheInvitationsFirst) {
  addFriendMenuEntry({QStringLiteral("invite"), QStringLiteral("gi_menu"), [](QWidget*, const QString&) {}, {}, 0});
  page = std::make_unique<FriendsPage>(*container);
  page->show();
  QToolButton* more = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    const auto menus = page->findChildren<QToolButton*>(QStringLiteral("friend_menu"));
    more = menus.isEmpty() ? nullptr : menus.first();
    return more && more->menu();
  }));
  QStringList names;
  QStringList texts;
  for (QAction* a : more->menu()->actions()) {
    names << a->objectName();
    texts << a->text();
  }
  EXPECT_EQ(names, (QStringList{"invite", "party", "remove", "block"}));
  EXPECT_EQ(texts.first(), L10n::t(QStringLiteral("gi_menu")));
}
