#include "features/games/party/presentation/party_prompts.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "core/time/clock.h"
#include "core/app_kernel/app_settings.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/view_shots.h"
#include "shared/widgets/full_screen_layer.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::launch;
using tavrune::testing::spinUntil;

namespace {

QDialog* shownPrompt(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->objectName() == name) return d;
  }
  return nullptr;
}

int shownPrompts(const QString& name) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->objectName() == name) ++n;
  }
  return n;
}

class PartyPromptsTest : public tavrune::testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
    AppSettings::mmAdultConfirmed = true;
    registerBoardGameEntry(chessEntry());
    L10n::resetForTesting();
    home = std::make_unique<QWidget>();
    home->resize(820, 560);
    home->show();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
    QApplication::processEvents();
    home.reset();
    SessionEnv::TearDown();
  }
  // Starts a prompt flow; `done` turns true when it has ended.
  void invite(const QJsonObject& payload, bool* done = nullptr) {
    flows.push_back(launch([this, payload, done]() -> QCoro::Task<> {
      QCoro::Task<> prompt = showPartyInvitePrompt(home.get(), *container, payload);
      co_await std::move(prompt);
      if (done) *done = true;
    }));
  }
  void match(const QJsonObject& payload, bool* done = nullptr) {
    flows.push_back(launch([this, payload, done]() -> QCoro::Task<> {
      QCoro::Task<> prompt = showPartyMatchPrompt(home.get(), *container, payload);
      co_await std::move(prompt);
      if (done) *done = true;
    }));
  }
  static void answer(const QString& prompt, const char* button) {
    QDialog* d = shownPrompt(prompt);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  }

  ScopedVirtualClock clock;
  std::unique_ptr<QWidget> home;
  std::vector<QCoro::Task<>> flows;
};

