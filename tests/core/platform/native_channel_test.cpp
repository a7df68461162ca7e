#include "core/platform/native_channel.h"
#include "support/native_channel_fake.h"
#include "core/platform/native_channel_portable.h"
#include "core/platform/native_channel_ptt.h"
#include "core/platform/native_channel_shell.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;

namespace {

class NativeChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { resetNativePttForTesting(); }
  void TearDown() override { resetNativePttForTesting(); }
  FakeNativeChannels fakes;
};

QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries) {
  QVariantMap m;
  for (const auto& [k, v] : entries) m.insert(k, v);
  return m;
}

}  // namespace

TEST(PortableNativeChannel, AcceptsFireAndForgetCallsAndRefusesQueries) {
  PortableNativeChannel ptt(kPttChannel);
  EXPECT_FALSE(await(ptt.invoke(QStringLiteral("setBinding"), QVariantMap{})).isValid());
  EXPECT_FALSE(await(ptt.invoke(QStringLiteral("stopHooks"))).isValid());
  for (const char* method : {"record", "isProcessRunning", "foregroundProcess"}) {
    EXPECT_THROW(await(ptt.invoke(QString::fromLatin1(method))), NativeChannelError) << method;
  }
  PortableNativeChannel pointer(kPointerOverlayChannel);
  EXPECT_THROW(await(pointer.invoke(QStringLiteral("monitorBounds"))), NativeChannelError);
  EXPECT_FALSE(await(pointer.invoke(QStringLiteral("setPointers"), QVariantMap{})).isValid());
}

TEST(PortableNativeChannel, WrappersFallBackToTheirDefaults) {
  setNativeChannelFactory(nullptr);
  EXPECT_EQ(await(nativePttRecord()), std::nullopt);
  EXPECT_FALSE(await(isProcessRunning(QStringLiteral("game.exe"))));
  EXPECT_EQ(await(foregroundProcess()), QString());
  EXPECT_NO_THROW(await(nativeStopHooks()));
}

TEST_F(NativeChannelTest, RecordAnswersOnlyAChordWithAKeyOrAMouseButton) {
  struct Case {
    const char* name;
    QVariant reply;
    bool answered;
  };
  const QList<Case> cases = {
      {"no key, no button", map({{"keys", QVariantList{}}, {"mouse", 0}}), false},
      {"middle button", map({{"keys", QVariantList{}}, {"mouse", 4}}), true},
      {"a key", map({{"keys", QVariantList{65}}, {"mouse", 0}, {"label", "A"}}), true},
      {"mouse as a real", map({{"keys", QVariantList{}}, {"mouse", 4.0}}), false},
      {"keys not a list", map({{"keys", "65"}, {"mouse", 0}}), false},
      {"not a map", QVariant(QStringLiteral("A")), false},
      {"nothing", QVariant(), false},
  };
  for (const Case& c : cases) {
    fakes.ptt().reply(QStringLiteral("record"), c.reply);
    const auto got = await(nativePttRecord());
    EXPECT_EQ(got.has_value(), c.answered) << c.name;
    if (got) EXPECT_EQ(*got, c.reply.toMap()) << c.name;
  }
  fakes.ptt().fail(QStringLiteral("record"));
  EXPECT_EQ(await(nativePttRecord()), std::nullopt);
}

TEST_F(NativeChannelTest, ProcessQueriesAcceptOnlyTheExactReplyType) {
  auto& ptt = fakes.ptt();
  EXPECT_FALSE(await(isProcessRunning(QString())));
  EXPECT_EQ(ptt.count(QStringLiteral("isProcessRunning")), 0) << "an empty name never reaches the host";

  for (const auto& [reply, expected] : QList<std::pair<QVariant, bool>>{
           {true, true}, {false, false}, {QStringLiteral("true"), false}, {1, false}}) {
    ptt.reply(QStringLiteral("isProcessRunning"), reply);
    EXPECT_EQ(await(isProcessRunning(QStringLiteral("eldenring.exe"))), expected) << reply.toString().toStdString();
  }
  EXPECT_EQ(ptt.callsTo(QStringLiteral("isProcessRunning")).last().argument,
            QVariant(map({{"name", "eldenring.exe"}})));
  ptt.fail(QStringLiteral("isProcessRunning"));
  EXPECT_FALSE(await(isProcessRunning(QStringLiteral("x.exe"))));

  ptt.reply(QStringLiteral("foregroundProcess"), QStringLiteral("C:\\Games\\eldenring.exe"));
  EXPECT_EQ(await(foregroundProcess()), QStringLiteral("C:\\Games\\eldenring.exe"));
  ptt.reply(QStringLiteral("foregroundProcess"), 5);
  EXPECT_EQ(await(foregroundProcess()), QString());
  ptt.fail(QStringLiteral("foregroundProcess"));
  EXPECT_EQ(await(foregroundProcess()), QString());
}

