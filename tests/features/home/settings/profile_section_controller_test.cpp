/*
 * Checks the profile settings controller: loading, saving, uploads that save at once, and linked
 * accounts. A save sends the profile fields together, so it is allowed only after a load has
 * succeeded; otherwise empty fields would replace what the service has. A second save waits for
 * the one that is running. Success passes the avatar and colour on to the identity cache, while a
 * refusal leaves the edits and that cache as they were. Linked accounts use requests of their own
 * and take over the list the service returns.
 */
#include "core/di/providers.h"
#include "core/realtime/identity_store.h"
#include "features/home/settings/presentation/controllers/profile_section_controller.h"

#include "features/home/settings/settings_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The spaces around " raiding " show where trimming happens: they survive the load and are gone in
// the saved body. The connections are read with the profile but are not part of what a save sends.
const QJsonObject kStoredProfile{{"avatarUrl", "/f/a.png"}, {"avatarColor", "#57F287"}, {"bannerUrl", "/f/b.png"},
                                 {"statusText", " raiding "}, {"bio", "hi"}, {"pronouns", "they"},
                                 {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "ada"}}}}};

class ProfileSectionTest : public SettingsEnv {
 protected:
  // Passing nullopt makes a controller without a user name, for which nothing can be loaded.
  std::unique_ptr<ProfileSectionController> controller(std::optional<QString> user = QStringLiteral("ada")) {
    auto c = std::make_unique<ProfileSectionController>(*container, token, user);
    QObject::connect(c.get(), &ProfileSectionController::message, c.get(), [this](const QString& k) { messages << k; });
    return c;
  }
  QStringList messages;
};

}  // namespace

TEST_F(ProfileSectionTest, LoadFillsTheFieldsWithEmptyTextsAsNone) {
  QJsonObject profile = kStoredProfile;
  // An empty text has to load as nullopt, so that an absent banner has a single form in the
  // controller.
  profile["bannerUrl"] = "";
  service.on("GET", "/users/profile", FakeReply::json(profile));
  auto c = controller();
  await(c->load());
  ASSERT_TRUE(c->loaded());
  EXPECT_EQ(c->avatarUrl, std::optional<QString>("/f/a.png"));
  EXPECT_EQ(c->bannerUrl, std::nullopt);
  EXPECT_EQ(c->statusText, " raiding ");
  EXPECT_EQ(c->linked, (QList<Connection>{{"github", "ada"}}));
  EXPECT_EQ(service.last("GET", "/users/profile")->query.queryItemValue("username"), "ada");
}

TEST_F(ProfileSectionTest, NothingIsSavedOverAProfileThatWasNeverRead) {
  // The service would accept a save, so a count of 0 shows that the controller held it back.
  service.on("POST", "/account/profile", FakeReply::json(QJsonObject{}));
  // An upload finishing now used to save empty fields over the profile.
  const auto expectNoSave = [&](ProfileSectionController& c) {
    EXPECT_FALSE(c.loaded());
    EXPECT_FALSE(c.canSave());
    // setAvatar and removeBanner save on their own, so they have to be refused just as save() is.
    EXPECT_FALSE(await(c.setAvatar("/f/new.png")));
    EXPECT_FALSE(await(c.removeBanner()));
    EXPECT_FALSE(await(c.save()));
    EXPECT_EQ(service.count("POST", "/account/profile"), 0);
  };
  {
    SCOPED_TRACE("failed load");
    service.on("GET", "/users/profile", FakeReply::error("down", 500));
    auto c = controller();
    await(c->load());
    expectNoSave(*c);
  }
  {
    SCOPED_TRACE("load still running");
    // The other way to have no profile yet: the request is out but not answered. Awaiting the load
    // here would block, so it is launched.
    service.on("GET", "/users/profile", FakeReply::held());
    auto c = controller();
    auto loading = launch([&]() -> QCoro::Task<> { co_await c->load(); });
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    expectNoSave(*c);
    // Once the late reply is in, the fields hold the service's values and saving is allowed.
    service.releaseHeld(FakeReply::json(kStoredProfile));
    ASSERT_TRUE(spinUntil([&] { return c->loaded(); }));
    EXPECT_TRUE(c->canSave());
  }
}

