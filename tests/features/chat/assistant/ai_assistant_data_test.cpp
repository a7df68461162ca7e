/*
 * Checks the assistant's data path: reading its status and settings, the request bodies it sends,
 * and how failures are reported. Two levels are tested against one fake service. The controller
 * turns failures into values, an empty status or an error text, while the remote source below it
 * throws. Tests register a reply, await the call, then compare the result and often the recorded
 * request. The error texts are also passed to the function that picks a translation key, so both
 * ends of that path have to agree on the wording.
 */
#include "core/error/exceptions.h"
#include "features/chat/assistant/ai_assistant_providers.h"
#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class AiAssistantDataTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<AiAssistantController> controller() { return read(aiAssistantControllerProvider); }
  std::shared_ptr<AiAssistantRemoteDataSource> source() { return read(aiAssistantRemoteDataSourceProvider); }
};

// The message of what `task` throws, or none.
template <typename T>
QCoro::Task<std::optional<QString>> thrownMessage(QCoro::Task<T> task) {
  // The await stays inside the try because the task's exception surfaces there. Only AppException
  // and its subclasses are caught; another type passes on to the caller.
  try {
    co_await std::move(task);
  } catch (const AppException& e) {
    co_return e.message();
  }
  // Reached when the task finished normally; its result is dropped.
  co_return std::nullopt;
}

}  // namespace

TEST(ChannelAssistantTest, FieldsAndErrorTexts) {
  const ChannelAssistant empty = ChannelAssistant::fromJson(QJsonObject{});
  EXPECT_FALSE(empty.active);
  EXPECT_TRUE(empty.mode.isEmpty() && empty.scope.isEmpty() && empty.addedBy.isEmpty());
  // Flags are strict and texts are lenient: the text "true" and the number 1 both read as false,
  // while null becomes empty and 7 becomes "7".
  const ChannelAssistant odd =
      ChannelAssistant::fromJson(QJsonObject{{"active", "true"}, {"speech", 1}, {"mode", QJsonValue()}, {"addedBy", 7}});
  EXPECT_FALSE(odd.active) << "only the boolean true";
  EXPECT_FALSE(odd.speech);
  EXPECT_EQ(odd.mode, "");
  EXPECT_EQ(odd.addedBy, "7");
  // The match is exact and respects case, so the same rate message in capitals gets the generic
  // key. So do "request failed" and "error", which stand for failures without a code of their own.
  const QList<QPair<QString, QString>> codes{{"no_key", "aia_err_nokey"},
                                             {"already_active", "aia_err_exists"},
                                             {"too many requests, slow down", "ai_err_rate"},
                                             {"TOO MANY REQUESTS, SLOW DOWN", "ai_err_generic"},
                                             {"request failed", "ai_err_generic"},
                                             {"error", "ai_err_generic"}};
  for (const auto& [code, key] : codes) {
    EXPECT_EQ(aiaErrorKey(code), key) << code.toStdString();
  }
}

// An empty status reply is an inactive assistant, not a failure; a failed
// status read is none, whatever the reason.
TEST_F(AiAssistantDataTest, TheStatusIsReadAndAFailureIsNone) {
  service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
  const std::optional<ChannelAssistant> idle = await(controller()->status("c1"));
  ASSERT_TRUE(idle.has_value());
  EXPECT_FALSE(idle->active);
  // The id passed as "c1" goes out under the query name "channel".
  EXPECT_EQ(service.last("GET", "/ai/assistant/status")->query.queryItemValue("channel"), "c1");

  service.on("GET", "/ai/assistant/status",
             FakeReply::json(QJsonObject{{"active", true}, {"mode", "voice"}, {"scope", "me"}, {"speech", true},
                                         {"addedBy", "demo"}}));
  const std::optional<ChannelAssistant> voice = await(controller()->status("c1"));
  ASSERT_TRUE(voice.has_value());
  EXPECT_TRUE(voice->active && voice->speech);
  EXPECT_EQ(voice->mode, "voice");
  EXPECT_EQ(voice->scope, "me");
  EXPECT_EQ(voice->addedBy, "demo");

  // A refusal and a dropped link both give none, so a caller of the controller can't tell them
  // apart.
  service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{{"error", "forbidden"}}, 403));
  EXPECT_FALSE(await(controller()->status("c1")).has_value());
  service.on("GET", "/ai/assistant/status", FakeReply::dropped());
  EXPECT_FALSE(await(controller()->status("c1")).has_value());
}

