#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/social/profile/presentation/controllers/note_sync.h"
#include "features/social/profile/presentation/profile_dialog.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ProfileCardTest : public SocialPageEnv {
 protected:
  ProfileCardTest() {
    AppSettings::resetForTesting();
    service.on("GET", "/users/profile",
               FakeReply::json(QJsonObject{{"bio", "<b>bold</b> bio"}, {"status", "online"}, {"pronouns", "she/her"},
                                           {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "ada"}}}}}));
    service.on("GET", "/users/mutual", FakeReply::json(QJsonObject{{"guilds", QJsonArray{"Kervan", "Satranç"}}}));
    service.on("GET", "/friends",
               FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "ADA"}}}}}));
    host.resize(800, 600);
    host.show();
  }
  ~ProfileCardTest() override { AppSettings::resetForTesting(); }

  ProfileCard* open(const QString& user, const QString& me = "demo") {
    await(showUserProfile(&host, *container, user, me, std::nullopt,
                          [this](const QString& to) { navigated << to; }));
    ProfileCard* card = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* c = qobject_cast<ProfileCard*>(w); c && c->isVisible()) card = c;
      }
      return card != nullptr;
    }, 2000);
    return card;
  }

  QWidget host;
  QStringList navigated;
};

}  // namespace

TEST_F(ProfileCardTest, AFriendsCardShowsEverythingAsPlainText) {
  ProfileCard* card = open("ada");
  ASSERT_TRUE(card);
  auto* bio = card->findChild<QLabel*>("profile_bio");
  ASSERT_TRUE(bio);
  EXPECT_EQ(bio->textFormat(), Qt::PlainText);
  EXPECT_EQ(bio->text(), "<b>bold</b> bio");
  EXPECT_EQ(card->findChild<QLabel*>("profile_mutual")->text(),
            "🤝 " + t("mutual_servers_w") + ": Kervan, Satranç");
  // The friend list spells the name differently: still a friend.
  EXPECT_TRUE(card->findChild<QPushButton*>("remove_friend"));
  EXPECT_FALSE(card->findChild<QPushButton*>("add_friend"));
  EXPECT_TRUE(card->findChild<QPushButton*>("block_user"));
  EXPECT_TRUE(card->findChild<QLineEdit*>("private_note"));

  click(card->findChild<QPushButton*>("send_message"));
  EXPECT_EQ(navigated, QStringList{"/dm/ada"});
}

// The card coloured the name but dropped the worn badge after it.
TEST_F(ProfileCardTest, TheHeaderWearsTheNameColourAndTheBadgeAfterTheName) {
  service.on("GET", "/cosmetics/profile",
             FakeReply::json(QJsonObject{{"equipped", QJsonObject{{"namecolor", QJsonObject{{"id", "n"}, {"data", QJsonObject{{"color", "#E67E22"}}}}},
                                                                  {"badge", QJsonObject{{"id", "b"}, {"data", QJsonObject{{"emoji", "🔥"}}}}}}}}));
  ProfileCard* card = open("ada");
  ASSERT_TRUE(card);
  QLabel* badge = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    badge = card->findChild<QLabel*>("profile_badge");
    return badge && badge->isVisible();
  }));
  EXPECT_EQ(badge->text(), "🔥");
  auto* name = card->findChild<QLabel*>("profile_name");
  EXPECT_EQ(name->text(), "ada");
  EXPECT_LT(name->geometry().right(), badge->geometry().left()) << "the badge follows the name";
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0xFFE67E22));
}

// A badge of the empty text, or one that is no text, shows none.
TEST_F(ProfileCardTest, AnEmptyOrNonTextBadgeShowsNone) {
  service.on("GET", "/cosmetics/profile", [](const RecordedRequest& r) {
    const QJsonValue emoji = r.query.queryItemValue("user") == "ada" ? QJsonValue("") : QJsonValue(5);
    return FakeReply::json(QJsonObject{{"equipped", QJsonObject{{"badge", QJsonObject{{"id", "b"}, {"data", QJsonObject{{"emoji", emoji}}}}}}}});
  });
  int asked = 0;
  for (const char* user : {"ada", "cem"}) {
    ProfileCard* card = open(user);
    ASSERT_TRUE(card);
    ++asked;
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/cosmetics/profile") == asked && service.heldCount() == 0; }));
    QApplication::processEvents();
    EXPECT_FALSE(card->findChild<QLabel*>("profile_badge")->isVisible()) << user;
    delete card;
  }
}

