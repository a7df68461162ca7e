/*
 * Checks DesktopPointerService, which draws the viewers' pointers and click rings over the monitor
 * being shared. Messages enter through the fake voice session's activityData signal, and results
 * are read from the calls recorded on a fake native channel. Frames are pushed on a 50 ms beat of
 * virtual time, so a test sends messages, advances the clock and then looks at the last
 * setPointers call. settle() has to follow steps whose native replies arrive through the event
 * loop. The fixture starts with a room joined and a screen shared, but the service itself is
 * started by each test.
 */
#include "core/app_kernel/app_settings.h"
#include "core/overlay/desktop_pointer_service.h"
#include "core/overlay/fake_overlay_voice.h"
#include "support/native_channel_fake.h"
#include "core/time/clock.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavrune;
using tavrune::testing::FakeOverlayVoice;

namespace {

// Builds one entry in the form in which the native side reports a monitor.
QVariantMap monitor(int left, int top, int width, int height) {
  return QVariantMap{{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

class PointerServiceTest : public ::testing::Test {
 protected:
  // The settings are static and shared by the whole test program, so they are reset before and
  // after each test.
  void SetUp() override {
    AppSettings::resetForTesting();
    service.setVoiceSource(&voice);
    voice.room = true;
    voice.sharing = true;
    // A numeric source id is an index into this list: "1" picks the second monitor, whose left
    // edge is 1920. The third lies to the left of the first and so has a negative origin.
    pointer().reply(QStringLiteral("monitorBounds"),
                    QVariantList{monitor(0, 0, 1920, 1080), monitor(1920, 0, 2560, 1440), monitor(-1280, 0, 1280, 1024)});
  }
  void TearDown() override { AppSettings::resetForTesting(); }

  FakeNativeChannel& pointer() { return fakes.channel(kPointerOverlayChannel); }
  // Runs the events queued so far, which lets answers from the fake channel reach the waiting
  // service.
  void settle() { QCoreApplication::processEvents(); }
  // Needs at least one recorded setBounds call, because last() may not be used on an empty list;
  // lastPointers() has the same condition.
  QList<qint64> lastBounds() {
    QList<qint64> out;
    for (const QVariant& v : pointer().callsTo(QStringLiteral("setBounds")).last().argument.toList()) {
      out.append(v.toLongLong());
    }
    return out;
  }
  QVariantMap lastPointers() { return pointer().callsTo(QStringLiteral("setPointers")).last().argument.toMap(); }
  // As the room delivers it: stamped with the sender, who by default is the
  // one the message names.
  void data(QVariantMap m) {
    // Fills in the sender only when the key is absent, so a test can still pass another sender or
    // an empty one.
    if (!m.contains("_from")) m.insert("_from", m.value("id"));
    Q_EMIT voice.activityData(m);
  }

  ScopedVirtualClock clock;
  FakeNativeChannels fakes;
  FakeOverlayVoice voice;
  // Declared last so that it is destroyed before the voice session and channels it uses.
  DesktopPointerService service;
};

}  // namespace

TEST_F(PointerServiceTest, SharingAScreenPutsTheOverlayOnThatMonitor) {
  voice.source = QStringLiteral("1");
  service.start();
  settle();
  EXPECT_TRUE(service.active());
  EXPECT_EQ(pointer().callsTo(QStringLiteral("setEnabled")).first().argument, QVariant(true));
  EXPECT_EQ(lastBounds(), (QList<qint64>{1920, 0, 2560, 1440}));
}

TEST_F(PointerServiceTest, AWindowOrAnUnknownMonitorGivesNoArea) {
  struct Case {
    bool window;
    const char* source;
  };
  // Three ways to have no monitor: a window share even with a valid index, an id that is not a
  // number, and an index past the three known monitors.
  for (const Case& c : {Case{true, "1"}, Case{false, "window:42"}, Case{false, "7"}}) {
    // Clears the calls of the previous round, so lastBounds() can only see what this round's
    // service sent.
    fakes.channel(kPointerOverlayChannel).clearCalls();
    DesktopPointerService fresh;
    fresh.setVoiceSource(&voice);
    voice.window = c.window;
    voice.source = QString::fromLatin1(c.source);
    fresh.start();
    settle();
    // An area of zero size is still sent, which replaces any bounds set earlier.
    EXPECT_EQ(lastBounds(), (QList<qint64>{0, 0, 0, 0})) << c.source;
  }
}

TEST_F(PointerServiceTest, PointersAndRingsExpireAndTheOwnOnesNeverShow) {
  service.start();
  settle();
  // Positions are rounded to whole numbers: 100.5 becomes 101 and 200.4 becomes 200.
  data({{"rc", "ptr"}, {"id", "ada"}, {"n", "Ada"}, {"x", 100.5}, {"y", 200.4}});
  // "me" is the local user in the fake session. The sharer already sees the real cursor, so
  // neither this pointer nor the click after it may be drawn.
  data({{"rc", "ptr"}, {"id", "me"}, {"x", 1}, {"y", 1}});
  data({{"rc", "click"}, {"id", "me"}, {"x", 5}, {"y", 5}});
  data({{"rc", "click"}, {"id", "ada"}, {"x", 300}, {"y", 400}});
  data({{"rc", "ptr"}, {"id", "bob"}, {"x", "12"}, {"y", 3}});  // not a number
  data({{"rc", "cap"}, {"id", "bob"}, {"desktop", true}});
  data({{"id", "bob"}, {"x", 1}, {"y", 1}});                     // no verb

  // Half of a ring's 900 ms life has passed, so its progress is 450 / 900 = 0.5.
  clock->advance(450);
  QVariantMap frame = lastPointers();
  const QVariantList pointers = frame.value("pointers").toList();
  ASSERT_EQ(pointers.size(), 1);
  EXPECT_EQ(pointers[0].toMap(), (QVariantMap{{"x", qint64(101)}, {"y", qint64(200)}, {"name", "Ada"}}));
  const QVariantList rings = frame.value("rings").toList();
  ASSERT_EQ(rings.size(), 1);
  EXPECT_DOUBLE_EQ(rings[0].toMap().value("prog").toDouble(), 0.5);

  clock->advance(450);  // the push at 900 ms still draws the ring, full
  EXPECT_DOUBLE_EQ(lastPointers().value("rings").toList().value(0).toMap().value("prog").toDouble(), 1.0);
  clock->advance(50);  // the first push past 900 ms drops it
  EXPECT_TRUE(lastPointers().value("rings").toList().isEmpty());
  EXPECT_EQ(lastPointers().value("pointers").toList().size(), 1);
  // 450 + 450 + 50 + 1100 = 2050 ms since Ada's pointer was updated, one 50 ms push past the 2 s
  // limit.
  clock->advance(1100);  // the first push past 2 s after the pointer's update
  EXPECT_TRUE(lastPointers().value("pointers").toList().isEmpty());
}

TEST_F(PointerServiceTest, AnnouncesTheCapabilityEveryThreeSeconds) {
  service.start();
  settle();
  // The first announcement goes out with the first push, at 50 ms. The next is due 3000 ms later,
  // so there is still one at 2950 ms and a second at 3050 ms.
  clock->advance(50);
  ASSERT_EQ(voice.published.size(), 1);
  EXPECT_EQ(voice.published[0], (QVariantMap{{"rc", "cap"}, {"id", "me"}, {"desktop", true}}));
  clock->advance(2900);
  EXPECT_EQ(voice.published.size(), 1);
  clock->advance(100);
  EXPECT_EQ(voice.published.size(), 2);
}

TEST_F(PointerServiceTest, TurningTheSwitchOffStopsAtOnce) {
  service.start();
  settle();
  clock->advance(100);
  // Taken after some pushes have run, so the final comparison shows that the timer really stopped:
  // another second at 50 ms would add about 20 calls.
  const int pushes = pointer().count(QStringLiteral("setPointers"));
  AppSettings::desktopPointer = false;
  service.applySetting();
  settle();
  EXPECT_FALSE(service.active());
  EXPECT_EQ(pointer().callsTo(QStringLiteral("setEnabled")).last().argument, QVariant(false));
  clock->advance(1000);
  EXPECT_EQ(pointer().count(QStringLiteral("setPointers")), pushes);
}

TEST_F(PointerServiceTest, BoundsAnsweredAfterADeactivationAreDropped) {
  voice.source = QStringLiteral("1");
  // Keeps the monitor query unanswered, so the share can end while the service is still waiting
  // for it.
  pointer().hold(QStringLiteral("monitorBounds"));
  service.start();
  settle();
  voice.sharing = false;
  voice.change();
  // The answer arrives after the share has ended. The service has to check its state again once
  // the wait is over, or it would place an overlay nobody needs.
  pointer().release(QStringLiteral("monitorBounds"));
  settle();
  EXPECT_EQ(pointer().count(QStringLiteral("setBounds")), 0);
}

TEST_F(PointerServiceTest, NothingHappensBeforeStartOrWithoutAShare) {
  // The fixture is already sharing here, so only the missing start() keeps the service quiet.
  service.applySetting();
  voice.change();
  settle();
  EXPECT_TRUE(pointer().calls().isEmpty());
  // Now the service is started but nothing is shared; not even the monitor list may be asked for.
  voice.sharing = false;
  service.start();
  settle();
  EXPECT_FALSE(service.active());
  EXPECT_TRUE(pointer().calls().isEmpty());
}

TEST_F(PointerServiceTest, MessagesCountOnlyForTheirAuthenticatedSender) {
  service.start();
  settle();
  data({{"rc", "ptr"}, {"id", "ada"}, {"_from", "ada"}, {"n", "Ada"}, {"x", 100}, {"y", 100}});
  // Bob moves Ada's pointer, draws a ring and a pointer in her name, and
  // poses as the sharer: all dropped.
  data({{"rc", "ptr"}, {"id", "ada"}, {"_from", "bob"}, {"x", 900}, {"y", 900}});
  data({{"rc", "click"}, {"id", "ada"}, {"_from", "bob"}, {"x", 5}, {"y", 5}});
  data({{"rc", "ptr"}, {"id", "me"}, {"_from", "bob"}, {"x", 5}, {"y", 5}});
  // The sender is present but empty, so data() leaves it alone, and a message without a known
  // sender is dropped.
  data({{"rc", "ptr"}, {"id", "carol"}, {"x", 5}, {"y", 5}, {"_from", ""}});
  // The sharer's own messages under another case.
  data({{"rc", "click"}, {"id", "ME"}, {"_from", "ME"}, {"x", 5}, {"y", 5}});
  // The click from "ME" names itself correctly, so only a comparison with "me" that ignores case
  // keeps it out of this frame.
  clock->advance(50);
  const QVariantMap frame = lastPointers();
  EXPECT_EQ(frame.value("pointers").toList(),
            (QVariantList{QVariantMap{{"x", qint64(100)}, {"y", qint64(100)}, {"name", "Ada"}}}));
  EXPECT_TRUE(frame.value("rings").toList().isEmpty());

  // Ada's later message under another case still moves her one pointer.
  data({{"rc", "ptr"}, {"id", "ADA"}, {"_from", "Ada"}, {"x", 200}, {"y", 300}});
  // "ada", "Ada" and "ADA" are one person, so the entry moves to 200, 300 instead of gaining a
  // twin. This message carries no name, and the earlier "Ada" is kept.
  clock->advance(50);
  EXPECT_EQ(lastPointers().value("pointers").toList(),
            (QVariantList{QVariantMap{{"x", qint64(200)}, {"y", qint64(300)}, {"name", "Ada"}}}));
}

TEST_F(PointerServiceTest, CoordinatesAreClampedToTheSharedPicture) {
  service.start();
  settle();
  struct Case {
    double x, y;
    qint64 wantX, wantY;
  };
  // Both axes run from 0 to 1000. -50 is raised to 0, 1500 and 1e12 are lowered to 1000, and 999.6
  // reaches 1000 by rounding.
  const QList<Case> cases = {{-50, 20, 0, 20}, {1500, 999.6, 1000, 1000}, {500, -1e9, 500, 0}, {1e12, 1e12, 1000, 1000}};
  for (const Case& c : cases) {
    data({{"rc", "click"}, {"id", "ada"}, {"x", c.x}, {"y", c.y}});
    clock->advance(50);
    // The rings of earlier cases are still alive, since all four cases take only 200 ms; the
    // newest one is last.
    const QVariantMap ring = lastPointers().value("rings").toList().last().toMap();
    EXPECT_EQ(ring.value("x").toLongLong(), c.wantX) << c.x;
    EXPECT_EQ(ring.value("y").toLongLong(), c.wantY) << c.y;
  }
  // Every comparison with NaN is false, so a plain range check need not catch it. The message has
  // to be rejected, not clamped.
  data({{"rc", "ptr"}, {"id", "ada"}, {"x", std::numeric_limits<double>::quiet_NaN()}, {"y", 3}});
  clock->advance(50);
  EXPECT_TRUE(lastPointers().value("pointers").toList().isEmpty()) << "a non-finite position is no position";
}

TEST_F(PointerServiceTest, AFloodOfMessagesDrawsABoundedNumberOfPointersAndRings) {
  service.start();
  settle();
  // Each viewer has a distinct id and sends one pointer and one click, so without limits the frame
  // would hold 500 of each.
  for (int i = 0; i < 500; ++i) {
    const QString who = QStringLiteral("viewer%1").arg(i);
    data({{"rc", "ptr"}, {"id", who}, {"x", i % 1000}, {"y", 1}});
    data({{"rc", "click"}, {"id", who}, {"x", i % 1000}, {"y", 2}});
  }
  clock->advance(50);
  const QVariantMap frame = lastPointers();
  const QVariantList pointers = frame.value("pointers").toList();
  const QVariantList rings = frame.value("rings").toList();
  // The two limits work in opposite ways: a full pointer table turns newcomers away, so pointers
  // already shown stay, while a full ring list gives up its oldest entries. The messages carry no
  // name, so the id "viewer0" is shown instead.
  ASSERT_EQ(pointers.size(), DesktopPointerService::kMaxPointers);
  EXPECT_EQ(pointers.first().toMap().value("name").toString(), QStringLiteral("viewer0")) << "first come, first kept";
  ASSERT_EQ(rings.size(), DesktopPointerService::kMaxRings);
  EXPECT_EQ(rings.last().toMap().value("x").toLongLong(), 499) << "the newest rings are kept";
}
