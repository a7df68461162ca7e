#include "core/overlay/voice_overlay_source.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/overlay/desktop_pointer_service.h"
#include "core/overlay/game_activity.h"
#include "core/overlay/overlay_service.h"
#include "support/native_channel_fake.h"
#include "core/voice_session/voice_test_env.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;

namespace {

QByteArray overlayTestJson(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The overlays' view of a real session in a loopback room; "bob" is the user.
class VoiceOverlay : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    L10n::setTableForTesting(QJsonObject{{"you_suffix", QJsonObject{{"en", " (you)"}}}});
    L10n::restoreLang(QStringLiteral("en"));
    GameActivity::resetForTesting();
    source = std::make_unique<VoiceOverlaySource>(*voice);
  }
  void TearDown() override {
    source.reset();
    GameActivity::resetForTesting();
    VoiceEnv::TearDown();
  }

  // Ada talks, Cy has no microphone, Dee muted hers.
  void fillRoom() {
    room()->addRemote(remote(QStringLiteral("ada"), {}, {audioTrack(QStringLiteral("a1"))}));
    room()->addRemote(remote(QStringLiteral("cy")));
    TrackPublication muted = audioTrack(QStringLiteral("d1"));
    muted.muted = true;
    room()->addRemote(remote(QStringLiteral("dee"), {}, {muted}));
    room()->setSpeaking(QStringLiteral("ada"), true);
    settle();
  }

  static QList<QStringList> rows(const QList<OverlaySpeaker>& speakers) {
    QList<QStringList> out;
    for (const OverlaySpeaker& s : speakers) {
      out.append(QStringList{s.name, s.talking ? "talking" : "quiet", s.muted ? "muted" : "open", s.me ? "me" : ""});
    }
    return out;
  }

  std::unique_ptr<VoiceOverlaySource> source;
};

}  // namespace

TEST_F(VoiceOverlay, OutsideARoomNothingIsReported) {
  EXPECT_FALSE(source->inRoom());
  EXPECT_TRUE(source->members().isEmpty());
  EXPECT_FALSE(source->sharingScreen());
  EXPECT_EQ(source->sourceId(), QString());
  source->publishActivityData(QVariantMap{{"rc", "cap"}});  // no room to send it in: nothing happens
  joinVc1();
  EXPECT_TRUE(source->inRoom());
  await(voice->leave());
  EXPECT_FALSE(source->inRoom());
  EXPECT_TRUE(source->members().isEmpty());
}

TEST_F(VoiceOverlay, ReportsTheRoomAndItsMembersUserFirst) {
  joinVc1();
  fillRoom();
  EXPECT_TRUE(source->inRoom());
  EXPECT_EQ(source->channelName(), QStringLiteral("General"));
  EXPECT_EQ(source->guildName(), QStringLiteral("Guild"));
  EXPECT_EQ(source->username(), QStringLiteral("bob"));
  EXPECT_EQ(rows(source->members()), (QList<QStringList>{{"bob", "quiet", "open", "me"},
                                                          {"ada", "talking", "open", ""},
                                                          {"cy", "quiet", "muted", ""},
                                                          {"dee", "quiet", "muted", ""}}));

  await(voice->toggleMic());
  room()->setSpeaking(QStringLiteral("ada"), false);
  room()->setSpeaking(QStringLiteral("bob"), true);
  EXPECT_EQ(rows(source->members()).first(), (QStringList{"bob", "talking", "muted", "me"}));
  EXPECT_EQ(rows(source->members())[1], (QStringList{"ada", "quiet", "open", ""}));
}