TEST_F(ProfileCardTest, OwnAndBotCardsOfferLess) {
  ProfileCard* own = open("demo", "demo");
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->findChild<QPushButton*>("send_message"));
  EXPECT_FALSE(own->findChild<QPushButton*>("add_friend"));
  EXPECT_FALSE(own->findChild<QPushButton*>("remove_friend"));
  EXPECT_FALSE(own->findChild<QPushButton*>("block_user"));
  own->close();

  service.on("GET", "/users/profile", FakeReply::json(QJsonObject{{"bot", true}}));
  ProfileCard* bot = open("helper");
  ASSERT_TRUE(bot);
  EXPECT_FALSE(bot->findChild<QPushButton*>("send_message"));
  EXPECT_FALSE(bot->findChild<QPushButton*>("block_user"));
  EXPECT_FALSE(bot->findChild<QLineEdit*>("private_note"));
  EXPECT_TRUE(bot->findChild<QPushButton*>("close_card"));
  bot->close();
}

// Opened in a guild channel, the card offers the channel's user apps (only
// those: not its slash commands) and runs one on the shown user.
TEST_F(ProfileCardTest, InAChannelTheCardRunsTheChannelsUserApps) {
  service.on("GET", "/interactions/commands/list",
             FakeReply::json(QJsonObject{{"commands", QJsonArray{QJsonObject{{"name", "roll"}, {"bot", "Dice"}, {"type", 1}},
                                                                 QJsonObject{{"name", "hug"}, {"bot", "Kind"}, {"type", 2}}}}}));
  service.on("POST", "/interactions/invoke", FakeReply::error("bot offline", 503));
  await(showUserProfile(&host, *container, "ada", "demo", QStringLiteral("c9")));
  ProfileCard* card = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* c = qobject_cast<ProfileCard*>(w); c && c->isVisible()) card = c;
    }
    return card != nullptr;
  }));
  EXPECT_EQ(service.last("GET", "/interactions/commands/list")->query.queryItemValue("channel"), "c9");
  EXPECT_FALSE(card->findChild<QPushButton*>("profile_app_roll"));
  auto* hug = card->findChild<QPushButton*>("profile_app_hug");
  ASSERT_TRUE(hug);
  EXPECT_EQ(hug->text(), "hug · @Kind");
  hug->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/invoke") == 1; }));
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject(),
            (QJsonObject{{"channelId", "c9"}, {"command", "hug"}, {"options", QJsonObject{}}, {"targetUser", "ada"}}));

  // Without a channel there is nothing to offer and nothing is asked.
  const int lists = service.count("GET", "/interactions/commands/list");
  ProfileCard* plain = open("ada");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->findChild<QWidget*>("profile_apps"));
  EXPECT_EQ(service.count("GET", "/interactions/commands/list"), lists);
}

TEST_F(ProfileCardTest, AFailedProfileReadOpensNothing) {
  service.on("GET", "/users/profile", FakeReply::error("user not found", 404));
  await(showUserProfile(&host, *container, "ghost", "demo"));
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ProfileCard*>(w) && w->isVisible());
}

TEST_F(ProfileCardTest, TheNoteIsStoredTrimmedAndSentPerUser) {
  service.on("POST", "/notes", FakeReply::empty(200));
  ProfileCard* card = open("ada");
  ASSERT_TRUE(card);
  auto* note = card->findChild<QLineEdit*>("private_note");
  note->setFocus();
  QTest::keyClicks(note, " hello ");
  EXPECT_EQ(AppSettings::userNotes.value("ada", ""), "hello");
  clock->advance(NoteSync::kDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notes") == 1; }));
  EXPECT_EQ(service.last("POST", "/notes")->jsonObject(), (QJsonObject{{"user", "ada"}, {"note", "hello"}}));
  card->close();
}

TEST_F(ProfileCardTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ProfileCardData data;
  data.username = "ayse";
  data.me = "demo";
  data.profile.status = "online";
  data.profile.pronouns = "o";
  data.profile.premium = true;
  data.profile.statusText = "Satranç turnuvasında";
  data.profile.bio = "Satranç ve kelime oyunları. Akşamları sesliyim.";
  data.profile.connections = {{"github", "ayse", "https://github.com/ayse", true}, {"steam", "ayse_oyun"}};
  data.mutualGuilds = {"Kervan"};
  data.isFriend = true;
  ShotSpec spec{"profile_card",
                [this, data](QWidget* host) {
                  auto* card = new ProfileCard(data, *container, {}, host);
                  card->setAttribute(Qt::WA_DeleteOnClose);
                  card->show();
                  return card;
                },
                {}, {}};
  expectShots(saveShots(spec), 1);
}
