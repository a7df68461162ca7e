// How a message's author is drawn: the name's colour, the avatar's circle and
// picture from the identity cache before the record, through the one picture
// cache, on the chat page and in compact rows.
#include "chat_page_test_env.h"

#include "core/app_kernel/app_settings.h"
#include "core/realtime/identity_store.h"
#include "core/server/server_config.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/author_look.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "shared/pictures/picture_cache.h"
#include "support/image_bytes.h"
#include "shared/view_shots.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QByteArray avatarPng(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(colour);
  return encodedImage(image);
}

class MessageAuthorLookTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    saved_ = ServerConfig::addresses();
    ServiceAddresses a = saved_;
    a.apiBase = a.filesBase = service.baseUrl();
    ServerConfig::setAddresses(a);
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
    service.on("GET", "/files/av/bob.png", FakeReply::raw(avatarPng(QColor(0x20, 0xA0, 0x40)), 200, "image/png"));
    service.on("GET", "/files/av/cem.png", FakeReply::raw(avatarPng(QColor(0xC0, 0x40, 0x90)), 200, "image/png"));
    IdentityStore::instance().clear();
    AppSettings::drafts.clear();
  }
  void TearDown() override {
    IdentityStore::instance().clear();
    AppSettings::compact = false;
    ServerConfig::setAddresses(saved_);
  }
  static QJsonObject authored(qint64 id, const QString& user, const QJsonValue& avatar, const QJsonValue& colour) {
    QJsonObject m = chatMsg(id, user, QStringLiteral("hello from ") + user);
    if (!avatar.isUndefined()) m.insert("avatar", avatar);
    if (!colour.isUndefined()) m.insert("color", colour);
    return m;
  }
  ServiceAddresses saved_;
};

}  // namespace

TEST_F(MessageAuthorLookTest, TheIdentityCacheWinsOverTheRecord) {
  IdentityStore identity;
  identity.seed("Bob", QStringLiteral("/files/av/bob.png"), QStringLiteral("#112233"));
  struct Case {
    const char* name;
    QJsonObject record;
    QColor nameColour;
    QColor avatarColour;
    QString avatarUrl;
  };
  const QColor accent = QColor::fromRgba(0xFF12B6A6);
  const QList<Case> cases{
      {"known to the cache, any case of the name", authored(1, "bob", "/files/av/old.png", "#FF0000"), QColor(0x11, 0x22, 0x33),
       QColor(0x11, 0x22, 0x33), service.baseUrl() + "/files/av/bob.png"},
      {"from the record", authored(2, "cem", "/files/av/cem.png", "00FF00"), QColor(0, 0xFF, 0), QColor(0, 0xFF, 0),
       service.baseUrl() + "/files/av/cem.png"},
      {"no colour, someone else", authored(3, "dana", QJsonValue::Undefined, QJsonValue::Undefined), QColor(0xF5, 0x9E, 0x42),
       accent, ""},
      {"no colour, one's own", authored(4, "amy", QJsonValue::Undefined, QJsonValue::Undefined), QColor(0x8E, 0xC8, 0xFF),
       accent, ""},
      {"a colour that is not one", authored(5, "eda", QJsonValue::Undefined, "purple"), accent, accent, ""},
      {"an avatar that is not a text", authored(6, "fil", 42, QJsonValue::Undefined), QColor(0xF5, 0x9E, 0x42), accent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AuthorLook look = authorLook(c.record, "amy", &identity);
    EXPECT_EQ(look.nameColour, c.nameColour);
    EXPECT_EQ(look.avatarColour, c.avatarColour);
    EXPECT_EQ(look.avatarUrl, c.avatarUrl);
  }
}

TEST_F(MessageAuthorLookTest, ThePageDrawsAvatarsFromThePictureCacheAndFollowsTheIdentityCache) {
  serveNewest(QJsonArray{authored(1, "bob", "/files/av/bob.png", "#FF0000"), authored(2, "dana", 7, QJsonValue::Undefined)});
  TextChannelPage::Params p;
  p.channelId = "c1";
  p.name = "general";
  p.username = "amy";
  TextChannelPage page(p);
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return page.model().loaded(); }));
  MessageDelegate& d = *page.list()->messageDelegate();
  MessageListModel& model = *page.list()->listModel();
  ASSERT_TRUE(spinUntil([&] { return !d.layoutFor(model.index(0), 600)->avatarImage.isNull(); }));
  const auto bob = d.layoutFor(model.index(0), 600);
  EXPECT_EQ(bob->avatarImage.pixelColor(32, 32), QColor(0x20, 0xA0, 0x40));
  EXPECT_EQ(bob->avatarColor, QColor(0xFF, 0, 0));
  EXPECT_EQ(bob->nameColor, QColor(0xFF, 0, 0));
  EXPECT_TRUE(d.layoutFor(model.index(1), 600)->avatarImage.isNull()) << "no path: the initial";
  EXPECT_EQ(d.layoutFor(model.index(1), 600)->initial, "D");
  EXPECT_EQ(service.count("GET", "/files/av/bob.png"), 1);

  // A new colour and picture for bob reach the painted row.
  IdentityStore::instance().update("bob", QStringLiteral("/files/av/cem.png"), QStringLiteral("#0000FF"));
  ASSERT_TRUE(spinUntil([&] { return d.layoutFor(model.index(0), 600)->nameColor == QColor(0, 0, 0xFF); }));
  EXPECT_EQ(d.layoutFor(model.index(0), 600)->avatarColor, QColor(0, 0, 0xFF));
  ASSERT_TRUE(spinUntil([&] {
    const QImage image = d.layoutFor(model.index(0), 600)->avatarImage;
    return !image.isNull() && image.pixelColor(32, 32) == QColor(0xC0, 0x40, 0x90);
  }));
}

TEST_F(MessageAuthorLookTest, CompactRowsAreTighter) {
  serveNewest(QJsonArray{authored(1, "bob", QJsonValue::Undefined, QJsonValue::Undefined),
                         authored(2, "cem", QJsonValue::Undefined, QJsonValue::Undefined)});
  auto page = makeModel();
  loadNow(*page);
  auto heightOf = [&](bool compact) {
    AppSettings::compact = compact;
    MessageListView view(*page, "amy");
    return view.messageDelegate()->layoutFor(view.listModel()->index(1), 600)->height;
  };
  const qreal roomy = heightOf(false);
  const qreal compact = heightOf(true);
  EXPECT_LT(compact, roomy);
  EXPECT_GE(compact, roomy - 8) << "only the space around the content shrinks";
}

TEST_F(MessageAuthorLookTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  serveNewest(QJsonArray{authored(1, "bob", "/files/av/bob.png", "#3BA55D"), authored(2, "bob", "/files/av/bob.png", "#3BA55D"),
                         authored(3, "cem", "/files/av/cem.png", QJsonValue::Undefined),
                         authored(4, "dana", QJsonValue::Undefined, "#E0A22C"),
                         authored(5, "amy", QJsonValue::Undefined, QJsonValue::Undefined)});
  ShotSpec spec{"chat_avatars",
                [](QWidget* host) {
                  TextChannelPage::Params p;
                  p.channelId = "c1";
                  p.name = "general";
                  p.username = "amy";
                  return new TextChannelPage(p, host);
                },
                {QSize(820, 560)},
                [] { spinUntil([] { return false; }, 500); }};
  expectShots(saveShots(spec));
}