// The summon body holds only what was chosen; the service's code comes back
// as the error text, "request failed" without one, and "error" for a failure
// without a message.
TEST_F(AiAssistantDataTest, SummonSendsOnlyWhatWasChosenAndErrorsComeBackAsText) {
  service.on("POST", "/ai/assistant/summon", FakeReply::json(QJsonObject{{"active", true}}));
  // None means success here, the reverse of the status call, where none is the failure. The empty
  // scope and the false speech flag must not appear in the body.
  EXPECT_EQ(await(controller()->summon("c1", "", false)), std::nullopt);
  EXPECT_EQ(service.last("POST", "/ai/assistant/summon")->jsonObject(), (QJsonObject{{"channel", "c1"}}));
  EXPECT_EQ(await(controller()->summon("c2", "me", true)), std::nullopt);
  // Whole objects are compared, so an extra key fails as surely as a missing one.
  EXPECT_EQ(service.last("POST", "/ai/assistant/summon")->jsonObject(),
            (QJsonObject{{"channel", "c2"}, {"scope", "me"}, {"speech", true}}));

  service.on("POST", "/ai/assistant/summon", FakeReply::json(QJsonObject{{"error", "already_active"}}, 409));
  const std::optional<QString> exists = await(controller()->summon("c1", "", false));
  EXPECT_EQ(exists, QString("already_active"));
  // The text returned by the controller is exactly what the key lookup expects, with no conversion
  // between them.
  EXPECT_EQ(aiaErrorKey(*exists), "aia_err_exists");

  // An empty body has no code to pass on, so the fixed text takes its place.
  service.on("POST", "/ai/assistant/ask", FakeReply::raw("", 500));
  const std::optional<QString> failed = await(controller()->ask("c1", "what time is it?"));
  EXPECT_EQ(failed, QString("request failed"));
  EXPECT_EQ(service.last("POST", "/ai/assistant/ask")->jsonObject(),
            (QJsonObject{{"channel", "c1"}, {"text", "what time is it?"}}));
  service.on("POST", "/ai/assistant/ask", FakeReply::json(QJsonObject{{"error", ""}}, 400));
  EXPECT_EQ(await(controller()->ask("c1", "x")), QString("request failed")) << "an empty code is none";

  service.on("POST", "/ai/assistant/dismiss", FakeReply::json(QJsonObject{{"ignored", 1}}));
  EXPECT_EQ(await(controller()->dismiss("c1")), std::nullopt) << "the body of a dismissal is not read";
  service.on("POST", "/ai/assistant/dismiss",
             FakeReply::json(QJsonObject{{"error", "only the summoner or the server owner can dismiss"}}, 403));
  EXPECT_EQ(await(controller()->dismiss("c1")), QString("only the summoner or the server owner can dismiss"));
  service.on("POST", "/ai/assistant/dismiss", FakeReply::dropped());
  const std::optional<QString> unreachable = await(controller()->dismiss("c1"));
  // Only a non-empty text is required for a lost link, as its wording is not fixed here; the
  // lookup must still end at the generic key.
  ASSERT_TRUE(unreachable.has_value());
  EXPECT_FALSE(unreachable->isEmpty());
  EXPECT_EQ(aiaErrorKey(*unreachable), "ai_err_generic");
}

// The source itself: a refusal throws with the status, a lost link throws a
// network failure.
TEST_F(AiAssistantDataTest, TheSourceThrowsTheServiceOrTheNetworkFailure) {
  service.on("POST", "/ai/assistant/ask", FakeReply::json(QJsonObject{{"error", "not_active"}}, 409));
  // A try block is used because both the message and the status are checked; EXPECT_THROW would
  // check the type alone. The ADD_FAILURE line is reached only if nothing was thrown.
  try {
    await(source()->ask("c1", "x"));
    ADD_FAILURE() << "no throw";
  } catch (const ServerException& e) {
    EXPECT_EQ(e.message(), "not_active");
    EXPECT_EQ(e.statusCode(), 409);
  }
  // The same call without a reply throws a different type, which lets a caller separate a refusal
  // from a lost connection.
  service.on("POST", "/ai/assistant/ask", FakeReply::dropped());
  EXPECT_THROW(await(source()->ask("c1", "x")), NetworkException);
}

