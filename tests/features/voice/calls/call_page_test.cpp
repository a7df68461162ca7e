/*
 * Drives a CallPage on top of a CallService whose two outside ends are both under the test's
 * control: canned HTTP replies for starting and ending a call, and gateway frames pushed in by
 * hand for news from the service. A test that needs a call runs startCall before it builds the
 * page, so the page finds a connected voice session. The end of a call is then watched through the
 * backRequested signal, the title and whether the video view is open.
 */
#include "features/voice/calls/presentation/pages/call_page.h"

#include "core/app_kernel/l10n.h"
#include "core/call/call_service.h"
#include "core/voice_session/voice_test_env.h"
#include "shared/view_shots.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class CallPageTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    // The base fixture comes first because attach is given its container, gateway and voice
    // session.
    VoiceEnv::SetUp();
    calls.attach(container->read(dioProvider), gateway, *voice);
    service.on("POST", "/dm/call/end", FakeReply::json(QJsonObject{}));
    service.on("POST", "/dm/call/start",
               FakeReply::json(QJsonObject{{"call", QJsonObject{{"id", "c1"}, {"from", "bob"}}},
                                           {"token", "mt"},
                                           {"url", "wss://media"}}));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the service lets go of the gateway and voice session
    // before the base fixture takes them down.
    calls.detach();
    VoiceEnv::TearDown();
  }

  void startCall() {
    // Set before the call starts so that ann is in the room by the time the voice session
    // connects; the title and the chip tests rely on that identity.
    prepareRoom = [](LoopbackMediaRoom& room) { room.addRemote(remote(QStringLiteral("ann"))); };
    tavrune::testing::await(calls.start("bob", "ann", ""));
    ASSERT_TRUE(spinUntil([this] { return voice->connected(); }));
    settle();
  }
  // Feeds one service event in as wire text: event("CALL_ENDED", "c1") sends
  // {"d":{"id":"c1"},"t":"CALL_ENDED"}. Posted events are flushed at once so that queued work has
  // run when this returns.
  void event(const QString& type, const QString& id) {
    const QJsonObject frame{{"t", type}, {"d", QJsonObject{{"id", id}}}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::sendPostedEvents();
  }
  QString title(CallPage& page) const { return page.findChild<QLabel*>("page_title")->text(); }

  CallService calls;
};

TEST_F(CallPageTest, ShowsTheCallAndClosesOnceWhenItIsOver) {
  startCall();
  CallPage page(*voice, calls);
  page.resize(820, 560);
  page.show();
  QSignalSpy back(&page, &CallPage::backRequested);
  settle();
  EXPECT_TRUE(page.inCall());
  EXPECT_EQ(title(page), QStringLiteral("ann"));
  EXPECT_FALSE(page.findChild<QWidget*>("voiceLeave") == nullptr);
  EXPECT_TRUE(voice->viewOpen()) << "the page shows the call's video itself";
  EXPECT_EQ(back.count(), 0);

  event(QStringLiteral("CALL_ENDED"), QStringLiteral("c1"));
  // The wait ends at the first signal, so the drain after it gives a second one time to show up
  // before the count is compared with 1.
  ASSERT_TRUE(spinUntil([&] { return back.count() > 0; }));
  drain();
  EXPECT_EQ(back.count(), 1);
  EXPECT_FALSE(page.inCall());
  EXPECT_EQ(title(page), t("call_ended"));
  page.hide();
  EXPECT_FALSE(voice->viewOpen());
}

// A call has no watch-together, games or text chat: their controls are not
// drawn, where they would do nothing; its own controls are.
TEST_F(CallPageTest, ShowsOnlyTheControlsACallServes) {
  startCall();
  CallPage page(*voice, calls);
  page.resize(820, 560);
  page.show();
  settle();
  // These widgets exist but stay hidden, so they are looked up first. The page must be shown by
  // now: isVisible is false for every child of an unshown page and the check would prove nothing.
  for (const char* name : {"voiceWatchTogether", "voiceActivities", "voiceChat", "voiceChatPane", "voiceSoundboard"}) {
    QWidget* control = page.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->isVisible()) << name;
  }
  for (const char* name : {"voiceMic", "voiceDeafen", "voiceCamera", "voiceScreen", "voiceSettings", "voiceLeave"}) {
    EXPECT_TRUE(page.findChild<QWidget*>(QString::fromLatin1(name))->isVisible()) << name;
  }
}

TEST_F(CallPageTest, AMembersChipOpensTheirProfile) {
  startCall();
  CallPage page(*voice, calls);
  page.resize(820, 560);
  page.show();
  settle();
  QSignalSpy profiles(&page, &CallPage::profileRequested);
  QWidget* chip = page.findChild<QWidget*>("voiceChip_ann");
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles.first().at(0).toString(), QStringLiteral("ann"));
}

TEST_F(CallPageTest, HangingUpHereEndsTheCallAndClosesThePage) {
  startCall();
  CallPage page(*voice, calls);
  page.show();
  QSignalSpy back(&page, &CallPage::backRequested);
  QTest::mouseClick(page.findChild<QWidget*>("voiceLeave"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([this] { return service.count("POST", "/dm/call/end") == 1; }));
  ASSERT_TRUE(spinUntil([&] { return back.count() == 1; }));
  EXPECT_FALSE(calls.active().has_value());
}

// Under another page (settings opened from the controls) the page waits to
// be on top before it goes back, or it would close the page above it.
TEST_F(CallPageTest, ACoveredPageClosesOnlyOnceOnTopAgain) {
  startCall();
  CallPage page(*voice, calls);
  page.show();
  QSignalSpy back(&page, &CallPage::backRequested);
  // Hiding stands in for another page on top. The call ends while the page is hidden, and the
  // drain shows that the signal is held back, not just late.
  page.hide();
  event(QStringLiteral("CALL_ENDED"), QStringLiteral("c1"));
  drain();
  EXPECT_EQ(back.count(), 0);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return back.count() > 0; }));
  drain();
  EXPECT_EQ(back.count(), 1);
}

TEST_F(CallPageTest, OpenedWithoutACallItStaysAndSaysSo) {
  CallPage page(*voice, calls);
  page.show();
  QSignalSpy back(&page, &CallPage::backRequested);
  drain();
  EXPECT_EQ(back.count(), 0);
  EXPECT_EQ(title(page), t("call_ended"));
  // isHidden asks about the widget's own hidden state, so a hidden parent could not make this
  // pass.
  EXPECT_TRUE(page.findChild<QWidget*>("voiceControls")->isHidden());
}

TEST_F(CallPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  startCall();
  // One picture for each of the two sizes, hence the 2 expected below.
  tavrune::testing::ShotSpec spec{QStringLiteral("call_page"),
                                  [this](QWidget* host) { return static_cast<QWidget*>(new CallPage(*voice, calls, host)); },
                                  {QSize(820, 560), QSize(1400, 900)},
                                  {}};
  tavrune::testing::expectShots(tavrune::testing::saveShots(spec), 2);
}

}  // namespace