TEST_F(VoiceOverlay, PassesOnTheSessionsCoalescedChanges) {
  joinVc1();
  settle();
  QSignalSpy changes(source.get(), &OverlayVoiceSource::changed);
  room()->addRemote(remote(QStringLiteral("ada")));
  room()->setSpeaking(QStringLiteral("ada"), true);
  await(voice->toggleMic());
  EXPECT_EQ(changes.count(), 0) << "the session announces after the current turn";
  settle();
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(VoiceOverlay, ReportsTheShareAndTheMonitorOfASharedScreen) {
  struct Case {
    const char* id;
    bool window;
    const char* reported;
  };
  const Case cases[] = {
      {"screen:1", false, "1"},
      {"screen:0", false, "0"},
      {"window:4242", true, "window:4242"},
      {"screen:x", false, "screen:x"},
      {"3", false, "3"},
  };
  joinVc1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    await(voice->setScreenShare(true, QString::fromLatin1(c.id), c.window));
    EXPECT_TRUE(source->sharingScreen());
    EXPECT_EQ(source->sourceIsWindow(), c.window);
    EXPECT_EQ(source->sourceId(), QString::fromLatin1(c.reported));
    await(voice->setScreenShare(false));
    EXPECT_FALSE(source->sharingScreen());
    EXPECT_FALSE(source->sourceIsWindow());
    EXPECT_EQ(source->sourceId(), QString());
  }
}

TEST_F(VoiceOverlay, CarriesActivityDataBothWays) {
  joinVc1();
  QSignalSpy incoming(source.get(), &OverlayVoiceSource::activityData);
  room()->receiveData(overlayTestJson(QJsonObject{{"rc", "ptr"}, {"id", "ada"}, {"x", 10}, {"y", 20}}),
                      QStringLiteral("activity"), QStringLiteral("ada"));
  room()->receiveData(overlayTestJson(QJsonObject{{"text", "hello"}}), QStringLiteral("chat"), QStringLiteral("ada"));
  ASSERT_EQ(incoming.count(), 1) << "only the activity topic reaches the overlays";
  const QVariantMap got = incoming[0][0].toMap();
  EXPECT_EQ(got.value("rc").toString(), QStringLiteral("ptr"));
  EXPECT_EQ(got.value("_from").toString(), QStringLiteral("ada")) << "stamped with the room's sender";
  EXPECT_EQ(got.value("x").toInt(), 10);

  source->publishActivityData(QVariantMap{{"rc", "cap"}, {"id", "bob"}, {"desktop", true}});
  settle();
  ASSERT_EQ(room()->sentData().size(), 1);
  EXPECT_EQ(room()->sentData()[0].topic, QStringLiteral("activity"));
  EXPECT_EQ(QJsonDocument::fromJson(room()->sentData()[0].payload).object(),
            (QJsonObject{{"rc", "cap"}, {"id", "bob"}, {"desktop", true}}));
}

// The overlays themselves over the session, as start-up wires them.
class VoiceOverlayServices : public VoiceOverlay {
 protected:
  FakeNativeChannel& overlay() { return fakes.channel(kOverlayChannel); }
  FakeNativeChannel& pointer() { return fakes.channel(kPointerOverlayChannel); }
  FakeNativeChannels fakes;
};

TEST_F(VoiceOverlayServices, TheInGameOverlayShowsTheChannelAndWhoTalks) {
  AppSettings::gameOverlay = true;
  fakes.ptt().reply(QStringLiteral("foregroundProcess"), QStringLiteral("C:\\Games\\eldenring.exe"));
  OverlayService service;
  service.setVoiceSource(source.get());
  service.start();
  await(service.tick());
  EXPECT_FALSE(service.shown()) << "not in voice";

  joinVc1();
  fillRoom();
  await(service.tick());
  ASSERT_TRUE(service.shown());
  const QVariantMap update = overlay().callsTo(QStringLiteral("update")).last().argument.toMap();
  EXPECT_EQ(update.value("title").toString(), QStringLiteral("General"));
  const QVariantList speakers = update.value("speakers").toList();
  ASSERT_EQ(speakers.size(), 4);
  EXPECT_EQ(speakers[0].toMap(), (QVariantMap{{"name", "bob (you)"}, {"talking", false}, {"muted", false}, {"me", true}}));
  EXPECT_EQ(speakers[1].toMap().value("talking").toBool(), true);
  EXPECT_EQ(speakers[2].toMap().value("muted").toBool(), true);

  // A change in the room is pushed without waiting for the next tick.
  const int pushes = overlay().count(QStringLiteral("update"));
  await(voice->toggleMic());
  settle();
  ASSERT_EQ(overlay().count(QStringLiteral("update")), pushes + 1);
  EXPECT_TRUE(overlay().callsTo(QStringLiteral("update")).last().argument.toMap().value("speakers").toList()[0]
                  .toMap().value("muted").toBool());

  await(voice->leave());
  await(service.tick());
  EXPECT_FALSE(service.shown());
  EXPECT_EQ(overlay().callsTo(QStringLiteral("setEnabled")).last().argument, QVariant(false));
}

