// The replay share button against the loopback service: one request at a
// time, each reply's line, a declined consent removing it, a failure (an
// error status too) offering it again.
#include "features/games/replays/presentation/replay_share_button.h"

#include "core/session/session_env.h"
#include "support/client_replies.h"

#include <QLabel>
#include <QPushButton>

namespace tavrune {
namespace {

using testing::FakeReply;
using testing::spinUntil;
using testing::spinUntilAnswered;

class ReplayShareButtonTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
  }
  static QPushButton* cta(ReplayShareButton& b) { return b.findChild<QPushButton*>("replayShareCta"); }
  static QString lineText(ReplayShareButton& b) {
    auto* text = b.findChild<QLabel*>("replayShareText");
    return text && text->isVisibleTo(&b) ? text->text() : QString();
  }
  int asked() const { return service.count("POST", "/replays/consent"); }
};

TEST(ReplayShareAfterTest, OnlyOkAndPublicDecide) {
  const struct {
    std::optional<QJsonObject> reply;
    ReplayShareState state;
  } cases[] = {
      {QJsonObject{{"ok", true}, {"public", false}}, ReplayShareState::waiting},
      {QJsonObject{{"ok", true}, {"public", true}}, ReplayShareState::live},
      {QJsonObject{{"ok", true}}, ReplayShareState::waiting},
      {QJsonObject{{"ok", true}, {"public", "true"}}, ReplayShareState::waiting},
      {QJsonObject{{"ok", false}}, ReplayShareState::none},
      {QJsonObject{{"ok", "true"}}, ReplayShareState::none},
      {QJsonObject{{"error", "nope"}}, ReplayShareState::none},
      {std::nullopt, ReplayShareState::offer},
  };
  for (const auto& c : cases) EXPECT_EQ(replayShareAfter(c.reply), c.state);
  // A failed request is not a refusal: the button is offered again.
  EXPECT_EQ(replayShareAfter(QJsonObject{{"error", "boom"}}, 500), ReplayShareState::offer);
  EXPECT_EQ(replayShareAfter(QJsonObject{{"ok", true}, {"public", true}}, 503), ReplayShareState::offer);
  EXPECT_EQ(replayShareAfter(QJsonObject{{"ok", false}}, 204), ReplayShareState::none);
}

TEST_F(ReplayShareButtonTest, RepliesLeaveTheirLineOrRemoveTheButton) {
  const struct {
    QJsonObject reply;
    ReplayShareState state;
    const char* line;
  } cases[] = {
      {QJsonObject{{"ok", true}, {"public", false}}, ReplayShareState::waiting, "rp_shared_wait"},
      {QJsonObject{{"ok", true}, {"public", true}}, ReplayShareState::live, "rp_shared_live"},
      {QJsonObject{{"ok", false}}, ReplayShareState::none, nullptr},
  };
  for (const auto& c : cases) {
    service.on("POST", "/replays/consent", FakeReply::json(c.reply));
    ReplayShareButton button(QStringLiteral("checkers"));
    button.show();
    ASSERT_EQ(button.state(), ReplayShareState::offer);
    cta(button)->click();
    EXPECT_EQ(button.state(), ReplayShareState::busy);
    EXPECT_FALSE(cta(button)->isEnabled());
    cta(button)->click();  // disabled: a second tap sends nothing
    ASSERT_TRUE(spinUntil([&] { return button.state() != ReplayShareState::busy; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(button.state(), c.state);
    EXPECT_EQ(lineText(button), c.line ? L10n::t(QString::fromLatin1(c.line)) : QString());
    EXPECT_EQ(button.isVisible(), c.state != ReplayShareState::none);
  }
  EXPECT_EQ(asked(), 3);
  EXPECT_EQ(service.last("POST", "/replays/consent")->jsonObject(), (QJsonObject{{"game", "checkers"}}));
}

TEST_F(ReplayShareButtonTest, AFailureOrAnUnreadableReplyOffersItAgain) {
  for (const FakeReply& reply : {FakeReply::dropped(), FakeReply::raw("<html>", 502),
                                 FakeReply::json(QJsonObject{{"error", "boom"}}, 500)}) {
    service.on("POST", "/replays/consent", reply);
    ReplayShareButton button(QStringLiteral("chess"));
    cta(button)->click();
    ASSERT_TRUE(spinUntil([&] { return button.state() != ReplayShareState::busy; }));
    EXPECT_EQ(button.state(), ReplayShareState::offer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cta(button)->isEnabled());
  }
}

// Gone before the reply: nothing is touched.
TEST_F(ReplayShareButtonTest, AButtonGoneBeforeTheReplyIsLeftAlone) {
  service.on("POST", "/replays/consent", FakeReply::json(QJsonObject{{"ok", true}}));
  auto* button = new ReplayShareButton(QStringLiteral("connect4"));
  cta(*button)->click();
  delete button;
  // The reply is handled (by nothing) before the test ends, however long a
  // busy machine makes it take.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(asked(), 1);
}

}  // namespace
}  // namespace tavrune
