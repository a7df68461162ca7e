/*
 * Drives the safety switch and the assistant consent switches against scripted replies and checks
 * which answers change the state and which put it back. A test scripts a route first, then awaits
 * a load or a change on a controller, and last reads the controller's state and the request log.
 * Failed safety changes also show up as message keys, which the fixture gathers in one list.
 */
#include "features/home/settings/data/datasources/settings_remote_data_source.h"
#include "features/home/settings/presentation/controllers/assistant_consent_controller.h"
#include "features/home/settings/presentation/controllers/safety_mode_controller.h"
#include "features/home/settings/settings_providers.h"

#include "features/home/settings/settings_env.h"

#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class SafetyModeTest : public SettingsEnv {
 protected:
  // The controller is its own connection context, so the link ends with it. The list belongs to
  // the fixture and keeps growing over several controllers until a test clears it.
  std::unique_ptr<SafetyModeController> controller() {
    auto c = std::make_unique<SafetyModeController>(read(settingsRemoteDataSourceProvider));
    QObject::connect(c.get(), &SafetyModeController::message, c.get(), [this](const QString& key) { messages << key; });
    return c;
  }
  QStringList messages;
};

}  // namespace

TEST_F(SafetyModeTest, OnlyASuccessfulReadMakesTheSwitchUsable) {
  struct Case {
    const char* name;
    FakeReply reply;
    // Empty means the mode is unknown, which is not the same as off: the switch is usable only
    // when there is a value.
    std::optional<bool> on;
  };
  const QList<Case> cases{
      {"on", FakeReply::json(QJsonObject{{"safetyMode", true}}), true},
      {"off", FakeReply::json(QJsonObject{{"safetyMode", false}}), false},
      {"missing field reads as off", FakeReply::json(QJsonObject{}), false},
      // An error reply with a map body used to read as "off".
      {"500 with a map body", FakeReply::json(QJsonObject{{"safetyMode", false}, {"error", "x"}}, 500), std::nullopt},
      {"401", FakeReply::error("unauthorized", 401), std::nullopt},
      {"not a map", FakeReply::json(QJsonArray{true}), std::nullopt},
      {"cut off", FakeReply::cutOff("{\"safetyMode\": tr", 200), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass scripts the same route again and relies on the newest reply being the one served.
    service.on("GET", "/account/safety", c.reply);
    auto ctl = controller();
    await(ctl->load());
    EXPECT_EQ(ctl->on(), c.on);
    EXPECT_EQ(ctl->enabled(), c.on.has_value());
  }
  // A connection that is refused gives no status at all, and has to end as unknown just like an
  // error status.
  useBaseUrl(refusedUrl());
  auto ctl = controller();
  await(ctl->load());
  EXPECT_FALSE(ctl->on().has_value());
  EXPECT_FALSE(ctl->enabled());
}

TEST_F(SafetyModeTest, AChangeTheServiceDoesNotConfirmGoesBack) {
  // This read serves every pass, so each new controller starts at off and set(true) is a real
  // change.
  service.on("GET", "/account/safety", FakeReply::json(QJsonObject{{"safetyMode", false}}));
  struct Case {
    const char* name;
    FakeReply reply;
    bool kept;
  };
  const QList<Case> cases{
      {"200", FakeReply::json(QJsonObject{{"ok", true}}), true},
      {"204", FakeReply::empty(204), true},
      {"500", FakeReply::error("boom", 500), false},
      {"403", FakeReply::error("no", 403), false},
      {"dropped", FakeReply::dropped(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    auto ctl = controller();
    await(ctl->load());
    service.on("POST", "/account/safety", c.reply);
    // Empties the log so that the POST found below can only come from this pass.
    service.clearLog();
    bool sawSending = false;
    // The sending state exists only while the request is under way, so it is watched from the
    // signal. sawSending proves that the checks inside ran at least once.
    QObject::connect(ctl.get(), &SafetyModeController::changed, ctl.get(), [&] {
      if (ctl->sending()) {
        sawSending = true;
        EXPECT_EQ(ctl->on(), std::optional<bool>(true));  // moves at once
        EXPECT_FALSE(ctl->enabled());
      }
    });
    await(ctl->set(true));
    EXPECT_TRUE(sawSending);
    ASSERT_TRUE(service.last("POST", "/account/safety"));
    EXPECT_EQ(service.last("POST", "/account/safety")->jsonObject(), (QJsonObject{{"on", true}}));
    // An empty 204 keeps the switch on and leaves no message. A 500 takes it from true back to
    // false and leaves exactly one "error_short".
    EXPECT_EQ(ctl->on(), std::optional<bool>(c.kept));
    EXPECT_FALSE(ctl->sending());
    EXPECT_EQ(messages, c.kept ? QStringList{} : QStringList{"error_short"});
  }
}

TEST_F(SafetyModeTest, NothingIsSentBeforeTheModeIsKnown) {
  service.on("GET", "/account/safety", FakeReply::error("down", 503));
  auto ctl = controller();
  await(ctl->load());
  // After the 503 there is no known value to go back to, so set() has to end without a request.
  await(ctl->set(true));
  EXPECT_EQ(service.count("POST", "/account/safety"), 0);
  EXPECT_FALSE(ctl->on().has_value());
}

// The three reads stand alone: the 500 leaves summaryOptOut at false while the replies before and
// after it still fill their fields.
TEST_F(SafetyModeTest, AssistantReadsFillOnlyWhatAnswered) {
  service.on("GET", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", true}}));
  service.on("GET", "/ai/catchup/optout", FakeReply::error("x", 500));
  service.on("GET", "/voice/captions", FakeReply::json(QJsonObject{{"captions", QJsonObject{{"enabled", true}, {"lang", "de"}}}}));
  AssistantConsentController c(*container);
  await(c.load());
  EXPECT_TRUE(c.transcribeOptOut);
  EXPECT_FALSE(c.summaryOptOut);
  EXPECT_TRUE(c.captionsOn);
  EXPECT_EQ(c.captionsLang, "de");
  // Refused transcription keeps captions off and unusable whatever the service says.
  EXPECT_FALSE(c.captionsShownOn());
  EXPECT_FALSE(c.captionsEnabled());
  // The setter holds to the rule as well as the switch: even a change to off sends nothing while
  // transcription is refused.
  await(c.setCaptions(false));
  EXPECT_EQ(service.count("POST", "/voice/captions"), 0);
}

TEST_F(SafetyModeTest, AssistantChangesFollowTheAnswerOrFlipBack) {
  AssistantConsentController c(*container);
  service.on("POST", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", true}}));
  await(c.setTranscribeOptOut(true));
  EXPECT_TRUE(c.transcribeOptOut);
  // The request names the field optOut, while the answer names it transcribeOptOut.
  EXPECT_EQ(onlyBody("POST", "/ai/assistant/consent"), (QJsonObject{{"optOut", true}}));

  service.on("POST", "/ai/catchup/optout", FakeReply::error("no", 500));
  await(c.setSummaryOptOut(true));
  EXPECT_FALSE(c.summaryOptOut);

  // A 2xx answer is taken, and one that holds no opt-out says the service keeps none.
  service.on("POST", "/ai/catchup/optout", FakeReply::raw("ok"));
  c.summaryOptOut = true;
  // The field was set to true by hand, so false afterwards is the work of this call and not the
  // starting value.
  await(c.setSummaryOptOut(false));
  EXPECT_FALSE(c.summaryOptOut);

  service.on("POST", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", false}}));
  // The refusal has to be lifted first, or setCaptions would return without sending and the 502
  // would never be met.
  await(c.setTranscribeOptOut(false));
  c.captionsLang = "tr";
  service.on("POST", "/voice/captions", FakeReply::error("no", 502));
  await(c.setCaptions(true));
  EXPECT_FALSE(c.captionsOn);
  const auto sent = service.requestsTo("POST", "/voice/captions");
  ASSERT_EQ(sent.size(), 1);
  // The chosen language travels with the switch, even when only the switch changes.
  EXPECT_EQ(sent.first().jsonObject(), (QJsonObject{{"enabled", true}, {"lang", "tr"}}));

  // Without a session nothing answers: the switch goes back.
  useBaseUrl(refusedUrl());
  AssistantConsentController offline(*container);
  await(offline.setTranscribeOptOut(true));
  EXPECT_FALSE(offline.transcribeOptOut);
}