// Catch-up turns go in order with exactly "u" and "t"; missing fields read as
// nothing, a fraction of a count is cut off.
TEST_F(AiAssistantDataTest, CatchUpOptOutsAndCaptionsReadAsTheServiceKeptThem) {
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"summary", "Plans for Friday."}, {"redacted", 2.7}}));
  // Each pair is a name and a text, in that order, sent as "u" and "t". The count of 2.7 becomes
  // 2.
  const CatchUpResult summary = await(source()->catchUp({{"ayse", "hi"}, {"demo", "Friday?"}}));
  EXPECT_EQ(summary.summary, "Plans for Friday.");
  EXPECT_EQ(summary.redacted, 2);
  // JSON arrays compare by position, so swapped turns would fail.
  EXPECT_EQ(service.last("POST", "/ai/catchup")->jsonObject(),
            (QJsonObject{{"turns", QJsonArray{QJsonObject{{"u", "ayse"}, {"t", "hi"}},
                                              QJsonObject{{"u", "demo"}, {"t", "Friday?"}}}}}));
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{}));
  const CatchUpResult bare = await(source()->catchUp({{"ayse", "hi"}}));
  EXPECT_EQ(bare.summary, "");
  EXPECT_EQ(bare.redacted, 0);
  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"error", "no_key"}}, 400));
  // The source throws here, so the helper is needed to compare the message; a call that didn't
  // throw would give none and fail.
  EXPECT_EQ(await(thrownMessage(source()->catchUp({{"ayse", "hi"}}))), QString("no_key"));

  // The reply deliberately contradicts the request: true is sent, false comes back, and false is
  // returned. A setter that echoed its argument would fail.
  service.on("POST", "/ai/catchup/optout", FakeReply::json(QJsonObject{{"optOut", false}}));
  EXPECT_FALSE(await(source()->setSummaryOptOut(true))) << "what the service kept";
  EXPECT_EQ(service.last("POST", "/ai/catchup/optout")->jsonObject(), (QJsonObject{{"optOut", true}}));
  service.on("GET", "/ai/catchup/optout", FakeReply::json(QJsonObject{{"optOut", true}}));
  EXPECT_TRUE(await(source()->summaryOptOut()));
  // Replies name this flag "transcribeOptOut", but the request below sends it as "optOut".
  service.on("GET", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", "true"}}));
  EXPECT_FALSE(await(source()->transcribeOptOut())) << "only the boolean true";
  service.on("POST", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", true}}));
  EXPECT_TRUE(await(source()->setTranscribeOptOut(true)));
  EXPECT_EQ(service.last("POST", "/ai/assistant/consent")->jsonObject(), (QJsonObject{{"optOut", true}}));

  // The refusal flag sits beside the "captions" object, not inside it. Without that object
  // captions read as off with an empty language, and the flag is still picked up.
  service.on("GET", "/voice/captions", FakeReply::json(QJsonObject{{"transcribeRefused", true}}));
  const CaptionSettings none = await(source()->captionSettings());
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.lang, "");
  EXPECT_TRUE(none.transcribeRefused);
  // The reverse case: the nested object is present and the missing flag reads as false.
  service.on("GET", "/voice/captions",
             FakeReply::json(QJsonObject{{"captions", QJsonObject{{"enabled", true}, {"lang", "tr"}}}}));
  const CaptionSettings on = await(source()->captionSettings());
  EXPECT_TRUE(on.enabled);
  EXPECT_EQ(on.lang, "tr");
  EXPECT_FALSE(on.transcribeRefused);
  // An empty object is enough for the save to succeed, so what was sent is checked instead.
  service.on("POST", "/voice/captions", FakeReply::json(QJsonObject{}));
  await(source()->setCaptionSettings(true, "de"));
  EXPECT_EQ(service.last("POST", "/voice/captions")->jsonObject(), (QJsonObject{{"enabled", true}, {"lang", "de"}}));
}
