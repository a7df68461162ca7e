/*
 * Checks the banner for a ringing call by pushing CALL_RING and CALL_ENDED frames through the
 * gateway into a CallService and reading what the banner shows. Clicks on its two buttons go the
 * other way, through the service to the canned HTTP replies, where the request and its body are
 * inspected. The banner lives as a child of a plain window that also would hold any snack bars, so
 * both can be looked up from there.
 */
#include "features/voice/calls/presentation/views/incoming_call_banner.h"

#include "core/app_kernel/l10n.h"
#include "core/call/call_service.h"
#include "core/voice_session/voice_test_env.h"
#include "shared/view_shots.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class IncomingCallBannerTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    calls.attach(container->read(dioProvider), gateway, *voice);
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    // The window owns the banner as its parent, so this plain pointer is good only until the
    // window is reset.
    banner = new IncomingCallBanner(window.get(), &calls);
    window->show();
  }
  void TearDown() override {
    // The window goes first and takes the banner with it, because the banner holds a pointer to
    // calls; after that the service can be detached and the base taken down.
    window.reset();
    calls.detach();
    VoiceEnv::TearDown();
  }

  // Rings as the gateway would: ring("c1", "ann") delivers a CALL_RING frame with kind "direct".
  // Posted events are flushed so that the banner can be checked on the next line.
  void ring(const QString& id, const QString& from, const QString& kind = QStringLiteral("direct")) {
    const QJsonObject frame{{"t", "CALL_RING"}, {"d", QJsonObject{{"id", id}, {"from", from}, {"kind", kind}}}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::sendPostedEvents();
  }
  QAbstractButton* button(const char* name) const { return banner->findChild<QAbstractButton*>(name); }
  QString kindText() const { return banner->findChild<QLabel*>("call_banner_kind")->text(); }
  // Texts of the snack bars sitting directly on the window, in child order; an empty list means
  // nothing was said.
  QStringList snacks() const {
    QStringList texts;
    for (auto* bar : window->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly)) {
      texts << bar->findChild<QLabel*>("snackText")->text();
    }
    return texts;
  }

  CallService calls;
  std::unique_ptr<QWidget> window;
  IncomingCallBanner* banner = nullptr;
};

TEST_F(IncomingCallBannerTest, ShowsTheRingingCallAtTheTopCentre) {
  EXPECT_FALSE(banner->ringing());
  // Either state will do for an idle banner: hidden, or shown with no area.
  EXPECT_TRUE(banner->isHidden() || banner->geometry().isEmpty());

  ring("c1", "ann");
  ASSERT_TRUE(banner->ringing());
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(kindText(), t("call_incoming"));
  EXPECT_EQ(banner->findChild<QLabel*>("call_banner_caller")->text(), QStringLiteral("ann"));
  EXPECT_EQ(button("call_banner_accept")->toolTip(), t("call_accept"));
  EXPECT_EQ(button("call_banner_decline")->toolTip(), t("call_decline"));
  // The card's geometry is relative to the banner, so it is shifted by the banner's position to
  // compare it with the window. At a width of 820 the centre must lie between 408 and 412.
  const QRect card = banner->findChild<QWidget*>("call_banner_card")->geometry().translated(banner->pos());
  EXPECT_LE(card.width(), IncomingCallBanner::kMaxCardWidth);
  EXPECT_NEAR(card.center().x(), window->width() / 2, 2);
  EXPECT_LT(card.top(), 40);

  // The ring ends at the service: the card goes.
  const QJsonObject ended{{"t", "CALL_ENDED"}, {"d", QJsonObject{{"id", "c1"}}}};
  gateway.handleFrame(QString::fromUtf8(QJsonDocument(ended).toJson(QJsonDocument::Compact)));
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(banner->ringing());

  ring("g1", "team", "group");
  EXPECT_EQ(kindText(), t("call_incoming_group"));
}

TEST_F(IncomingCallBannerTest, DeclineDropsTheCardAndTellsTheService) {
  service.on("POST", "/dm/call/decline", FakeReply::json(QJsonObject{}));
  ring("c1", "ann");
  QTest::mouseClick(button("call_banner_decline"), Qt::LeftButton);
  // Checked before waiting for the request: the card goes on the click itself, not on the reply.
  EXPECT_FALSE(banner->ringing());
  ASSERT_TRUE(spinUntil([this] { return service.count("POST", "/dm/call/decline") == 1; }));
  EXPECT_EQ(service.last("POST", "/dm/call/decline")->jsonObject(), (QJsonObject{{"id", "c1"}}));
}

// Taking the call disables both buttons while the service answers; a call
// gone meanwhile or failed drops the ring and says nothing.
TEST_F(IncomingCallBannerTest, AcceptWaitsForTheServiceAndAFailureOnlyDropsTheRing) {
  struct Case {
    const char* name;
    FakeReply reply;
    QStringList snacks;
    bool joined;
  };
  const QJsonObject taken{{"call", QJsonObject{{"id", "c1"}, {"from", "ann"}}}, {"token", "mt"}, {"url", "wss://m"}};
  const QList<Case> cases{
      {"taken", FakeReply::json(taken), {}, true},
      {"gone", FakeReply::error("call not found", 410), {}, false},
      {"failed", FakeReply::json(QJsonObject{}, 500), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing: old snack bars are deleted at once, the call joined by the
    // "taken" case is left, and the service is attached afresh.
    for (auto* bar : window->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly)) delete bar;
    tavrune::testing::await(voice->leave());
    calls.detach();
    calls.attach(container->read(dioProvider), gateway, *voice);
    // A held reply keeps the accept request open, which makes the state in between observable;
    // releaseHeld later answers it with the reply of the case.
    service.on("POST", "/dm/call/accept", FakeReply::held());
    ring("c1", "ann");
    QTest::mouseClick(button("call_banner_accept"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return service.heldCount() == 1; }));
    EXPECT_FALSE(button("call_banner_accept")->isEnabled());
    EXPECT_FALSE(button("call_banner_decline")->isEnabled());
    service.releaseHeld(c.reply);
    // Both conditions are needed for the end of the attempt: the request is over and the ring is
    // dropped. They hold after success as well as after failure, so one wait serves the three
    // cases.
    ASSERT_TRUE(spinUntil([this] { return !calls.busy() && !calls.incoming(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(banner->ringing());
    EXPECT_EQ(snacks(), c.snacks);
    EXPECT_EQ(calls.active().has_value(), c.joined);
  }
}

TEST_F(IncomingCallBannerTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  ring("c1", "a-caller-with-a-rather-long-name-that-must-be-cut");
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    // The builder and the relayout step share this slot. The QPointer becomes null when the host
    // deletes its banner, and the relayout step is then skipped. One slot and one spec are made
    // per size.
    auto shown = std::make_shared<QPointer<IncomingCallBanner>>();
    tavrune::testing::ShotSpec spec{QStringLiteral("incoming_call_banner"),
                                    [this, shown](QWidget* host) {
                                      *shown = new IncomingCallBanner(host, &calls);
                                      return static_cast<QWidget*>(shown->data());
                                    },
                                    {size},
                                    // The layer covers only its card.
                                    [shown] {
                                      if (*shown) (*shown)->relayout();
                                    }};
    tavrune::testing::expectShots(tavrune::testing::saveShots(spec));
  }
}

}  // namespace
