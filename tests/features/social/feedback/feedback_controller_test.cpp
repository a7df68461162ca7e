/*
 * Checks what the feedback controller sends and what it refuses before any request is made. Each
 * test submits through the provider's controller, waits for the yes or no answer, and compares it
 * with the requests the service recorded. The fixture accepts feedback by default, so a false
 * answer comes from the controller's own checks unless a test changes the reply or the address.
 */
#include "core/update/app_version.h"
#include "features/social/feedback/feedback_providers.h"
#include "features/social/feedback/presentation/controllers/feedback_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class FeedbackControllerTest : public GuildAdminEnv {
 protected:
  FeedbackControllerTest() { service.on("POST", "/feedback", FakeReply::empty(201)); }
  bool submit(const QString& kind, const QString& message) {
    // Blocks until the submission has ended, so the request log is complete when this returns.
    return await(read(feedbackControllerProvider)->submit(kind, message));
  }
};

}  // namespace

TEST_F(FeedbackControllerTest, SendsTheTrimmedMessageWithVersionAndPlatform) {
  EXPECT_TRUE(submit("problem", "  the voice bar flickers \n"));
  // The whole object is compared, so an extra or missing field fails as well as a wrong one.
  EXPECT_EQ(service.last("POST", "/feedback")->jsonObject(),
            (QJsonObject{{"category", "problem"},
                         {"message", "the voice bar flickers"},
                         {"app_version", "1.0.0+1"},
                         {"platform", appPlatformText()}}));
}

TEST_F(FeedbackControllerTest, RefusesWithoutARequest) {
  // U+1F600 is two UTF-16 units: 2001 of them fit a 4000-unit field count
  // but are 2001 code points, and 4001 are over the limit.
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  struct Case {
    const char* name;
    QString kind;
    QString message;
    bool sent;
  };
  // The limit is 4000 code points, counted after trimming. The 2000 emoji take 4000 UTF-16 units
  // and pass, and the last case is 4004 characters long as typed but 4000 once its four blanks are
  // gone.
  const QList<Case> cases{
      {"blanks only", "suggestion", "   ", false},
      {"unknown kind", "praise", "hi", false},
      {"4000 code points", "request", QString(4000, QChar('a')), true},
      {"4001 code points", "request", QString(4001, QChar('a')), false},
      {"2000 emoji", "request", emoji.repeated(2000), true},
      {"4001 emoji", "request", emoji.repeated(4001), false},
      {"4000 letters and blanks around", "suggestion", "  " + QString(4000, QChar('b')) + "  ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the log for each case lets the count below be exactly 0 or 1.
    service.clearLog();
    EXPECT_EQ(submit(c.kind, c.message), c.sent);
    EXPECT_EQ(service.count("POST", "/feedback"), c.sent ? 1 : 0);
  }
}

TEST_F(FeedbackControllerTest, AServiceRefusalOrNoAnswerIsFalse) {
  service.on("POST", "/feedback", FakeReply::error("spam", 429));
  EXPECT_FALSE(submit("suggestion", "x"));
  // From here on the connection itself is refused, so there is no status to read; the answer must
  // still be a plain false.
  useBaseUrl(refusedUrl());
  EXPECT_FALSE(submit("suggestion", "x"));
}