TEST_F(ProfileSectionTest, AnAvatarUploadSavesTheWholeProfileAndTellsTheIdentityCache) {
  service.on("GET", "/users/profile", FakeReply::json(kStoredProfile));
  service.on("POST", "/account/profile", FakeReply::json(QJsonObject{{"ok", true}}));
  auto c = controller();
  await(c->load());
  // An edit not yet saved goes out along with the new avatar, because the save carries all the
  // profile fields. Trimming turns "  edited  " into "edited".
  c->bio = "  edited  ";
  EXPECT_TRUE(await(c->setAvatar("/f/new.png")));
  EXPECT_EQ(onlyBody("POST", "/account/profile"),
            (QJsonObject{{"avatarColor", "#57F287"}, {"avatarUrl", "/f/new.png"}, {"bannerUrl", "/f/b.png"},
                         {"statusText", "raiding"}, {"bio", "edited"}, {"pronouns", "they"}}));
  EXPECT_EQ(messages, QStringList{"profile_saved"});
  IdentityStore& identities = *read(identityStoreProvider);
  // The second argument comes back when the cache knows nothing of the user, so "?" would mean
  // that the save had stored no avatar.
  EXPECT_EQ(identities.avatarFor("ada", "?"), "/f/new.png");
  EXPECT_EQ(identities.colourFor("ada", "?"), "#57F287");
}

TEST_F(ProfileSectionTest, ARefusedSaveKeepsTheEditsAndTheIdentityCache) {
  service.on("GET", "/users/profile", FakeReply::json(kStoredProfile));
  service.on("POST", "/account/profile", FakeReply::error("no", 500));
  // Emptied first, so that a colour left from earlier cannot be taken for one written by the
  // refused save.
  read(identityStoreProvider)->clear();
  auto c = controller();
  await(c->load());
  c->avatarColor = "#EB459E";
  EXPECT_FALSE(await(c->save()));
  EXPECT_EQ(messages, QStringList{"error_short"});
  EXPECT_EQ(c->avatarColor, std::optional<QString>("#EB459E"));
  EXPECT_EQ(read(identityStoreProvider)->colourFor("ada", "none"), "none");
  EXPECT_FALSE(c->saving());
}

