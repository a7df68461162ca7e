/*
 * Checks how the remembered voice channel is read back and when a restarted session returns to it.
 * The channel is kept as JSON text in the preferences, while user and token come from the
 * credential store, and a rejoin needs both. Each rejoin test prepares those stores first and then
 * calls the rejoin, as it reads them at that moment. What remains stored afterwards matters as
 * much as the join, since it decides whether a later start tries again.
 */
#include "core/voice_session/voice_test_env.h"

#include "core/voice_session/active_voice.h"

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

TEST(ActiveVoiceValue, DecodesLenientlyAndRefusesWhatIsNotAnObject) {
  const auto full = ActiveVoice::decode(QStringLiteral(
      R"({"channelId":"vc9","channelName":"Lounge","guildName":"G","isStage":true,"afkChannelId":"afk","afkTimeoutMin":15})"));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->channelId, QStringLiteral("vc9"));
  EXPECT_TRUE(full->isStage);
  EXPECT_EQ(full->afkChannelId, QStringLiteral("afk"));
  EXPECT_EQ(full->afkTimeoutMin, 15);

  // Shows the lenient side: the number 42 is read as the text "42", and a missing timeout becomes
  // 5 minutes. The flag is strict, so the text "true" does not turn a channel into a stage.
  const auto sparse = ActiveVoice::decode(QStringLiteral(R"({"channelId":42,"isStage":"true"})"));
  ASSERT_TRUE(sparse.has_value());
  EXPECT_EQ(sparse->channelId, QStringLiteral("42"));
  EXPECT_FALSE(sparse->isStage);  // only the boolean true counts
  EXPECT_EQ(sparse->afkTimeoutMin, 5);
  EXPECT_TRUE(sparse->channelName.isEmpty());

  // Valid JSON that is not an object, such as a list or a quoted string, is refused just like
  // broken JSON.
  for (const char* bad : {"", "not json", "[1,2]", "\"vc9\"", "{\"channelId\":"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ActiveVoice::decode(QString::fromLatin1(bad)).has_value());
  }

  const ActiveVoice value{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), true, QStringLiteral("d"), 7};
  const auto back = ActiveVoice::decode(value.encode());
  ASSERT_TRUE(back.has_value());
  // Comparing the encoded texts covers all the fields at once, including any that a field-by-field
  // check would forget.
  EXPECT_EQ(back->encode(), value.encode());
}

class VoiceRejoin : public tavrune::testing::VoiceEnv {};

TEST_F(VoiceRejoin, RejoinsTheStoredChannelOnlyWithAStoredSession) {
  const QString stored = QStringLiteral(R"({"channelId":"vc9","channelName":"Lounge","guildName":"G"})");
  struct Case {
    const char* name;
    QString user;
    QString token;
    std::optional<QString> activeVoice;
    FakeReply tokenReply;
    bool joins;       // a credentials request is sent
    bool keepsValue;  // "activeVoice" is still there afterwards
  };
  const FakeReply ok = FakeReply::json(QJsonObject{{"url", "wss://media.test"}, {"token", "media-9"}});
  // A value that cannot lead to a rejoin is removed, even when it is intact and only the user or
  // token is missing. With refused credentials one request is sent and the value still goes, so
  // the next start does not ask again.
  const Case cases[] = {
      {"session and channel", "bob", "tok-b", stored, ok, true, true},
      {"no token", "bob", "", stored, ok, false, false},
      {"no user", "", "tok-b", stored, ok, false, false},
      {"corrupt value", "bob", "tok-b", QStringLiteral("{oops"), ok, false, false},
      {"no channel id", "bob", "tok-b", QStringLiteral(R"({"channelName":"Lounge"})"), ok, false, false},
      {"credentials refused", "bob", "tok-b", stored, FakeReply::error("no", 403), true, false},
      {"nothing stored", "bob", "tok-b", std::nullopt, ok, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store per case keeps one case's user and token from reaching the next.
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    storeSession(c.user, c.token);
    // The last case writes nothing and finds the preference as the case before it left it:
    // removed, which that case checks. Keep this in mind when reordering the table.
    if (c.activeVoice) Prefs::setString(QStringLiteral("activeVoice"), *c.activeVoice);
    answerToken(c.tokenReply);
    // The request counts below are per case, so earlier requests must be forgotten first.
    service.clearLog();
    voice = makeVoice();

    tavrune::testing::await(voice->autoRejoinAfterRestart());

    EXPECT_EQ(service.count("GET", "/livekit/token"), c.joins ? 1 : 0);
    EXPECT_EQ(ActiveVoice::stored().has_value(), c.keepsValue);
    // Of these cases only the complete one gets here. Its stored text has no timeout, hence the 5
    // below.
    if (c.joins && c.keepsValue) {
      EXPECT_EQ(voice->channelId(), QStringLiteral("vc9"));
      EXPECT_EQ(voice->channelName(), QStringLiteral("Lounge"));
      EXPECT_EQ(voice->username(), QStringLiteral("bob"));
      EXPECT_EQ(voice->afkTimeoutMin(), 5);
      EXPECT_EQ(voice->statusKey(), QStringLiteral("connected"));
    }
  }
}

TEST_F(VoiceRejoin, AConnectFailureStillLeavesARoomAndKeepsTheChannel) {
  storeSession(QStringLiteral("bob"), QStringLiteral("tok-b"));
  Prefs::setString(QStringLiteral("activeVoice"), QStringLiteral(R"({"channelId":"vc9"})"));
  // The credentials are granted and only the media connection fails. Unlike a refusal, this keeps
  // the stored channel, so a later start can try it again.
  prepareRoom = [](LoopbackMediaRoom& r) { r.failConnect(QStringLiteral("down")); };
  tavrune::testing::await(voice->autoRejoinAfterRestart());
  EXPECT_NE(voice->room(), nullptr);
  EXPECT_TRUE(ActiveVoice::stored().has_value());
}

TEST_F(VoiceRejoin, DoesNothingWhileInAChannel) {
  storeSession(QStringLiteral("bob"), QStringLiteral("tok-b"));
  joinVc1();
  // Written after the join, because joining stores its own channel. The value now names vc9 while
  // the user is in vc1, so a rejoin that ignored the current channel would show up as a move and a
  // second token request.
  Prefs::setString(QStringLiteral("activeVoice"), QStringLiteral(R"({"channelId":"vc9"})"));
  tavrune::testing::await(voice->autoRejoinAfterRestart());
  EXPECT_EQ(voice->channelId(), QStringLiteral("vc1"));
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1);
}

}  // namespace