TEST_F(NativeChannelTest, OutgoingCallsCarryTheirArgumentMapsAndSwallowErrors) {
  auto& ptt = fakes.ptt();
  for (const char* m : {"setBinding", "clearBinding", "cancelRecord", "setHotkeys", "stopHooks"}) {
    ptt.fail(QString::fromLatin1(m));
  }
  EXPECT_NO_THROW(await(nativePttSetBinding({0x61, 0x100000801LL}, 4)));
  EXPECT_NO_THROW(await(nativePttClearBinding()));
  EXPECT_NO_THROW(await(nativePttCancelRecord()));
  EXPECT_NO_THROW(await(nativeSetHotkeys({map({{"id", "mute"}})})));
  EXPECT_NO_THROW(await(nativeStopHooks()));
  EXPECT_EQ(ptt.methods(), (QStringList{"setBinding", "clearBinding", "cancelRecord", "setHotkeys", "stopHooks"}));
  EXPECT_EQ(ptt.calls()[0].argument,
            QVariant(map({{"keys", QVariantList{qint64(0x61), qint64(0x100000801LL)}}, {"mouse", 4}})));
  EXPECT_EQ(ptt.calls()[3].argument, QVariant(map({{"hotkeys", QVariantList{map({{"id", "mute"}})}}})));
  EXPECT_FALSE(ptt.calls()[1].argument.isValid());

  auto& taskbar = fakes.channel(kTaskbarChannel);
  taskbar.fail(QStringLiteral("setBadge"));
  EXPECT_NO_THROW(await(setTaskbarBadge(7)));
  EXPECT_EQ(taskbar.calls().last().argument, QVariant(map({{"count", 7}})));
  auto& identity = fakes.channel(kAppIdentityChannel);
  await(reassertAppIdentity());
  EXPECT_EQ(identity.methods(), QStringList{"reassert"});
}

TEST_F(NativeChannelTest, IncomingCallsReachTheHandlersOnlyInTheirShape) {
  QList<bool> edges;
  QStringList hotkeys;
  auto& ptt = fakes.ptt();
  EXPECT_FALSE(ptt.hasIncomingHandler());
  nativePttListen([&](bool down) { edges.append(down); });
  hotkeyHandler() = [&](const QString& id) { hotkeys.append(id); };

  ptt.callIn(QStringLiteral("down"));
  ptt.callIn(QStringLiteral("up"));
  ptt.callIn(QStringLiteral("hotkey"), map({{"id", "mute"}}));
  ptt.callIn(QStringLiteral("hotkey"));                         // no argument
  ptt.callIn(QStringLiteral("hotkey"), map({{"id", 3}}));       // numeric id
  ptt.callIn(QStringLiteral("hotkey"), QStringLiteral("mute"));  // not a map
  ptt.callIn(QStringLiteral("somethingElse"), true);
  EXPECT_EQ(edges, (QList<bool>{true, false}));
  EXPECT_EQ(hotkeys, QStringList{"mute"});

  hotkeyHandler() = nullptr;
  pttHandler() = nullptr;
  ptt.callIn(QStringLiteral("down"));
  ptt.callIn(QStringLiteral("hotkey"), map({{"id", "deafen"}}));
  EXPECT_EQ(edges.size(), 2);
  EXPECT_EQ(hotkeys.size(), 1);
}

TEST_F(NativeChannelTest, HeldCallsWaitUntilTheHostAnswers) {
  auto& ptt = fakes.ptt();
  ptt.hold(QStringLiteral("record"));
  ptt.reply(QStringLiteral("record"), map({{"keys", QVariantList{65}}, {"mouse", 0}}));
  std::optional<std::optional<QVariantMap>> result;
  auto running = tavrune::testing::launch([&]() -> QCoro::Task<> { result = co_await nativePttRecord(); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(result.has_value());
  ptt.release(QStringLiteral("record"));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->has_value());
}