TEST_F(ProfileSectionTest, ASaveAskedForDuringAnotherIsSentAfterItWithTheNewFields) {
  service.on("GET", "/users/profile", FakeReply::json(kStoredProfile));
  auto c = controller();
  await(c->load());
  // Holding the reply keeps the first save running while the banner changes.
  service.on("POST", "/account/profile", FakeReply::held());
  auto first = launch([&]() -> QCoro::Task<> { co_await c->save(); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(c->saving());
  EXPECT_FALSE(c->canSave());
  // A banner upload finishing while the first save runs.
  auto second = launch([&]() -> QCoro::Task<> { co_await c->setBanner("/f/banner2.png"); });
  // Set before the release, so that the second save meets a reply that answers at once. The first
  // one still gets the held reply.
  service.on("POST", "/account/profile", FakeReply::json(QJsonObject{}));
  service.releaseHeld(FakeReply::json(QJsonObject{}));
  // saving() has to stay true until the waiting save is done as well, or the count below would
  // come too early.
  ASSERT_TRUE(spinUntil([&] { return !c->saving(); }));
  const auto sent = service.requestsTo("POST", "/account/profile");
  ASSERT_EQ(sent.size(), 2);
  // The first body was made before the banner changed and carries the old one; the second takes
  // the fields as they are when its turn comes.
  EXPECT_EQ(sent[0].jsonObject().value("bannerUrl"), "/f/b.png");
  EXPECT_EQ(sent[1].jsonObject().value("bannerUrl"), "/f/banner2.png");
  EXPECT_EQ(messages, (QStringList{"profile_saved", "profile_saved"}));
}

TEST_F(ProfileSectionTest, RemovingTheBannerSavesAnEmptyBanner) {
  service.on("GET", "/users/profile", FakeReply::json(QJsonObject{{"bannerUrl", "/f/b.png"}}));
  service.on("POST", "/account/profile", FakeReply::json(QJsonObject{}));
  auto c = controller();
  await(c->load());
  // Removal has to send an empty text and not leave the key out, the reverse of how an empty text
  // is loaded as none.
  EXPECT_TRUE(await(c->removeBanner()));
  const QJsonObject body = onlyBody("POST", "/account/profile");
  EXPECT_EQ(body.value("bannerUrl"), "");
  // A colour never chosen goes out as the empty text.
  EXPECT_EQ(body.value("avatarColor"), "");
}

TEST_F(ProfileSectionTest, LinkedAccountsFollowTheServiceList) {
  // The entry that is not an object is skipped, so two entries give one link. No profile is loaded
  // in this test, as linking does not depend on it.
  const QJsonArray list{QJsonObject{{"type", "steam"}, {"name", "ada_s"}}, QJsonValue("junk")};
  service.on("POST", "/connections/add", FakeReply::json(QJsonObject{{"connections", list}}));
  auto c = controller();
  c->connType = "steam";
  // A blank name is refused before any request is made.
  EXPECT_FALSE(await(c->addConnection("   ")));
  EXPECT_EQ(service.count("POST", "/connections/add"), 0);
  EXPECT_TRUE(await(c->addConnection("  ada_s ")));
  EXPECT_EQ(onlyBody("POST", "/connections/add"), (QJsonObject{{"type", "steam"}, {"name", "ada_s"}}));
  EXPECT_EQ(c->linked, (QList<Connection>{{"steam", "ada_s"}}));

  service.on("POST", "/connections/add", FakeReply::error("taken", 409));
  EXPECT_FALSE(await(c->addConnection("other")));
  EXPECT_EQ(messages, QStringList{"error_short"});

  service.on("POST", "/connections/delete", FakeReply::error("no", 500));
  // The list changes only when the service sends a new one, so a failed unlink leaves the account
  // linked.
  EXPECT_FALSE(await(c->removeConnection("steam")));
  EXPECT_EQ(c->linked.size(), 1);
  EXPECT_EQ(messages.size(), 1);  // an unlink failure shows nothing
  service.on("POST", "/connections/delete", FakeReply::json(QJsonObject{{"connections", QJsonArray{}}}));
  // The failed unlink is already in the log; clearing it makes the body read below that of the
  // second request.
  service.clearLog();
  EXPECT_TRUE(await(c->removeConnection("steam")));
  EXPECT_EQ(onlyBody("POST", "/connections/delete"), (QJsonObject{{"type", "steam"}}));
  EXPECT_TRUE(c->linked.isEmpty());
}

TEST_F(ProfileSectionTest, NoLoadWithoutAUserName) {
  auto c = controller(std::nullopt);
  // Without a name there is no profile to ask for, so the load ends without a request.
  await(c->load());
  EXPECT_EQ(service.requests().size(), 0);
  EXPECT_FALSE(c->available());
}

TEST_F(ProfileSectionTest, AnEmojiGoesInFrontOfTheStatus) {
  EXPECT_EQ(ProfileSectionController::withEmoji("🔥", ""), "🔥");
  // The status is trimmed and joined to the emoji by one space. An empty status gets no space
  // after the emoji, as the line above shows.
  EXPECT_EQ(ProfileSectionController::withEmoji("🔥", "on fire "), "🔥 on fire");
}