TEST_F(VoiceOverlayServices, ThePointerOverlayFollowsTheShareAndDrawsTheViewers) {
  pointer().reply(QStringLiteral("monitorBounds"),
                  QVariantList{QVariantMap{{"left", 0}, {"top", 0}, {"width", 1920}, {"height", 1080}},
                               QVariantMap{{"left", 1920}, {"top", 0}, {"width", 2560}, {"height", 1440}}});
  DesktopPointerService service;
  service.setVoiceSource(source.get());
  service.start();
  joinVc1();
  settle();
  EXPECT_FALSE(service.active()) << "in voice but not sharing";

  await(voice->setScreenShare(true, QStringLiteral("screen:1")));
  settle();
  ASSERT_TRUE(service.active());
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return pointer().count(QStringLiteral("setBounds")) == 1; }));
  const QVariantList bounds = pointer().callsTo(QStringLiteral("setBounds")).last().argument.toList();
  EXPECT_EQ(bounds, (QVariantList{qint64(1920), qint64(0), qint64(2560), qint64(1440)}));

  room()->receiveData(overlayTestJson(QJsonObject{{"rc", "ptr"}, {"id", "ada"}, {"n", "Ada"}, {"x", 500}, {"y", 250}}),
                      QStringLiteral("activity"), QStringLiteral("ada"));
  room()->receiveData(overlayTestJson(QJsonObject{{"rc", "ptr"}, {"id", "bob"}, {"x", 1}, {"y", 1}}),
                      QStringLiteral("activity"), QStringLiteral("bob"));
  clock->advance(DesktopPointerService::kPushMs);
  settle();
  const QVariantList pointers =
      pointer().callsTo(QStringLiteral("setPointers")).last().argument.toMap().value("pointers").toList();
  ASSERT_EQ(pointers.size(), 1) << "the user's own pointer is not drawn";
  EXPECT_EQ(pointers[0].toMap().value("name").toString(), QStringLiteral("Ada"));
  ASSERT_FALSE(room()->sentData().isEmpty());
  EXPECT_EQ(QJsonDocument::fromJson(room()->sentData()[0].payload).object(),
            (QJsonObject{{"rc", "cap"}, {"id", "bob"}, {"desktop", true}}));

  await(voice->setScreenShare(false));
  settle();
  EXPECT_FALSE(service.active());
  EXPECT_EQ(pointer().callsTo(QStringLiteral("setEnabled")).last().argument, QVariant(false));
}

TEST_F(VoiceOverlayServices, ThePointerOverlayStopsWhenItsSourceGoes) {
  DesktopPointerService service;
  service.setVoiceSource(source.get());
  service.start();
  joinVc1();
  await(voice->setScreenShare(true, QStringLiteral("window:7"), true));
  settle();
  ASSERT_TRUE(service.active());

  source.reset();
  EXPECT_FALSE(service.active());
  EXPECT_EQ(pointer().callsTo(QStringLiteral("setEnabled")).last().argument, QVariant(false));
  const int pushes = pointer().count(QStringLiteral("setPointers"));
  clock->advance(1000);
  EXPECT_EQ(pointer().count(QStringLiteral("setPointers")), pushes);
}
