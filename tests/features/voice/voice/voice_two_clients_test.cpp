// Two clients in one voice room of the stand-in: each session joins the
// same in-process room (the stand-in's "loopback://" address for the
// channel), and each page shows the other as a media server would.
#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/voice/presentation/views/voice_member_chip.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"

#include <QAccessible>
#include <QTest>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class VoiceTwoClientsTest : public tavrune::testing::VoiceEnv {
 protected:
  struct Client {
    QString name;
    std::unique_ptr<VoiceSession> voice;
    QPointer<LoopbackMediaRoom> room;
    std::unique_ptr<QWidget> window;
    VoiceChannelPage* page = nullptr;

    VoiceMemberChip* chip(const QString& member) const {
      // The bar builds new chips on a change; the old ones go a turn later.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return page->findChild<VoiceMemberChip*>(QStringLiteral("voiceChip_") + member);
    }
    VideoTileView* tile(const QString& track) const {
      return page->findChild<VoiceVideoArea*>()->tileFor(track);
    }
  };

  void SetUp() override {
    VoiceEnv::SetUp();
    // What the stand-in hands out without a media server: the channel's
    // in-process room, and a token naming its holder.
    service.on("GET", "/livekit/token", [this](const tavrune::testing::RecordedRequest& r) {
      const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
      return FakeReply::json(QJsonObject{{"url", QStringLiteral("loopback://media/") + channel + demoQuery},
                                         {"token", QStringLiteral("who:") + channel}});
    });
  }
  void TearDown() override {
    for (Client* c : {&a, &b}) {
      c->window.reset();
      c->voice.reset();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }

  void start(Client& c, const QString& name) {
    c.name = name;
    c.voice = std::make_unique<VoiceSession>(&gateway, [&c](const RoomOptions& options) {
      auto room = std::make_unique<LoopbackMediaRoom>(options);
      room->setLocalIdentity(c.name);
      c.room = room.get();
      return room;
    });
    c.window = std::make_unique<QWidget>();
    c.window->resize(820, 560);
    c.window->show();
    VoiceChannelPage::Params p;
    p.channelId = QStringLiteral("vc1");
    p.channelName = QStringLiteral("General");
    p.guildName = QStringLiteral("Guild");
    p.username = name;
    p.token = QStringLiteral("tok-") + name;
    c.page = new VoiceChannelPage(std::move(p), *c.voice, &gateway, c.window.get());
    c.page->resize(c.window->size());
    c.page->show();
    ASSERT_TRUE(spinUntil([&c] { return c.voice->statusKey() == QLatin1String("connected"); }));
    settle();
  }

  Client a;
  Client b;
  QString demoQuery;
};

TEST_F(VoiceTwoClientsTest, EachSeesTheOtherTalkShowACameraAndLeave) {
  start(a, QStringLiteral("alice"));
  start(b, QStringLiteral("bob"));
  for (Client* c : {&a, &b}) {
    EXPECT_NE(c->chip("alice"), nullptr) << c->name.toStdString();
    EXPECT_NE(c->chip("bob"), nullptr) << c->name.toStdString();
  }
  EXPECT_TRUE(b.chip("bob")->look().member.me);
  EXPECT_FALSE(b.chip("alice")->look().member.me);

  // A speaks: B's chip of A rings.
  a.room->setSpeaking(QStringLiteral("alice"), true);
  settle();
  EXPECT_TRUE(b.chip("alice")->look().member.talking);
  EXPECT_FALSE(b.chip("bob")->look().member.talking);
  // A reader hears it beside the name, as the ring shows it.
  const auto heard = [](QWidget* chip, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(chip)->text(t); };
  EXPECT_EQ(heard(b.chip("alice"), QAccessible::Name), QStringLiteral("alice"));
  EXPECT_EQ(heard(b.chip("alice"), QAccessible::Description), L10n::t(QStringLiteral("a11y_speaking")));
  EXPECT_EQ(heard(b.chip("bob"), QAccessible::Description), QString());

  // A's camera reaches B as a tile with a picture.
  await(a.voice->toggleCam());
  settle();
  ASSERT_EQ(b.voice->videoTiles().size(), 1);
  const VoiceTile seen = b.voice->videoTiles().first();
  EXPECT_EQ(seen.label, "alice");
  ASSERT_NE(b.tile(seen.track), nullptr);
  EXPECT_FALSE(b.tile(seen.track)->picture().isNull());

  // B mutes A for itself only: the badge shows at B, not at A.
  b.voice->setLocalMute(QStringLiteral("alice"), true);
  settle();
  EXPECT_TRUE(b.chip("alice")->look().locallyMuted);
  EXPECT_FALSE(a.chip("bob")->look().locallyMuted);
  EXPECT_TRUE(heard(b.chip("alice"), QAccessible::Description).endsWith(L10n::t(QStringLiteral("a11y_muted_for_you"))))
      << heard(b.chip("alice"), QAccessible::Description).toStdString();

  // A's data messages arrive at B under A's name.
  QVariantMap got;
  QObject::connect(b.voice.get(), &VoiceSession::activityData, [&got](const QVariantMap& d) { got = d; });
  await(a.voice->publishActivityData(QVariantMap{{"k", "v"}}));
  EXPECT_EQ(got.value("k").toString(), "v");
  EXPECT_EQ(got.value("_from").toString(), "alice");

  // The camera stops, then A leaves: B's room has B alone.
  await(a.voice->toggleCam());
  settle();
  EXPECT_TRUE(b.voice->videoTiles().isEmpty());
  await(a.voice->leave());
  settle();
  EXPECT_EQ(b.chip("alice"), nullptr);
  EXPECT_NE(b.chip("bob"), nullptr);
}

// Alone in the room (no second client), the stand-in's address names two
// demo members: one talks, one shows a camera.
TEST_F(VoiceTwoClientsTest, AClientAloneSeesTheDemoMembersTheAddressNames) {
  demoQuery = QStringLiteral("?demo=ayse,mehmet");
  start(a, QStringLiteral("alice"));
  ASSERT_NE(a.chip("ayse"), nullptr);
  ASSERT_NE(a.chip("mehmet"), nullptr);
  EXPECT_TRUE(a.chip("ayse")->look().member.talking);
  EXPECT_FALSE(a.chip("mehmet")->look().member.talking);
  ASSERT_EQ(a.voice->videoTiles().size(), 1);
  EXPECT_EQ(a.voice->videoTiles().first().label, "mehmet");
  ASSERT_NE(a.tile(a.voice->videoTiles().first().track), nullptr);
  EXPECT_FALSE(a.tile(a.voice->videoTiles().first().track)->picture().isNull());
}

}  // namespace