TEST_F(PartyPromptsTest, AnInviteShowsOnceUntilAnsweredAndALapsedOneNotAtAll) {
  const qint64 now = clock->nowMs();
  invite(QJsonObject{{"from", "demo"}, {"partyId", "p1"}, {"expiresAt", double(now - 1)}});
  invite(QJsonObject{{"from", ""}, {"partyId", "p1"}});
  QApplication::processEvents();
  EXPECT_EQ(shownPrompt("party_invite_prompt"), nullptr);

  bool first = false;
  invite(QJsonObject{{"from", "demo"}, {"partyId", "p1"}}, &first);
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_invite_prompt") != nullptr; }));
  invite(QJsonObject{{"from", "zed"}, {"partyId", "p2"}});  // dropped, not queued
  QApplication::processEvents();
  EXPECT_EQ(shownPrompts("party_invite_prompt"), 1);
  // Without "expiresAt" it never closes by itself.
  clock->advance(10 * 60'000);
  EXPECT_NE(shownPrompt("party_invite_prompt"), nullptr);
  service.on("POST", "/party/decline", FakeReply::json(QJsonObject{{"ok", true}}));
  answer("party_invite_prompt", "prompt_no");
  ASSERT_TRUE(spinUntil([&] { return first && service.count("POST", "/party/decline") == 1; }));
  EXPECT_EQ(service.last("POST", "/party/decline")->jsonObject().value("id").toString(), QStringLiteral("p1"));

  // Free again: the next invitation shows.
  invite(QJsonObject{{"from", "zed"}, {"partyId", "p2"}});
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_invite_prompt") != nullptr; }));
}

TEST_F(PartyPromptsTest, AnInviteThatLapsesSendsNothingAndAcceptJoinsTheParty) {
  bool done = false;
  invite(QJsonObject{{"from", "demo"}, {"partyId", "p1"}, {"expiresAt", double(clock->nowMs() + 30'000)}}, &done);
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_invite_prompt") != nullptr; }));
  clock->advance(29'000);
  EXPECT_NE(shownPrompt("party_invite_prompt"), nullptr);
  clock->advance(1'000);
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/party/accept") + service.count("POST", "/party/decline"), 0);

  const QJsonObject party{{"leaderName", "demo"},
                          {"members", QJsonArray{QJsonObject{{"name", "demo"}, {"leader", true}},
                                                 QJsonObject{{"name", "me"}}}}};
  service.on("POST", "/party/accept", FakeReply::json(QJsonObject{{"party", party}}));
  done = false;
  invite(QJsonObject{{"from", "demo"}, {"partyId", "p1"}}, &done);
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_invite_prompt") != nullptr; }));
  answer("party_invite_prompt", "prompt_yes");
  ASSERT_TRUE(spinUntil([&] { return done; }));
  const auto controller = container->read(partyControllerProvider);
  ASSERT_TRUE(controller->party());
  EXPECT_EQ(controller->party()->members.size(), 2);
}

TEST_F(PartyPromptsTest, AMatchPromptNeedsAKnownGameAndAMatchAndJoinsIt) {
  match(QJsonObject{{"game", "Chess"}, {"matchId", "m1"}});
  match(QJsonObject{{"game", "chess"}, {"matchId", ""}});
  QApplication::processEvents();
  EXPECT_EQ(shownPrompt("party_match_prompt"), nullptr);

  // A restriction is told by its own dialog, and nothing more.
  struct Case {
    FakeReply join;
    QString snack;
    QString dialog;
  };
  const Case cases[] = {
      {FakeReply::json(QJsonObject{{"error", "match_gone"}}, 404), L10n::t(QStringLiteral("mm_gone")), {}},
      {FakeReply::json(QJsonObject{{"room", "mm:m1"}, {"url", "u"}}), L10n::t(QStringLiteral("mm_error")), {}},
      {FakeReply::json(QJsonObject{{"error", "mm_restricted"}}, 403), QString(), QStringLiteral("mmRestrictedDialog")},
  };
  for (const Case& c : cases) {
    service.on("POST", "/matchmaking/join", c.join);
    service.clearLog();
    bool done = false;
    match(QJsonObject{{"game", "chess"}, {"matchId", "m1"}}, &done);
    ASSERT_TRUE(spinUntil([] { return shownPrompt("party_match_prompt") != nullptr; }));
    answer("party_match_prompt", "prompt_yes");
    if (!c.dialog.isEmpty()) {
      QDialog* told = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (told = shownPrompt(c.dialog)) != nullptr; })) << c.dialog.toStdString();
      told->reject();
    }
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(service.last("POST", "/matchmaking/join")->jsonObject().value("matchId").toString(), "m1");
    QString shown;
    for (auto* label : home->findChildren<QLabel*>(QStringLiteral("snackText"))) {
      if (label->isVisible()) shown = label->text();
    }
    if (!c.snack.isEmpty()) EXPECT_EQ(shown, c.snack);
  }

  service.on("POST", "/matchmaking/join",
             FakeReply::json(QJsonObject{{"room", "mm:m1"}, {"token", "t"}, {"url", "loopback://media/mm:m1"}}));
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
  bool done = false;
  match(QJsonObject{{"game", "chess"}, {"matchId", "m1"}}, &done);
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_match_prompt") != nullptr; }));
  answer("party_match_prompt", "prompt_yes");
  ASSERT_TRUE(spinUntil([] { return FullScreenLayer::showing(QStringLiteral("mm:m1")) != nullptr; }));
  // A second match while this one runs shows no second prompt.
  match(QJsonObject{{"game", "chess"}, {"matchId", "m2"}});
  QApplication::processEvents();
  EXPECT_EQ(shownPrompt("party_match_prompt"), nullptr);
  FullScreenLayer::showing(QStringLiteral("mm:m1"))->close();
  ASSERT_TRUE(spinUntil([&] { return done && service.count("POST", "/matchmaking/leave") == 1; }));
}

TEST_F(PartyPromptsTest, AMatchJoinedAsTheHomePageClosesIsLeftNotEntered) {
  service.on("POST", "/matchmaking/join", FakeReply::held());
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{{"ok", true}}));
  bool done = false;
  match(QJsonObject{{"game", "chess"}, {"matchId", "m1"}}, &done);
  ASSERT_TRUE(spinUntil([] { return shownPrompt("party_match_prompt") != nullptr; }));
  answer("party_match_prompt", "prompt_yes");
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  home.reset();
  service.releaseHeld(FakeReply::json(QJsonObject{{"room", "mm:m1"}, {"token", "t"}, {"url", "loopback://m"}}));
  ASSERT_TRUE(spinUntil([&] { return done && service.count("POST", "/matchmaking/leave") == 1; }));
  EXPECT_EQ(FullScreenLayer::showing(QStringLiteral("mm:m1")), nullptr);
}

TEST_F(PartyPromptsTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  for (const auto& [name, isInvite] : {std::pair<const char*, bool>{"party_invite_prompt", true},
                                       std::pair<const char*, bool>{"party_match_prompt", false}}) {
    const bool inviting = isInvite;
    expectShots(saveShots({name,
                           [this, inviting](QWidget* host) -> QWidget* {
                             for (QWidget* w : QApplication::topLevelWidgets()) {
                               if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
                             }
                             QApplication::processEvents();
                             const QString prompt = inviting ? "party_invite_prompt" : "party_match_prompt";
                             // The last variant's flow ends a turn after its dialog: ask until one shows.
                             spinUntil([&] {
                               if (shownPrompt(prompt)) return true;
                               flows.push_back(launch([this, host, inviting]() -> QCoro::Task<> {
                                 if (inviting) {
                                   QCoro::Task<> p = showPartyInvitePrompt(
                                       host, *container, QJsonObject{{"from", "Ayşe"}, {"partyId", "p1"}});
                                   co_await std::move(p);
                                 } else {
                                   QCoro::Task<> p = showPartyMatchPrompt(
                                       host, *container, QJsonObject{{"game", "chess"}, {"matchId", "m1"}});
                                   co_await std::move(p);
                                 }
                               }));
                               return shownPrompt(prompt) != nullptr;
                             });
                             return shownPrompt(prompt);
                           },
                           {},
                           [] { spinUntil([] { return false; }, 100); }}));
  }
}

}  // namespace
