// The vampire village page in the shared frame against the stand-in's room
// over loopback, on the virtual clock: Alice on the page, Bob, Cid and Dan on
// controllers of their own, Eve watching. Each test fixes the deal.
#include "features/games/vampirkoylu/presentation/vampirkoylu_page.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/vampirkoylu/presentation/controllers/vampirkoylu_controller.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/user_click.h"
#include "support/vampirkoylu_room.h"
#include "support/voice_session_as.h"

namespace tavrune {
namespace {

using testing::spinUntil;
using VkRules = testing::VampirkoyluRoomRules;

const QString kVkRoom = QStringLiteral("vc-vampires");

class VampirkoyluPageTest : public testing::GamePageTest<VampirkoyluPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    registerVampirkoyluGame();
    const char* names[] = {"alice", "Bob", "cid", "dan", "eve"};
    for (int i = 0; i < 5; ++i) {
      const QString name = QString::fromLatin1(names[i]);
      voices.push_back(signUp(server, QStringLiteral("tok-%1").arg(QChar(u'a' + i)), name, name.toLower()));
    }
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  }
  void dropPlayers() override { others.clear(); }
  std::unique_ptr<VampirkoyluController> player(int who) {
    return startedPlayer<VampirkoyluController>(*voices.at(who), kVkRoom, QStringLiteral("tok-%1").arg(QChar(u'a' + who)));
  }
  VampirkoyluPage* openPage(int who, QWidget* host) {
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-%1").arg(QChar(u'a' + who)));
    page = new VampirkoyluPage(*voices.at(who), kVkRoom, host);
    return page.data();
  }
  // Alice on the page and Bob, Cid and Dan seated with `roles`, into night 1
  // (or left in the role reveal).
  void seat(QHash<QString, QString> roles, bool intoNight = true) {
    deal = std::move(roles);
    openPage(0, window());
    page->resize(window()->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return vk().state().joined.size() == 1 + standIns; }));
    for (int who = 1; who <= 3; ++who) others.push_back(player(who));
    ASSERT_TRUE(spinUntil([&] { return vk().state().joined.size() == 4 + standIns; }));
    bob().requestStart();
    ASSERT_TRUE(waitPhase("roles"));
    if (!intoNight) return;
    advance(VkRules::kRolesMs);
    ASSERT_TRUE(waitPhase("night"));
  }
  bool waitPhase(const char* phase) {
    const bool ok = spinUntil([&] {
      if (vk().state().phase != QLatin1String(phase)) return false;
      for (const auto& c : others) {
        if (c->state().phase != QLatin1String(phase)) return false;
      }
      return true;
    });
    settle();
    return ok;
  }
  // Every living player presses next; the room moves on.
  void allNext() {
    for (const auto& c : others) {
      if (c->amAlive()) c->next();
    }
    if (vk().amAlive()) vk().next();
  }
  VampirkoyluController& vk() const { return page->vampirkoylu(); }
  VampirkoyluController& bob() const { return *others.at(0); }
  VampirkoyluController& cid() const { return *others.at(1); }
  VampirkoyluController& dan() const { return *others.at(2); }
  // The row on show (one the page replaced may wait for its deletion).
  GameVoteChipRow* row() const {
    for (GameVoteChipRow* row : page->findChildren<GameVoteChipRow*>("vkChips")) {
      if (row->isVisibleTo(page)) return row;
    }
    return nullptr;
  }
  QStringList chipNames() const { return row() ? row()->names() : QStringList{}; }
  std::optional<GameVoteChip> chip(const QString& name) const { return row() ? row()->chip(name) : std::nullopt; }
  QStringList markedChips() const { return row() ? row()->marked() : QStringList{}; }
  // Presses a chip where the user sees it.
  void pressChip(const QString& name) const {
    ASSERT_NE(row(), nullptr);
    EXPECT_TRUE(testing::pressAsUser(row(), {.part = row()->chipRect(name)}));
  }
  void pressAbstain() const {
    ASSERT_NE(row(), nullptr);
    ASSERT_TRUE(row()->hasTrailing());
    EXPECT_TRUE(testing::pressAsUser(row(), {.part = row()->trailingRect()}));
  }

  QHash<QString, QString> deal;
  int standIns = 0;
  testing::GameServer server{
      service, QString::fromLatin1(testing::kVampirkoyluGameKey),
      [this](const testing::GameRoomEnv& env) { return std::make_unique<VkRules>(env, standIns, deal); }};
  std::vector<std::unique_ptr<VoiceSession>> voices;
  std::vector<std::unique_ptr<VampirkoyluController>> others;
};

// Alice is the vampire: she picks on the page, the doctor saves her victim,
// the seer finds her, the village votes her out and wins.
TEST_F(VampirkoyluPageTest, TheVillageWinsByLynchingTheVampire) {
  seat({{"alice", "v"}, {"bob", "d"}, {"cid", "g"}});
  EXPECT_EQ(textOf("vkTitle"), L10n::t(QStringLiteral("vk_night")) + QStringLiteral(" 1"));
  EXPECT_EQ(textOf("vkRoleLabel"), L10n::t(QStringLiteral("vk_role_vampir")));
  EXPECT_EQ(textOf("vkNightPrompt"), L10n::t(QStringLiteral("vk_pick_victim")));
  EXPECT_EQ(chipNames(), (QStringList{"Bob", "cid", "dan"}));
  pressChip(QStringLiteral("cid"));
  settle();
  EXPECT_EQ(markedChips(), QStringList{"cid"});
  ASSERT_TRUE(spinUntil([&] { return server.count(QStringLiteral("night")) == 1; }));
  // Night picks are in nobody's snapshot; the count is.
  bob().nightPick(QStringLiteral("CID"));
  ASSERT_TRUE(spinUntil([&] { return vk().state().acted == 2; }));
  settle();
  EXPECT_EQ(markedChips(), QStringList{"cid"});  // held across redraws
  EXPECT_EQ(textOf("vkActed"), L10n::t(QStringLiteral("vk_acted_count")) + QStringLiteral(": 2"));
  cid().nightPick(QStringLiteral("alice"));
  ASSERT_TRUE(waitPhase("nightResult"));
  EXPECT_EQ(textOf("vkNightResult"), L10n::t(QStringLiteral("vk_nobody_died")));
  ASSERT_EQ(cid().mySeerResults().size(), 1);
  EXPECT_TRUE(cid().mySeerResults().at(0).v);
  EXPECT_TRUE(bob().mySeerResults().isEmpty());
  ASSERT_NE(in<QPushButton>("vkNext"), nullptr);
  in<QPushButton>("vkNext")->click();
  for (const auto& c : others) c->next();
  ASSERT_TRUE(waitPhase("day"));

  EXPECT_EQ(chipNames(), (QStringList{"alice", "Bob", "cid", "dan"}));
  EXPECT_TRUE(markedChips().isEmpty());
  pressAbstain();
  ASSERT_TRUE(spinUntil([&] { return vk().myVote().has_value(); }));
  settle();
  EXPECT_EQ(markedChips(), QStringList{L10n::t(QStringLiteral("vk_abstain"))});
  bob().vote(QStringLiteral("alice"));
  cid().vote(QStringLiteral("alice"));
  ASSERT_TRUE(spinUntil([&] { return vk().state().votes.size() == 3; }));
  settle();
  EXPECT_EQ(chip(QStringLiteral("alice"))->count, 2);
  EXPECT_EQ(textOf("vkVotedCount"), L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": 3/4"));
  dan().vote(QStringLiteral("Alice"));
  ASSERT_TRUE(waitPhase("dayResult"));
  EXPECT_EQ(textOf("vkDayResult"), QStringLiteral("alice ") + L10n::t(QStringLiteral("vk_lynched")) +
                                       QStringLiteral(" — ") + L10n::t(QStringLiteral("vk_role_was")) +
                                       QStringLiteral(": ") + L10n::t(QStringLiteral("vk_role_vampir")));
  // Dead now: the banner with every role, and continue still offered.
  EXPECT_NE(in("vkDeadBanner"), nullptr);
  EXPECT_TRUE(textOf("vkDeadRoles").contains(QStringLiteral("cid: ") + L10n::t(QStringLiteral("vk_role_gozcu"))));
  EXPECT_TRUE(bob().state().roles.isEmpty());
  EXPECT_TRUE(textOf("vkDeadList").contains(QStringLiteral("alice")));
  in<QPushButton>("vkNext")->click();
  for (const auto& c : others) c->next();
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("vkWinner"), L10n::t(QStringLiteral("vk_win_village")));
  const QList<QWidget*> lines = page->findChildren<QWidget*>("vkEndRole");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.at(3)->property("name").toString(), QStringLiteral("dan"));
  EXPECT_EQ(lines.at(3)->property("role").toString(), L10n::t(QStringLiteral("vk_role_koylu")));
  EXPECT_EQ(bob().state().roleOf(QStringLiteral("alice")), QStringLiteral("v"));
  in<QPushButton>("vkPlayAgain")->click();
  ASSERT_TRUE(spinUntil([&] { return vk().state().phase == QLatin1String("lobby"); }));
}

// Alice is a villager: she sleeps, the vampire eats the seer and then her,
// and with one left against one the vampires win.
TEST_F(VampirkoyluPageTest, TheVampiresWinOnceTheyMatchTheVillage) {
  seat({{"bob", "v"}, {"cid", "d"}, {"dan", "g"}});
  EXPECT_EQ(textOf("vkSleeping"), L10n::t(QStringLiteral("vk_sleeping")));
  EXPECT_TRUE(chipNames().isEmpty());
  EXPECT_EQ(in("vkActed"), nullptr);
  EXPECT_TRUE(vk().nightTargets().isEmpty());
  vk().nightPick(QStringLiteral("bob"));  // refused: villagers have no night action
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 1; }));
  bob().nightPick(QStringLiteral("bob"));  // refused: not himself
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 2; }));
  bob().nightPick(QStringLiteral("dan"));
  cid().nightPick(QStringLiteral("cid"));
  dan().nightPick(QStringLiteral("bob"));
  ASSERT_TRUE(waitPhase("nightResult"));
  EXPECT_EQ(textOf("vkNightResult"), QStringLiteral("☠ dan ") + L10n::t(QStringLiteral("vk_died")));
  EXPECT_FALSE(dan().amAlive());
  EXPECT_EQ(dan().state().roleOf(QStringLiteral("bob")), QStringLiteral("v"));  // the dead see every role
  EXPECT_TRUE(vk().state().roles.isEmpty());
  allNext();
  ASSERT_TRUE(waitPhase("day"));
  dan().vote(QString());  // refused: the dead do not vote
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 3; }));
  vk().vote(QString());
  bob().vote(QString());
  cid().vote(QString());
  ASSERT_TRUE(waitPhase("dayResult"));
  EXPECT_EQ(textOf("vkDayResult"), L10n::t(QStringLiteral("vk_no_lynch")));
  allNext();
  ASSERT_TRUE(waitPhase("night"));
  EXPECT_EQ(textOf("vkTitle"), L10n::t(QStringLiteral("vk_night")) + QStringLiteral(" 2"));
  bob().nightPick(QStringLiteral("alice"));
  cid().nightPick(QStringLiteral("cid"));
  ASSERT_TRUE(waitPhase("nightResult"));
  EXPECT_NE(in("vkDeadBanner"), nullptr);
  ASSERT_NE(in<QPushButton>("vkNext"), nullptr);
  in<QPushButton>("vkNext")->click();  // the dead may press; the living decide
  bob().next();
  EXPECT_EQ(vk().state().phase, QStringLiteral("nightResult"));
  cid().next();
  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(textOf("vkWinner"), L10n::t(QStringLiteral("vk_win_vampires")));
  EXPECT_EQ(vk().state().winner, QStringLiteral("vampires"));
  EXPECT_EQ(page->findChildren<QWidget*>("vkEndRole").size(), 4);
}

// The pick is the page's own: it holds through the night's redraws, and the
// first snapshot over a new connection clears it, for the pick may have
// been lost with the old one.
TEST_F(VampirkoyluPageTest, TheNightPickClearsAfterAReconnect) {
  seat({{"alice", "g"}, {"bob", "v"}, {"cid", "d"}});
  EXPECT_EQ(chipNames(), (QStringList{"Bob", "cid", "dan"}));
  pressChip(QStringLiteral("dan"));
  settle();
  EXPECT_EQ(markedChips(), QStringList{"dan"});
  ASSERT_TRUE(spinUntil([&] { return vk().state().acted == 1; }));
  settle();
  EXPECT_EQ(markedChips(), QStringList{"dan"});
  ASSERT_TRUE(server.dropLink(1));
  ASSERT_TRUE(spinUntil([&] { return !vk().socket().hasSocket(); }));
  advance(GameSocket::kRetryStepMs);
  ASSERT_TRUE(spinUntil([&] { return vk().socket().opens() == 2 && server.connectionCount() == 5; }));
  ASSERT_TRUE(spinUntil([&] { return server.statesSentTo(5) > 0; }));
  settle();
  EXPECT_EQ(vk().state().phase, QStringLiteral("night"));
  EXPECT_TRUE(markedChips().isEmpty());
  pressChip(QStringLiteral("Bob"));
  settle();
  EXPECT_EQ(markedChips(), QStringList{"Bob"});
}

// A chip drawn for an older snapshot may no longer be a target: tapping it
// sends nothing and marks nothing.
TEST_F(VampirkoyluPageTest, AStaleChipDoesNothing) {
  seat({{"alice", "g"}, {"bob", "v"}, {"cid", "d"}});
  bob().nightPick(QStringLiteral("dan"));
  cid().nightPick(QStringLiteral("cid"));
  ASSERT_TRUE(spinUntil([&] { return vk().state().acted == 2; }));
  settle();
  QPointer<GameVoteChipRow> stale = row();
  ASSERT_FALSE(stale.isNull());
  const QPoint dan = stale->chipRect(QStringLiteral("dan")).center();
  ASSERT_FALSE(stale->chipRect(QStringLiteral("dan")).isEmpty());
  // The tap lands on the old chips right after the frame that ended the
  // night, before they are gone.
  bool tapped = false;
  QObject::connect(&vk(), &VampirkoyluController::changed, page, [&] {
    if (!tapped && vk().state().phase == QLatin1String("nightResult") && stale) {
      tapped = true;
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent tap(type, dan, stale->mapToGlobal(dan), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stale, &tap);
      }
    }
  });
  advance(VkRules::kNightMs);
  ASSERT_TRUE(spinUntil([&] { return tapped; }));
  settle();
  EXPECT_EQ(server.count(QStringLiteral("night")), 2);
  EXPECT_TRUE(markedChips().isEmpty());
}

// A spectator sees the header, the spectating pill and the dead list, never
// a phase view.
TEST_F(VampirkoyluPageTest, ASpectatorSeesNoPhaseView) {
  seat({{"bob", "v"}, {"cid", "d"}, {"dan", "g"}});
  bob().nightPick(QStringLiteral("alice"));
  cid().nightPick(QStringLiteral("cid"));
  dan().nightPick(QStringLiteral("bob"));
  ASSERT_TRUE(waitPhase("nightResult"));
  delete page;
  openPage(4, window())->show();
  ASSERT_TRUE(spinUntil([&] { return vk().state().phase == QLatin1String("nightResult"); }));
  settle();
  EXPECT_EQ(textOf("vkSpectating"), L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") +
                                        L10n::t(QStringLiteral("bt_join_next")));
  EXPECT_EQ(textOf("vkTitle"), L10n::t(QStringLiteral("vk_night")) + QStringLiteral(" 1"));
  EXPECT_EQ(textOf("vkDeadList"), L10n::t(QStringLiteral("vk_dead_list")) + QStringLiteral(": alice"));
  EXPECT_EQ(in("vkNightResult"), nullptr);
  EXPECT_EQ(in("vkNext"), nullptr);
  EXPECT_EQ(in("vkRoleLabel"), nullptr);
}

// Day frames move the counts and marks on the chips the page has; the end
// lists every seat once with the first role sent for it.
TEST_F(VampirkoyluPageTest, DayFramesKeepTheChipsAndTheEndListsEachSeatOnce) {
  openPage(0, window());
  page->resize(window()->size());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return vk().stateRevision() > 0; }));
  const auto push = [&](const QString& frame) {
    const int before = vk().stateRevision();
    ASSERT_TRUE(server.sendText(frame));
    ASSERT_TRUE(spinUntil([&] { return vk().stateRevision() != before; }));
    settle();
  };
  const QString day = QStringLiteral(R"({"t":"state","phase":"day","players":["alice","Bob","cid","dan"],)"
                                     R"("alive":["alice","Bob","cid"],"role":"k","votes":%1})");
  push(day.arg(QStringLiteral(R"({"Bob":"cid"})")));
  EXPECT_EQ(chipNames(), (QStringList{"alice", "Bob", "cid"}));
  QPointer<GameVoteChipRow> chips = row();
  QWidget* prompt = in("vkDayPrompt");
  ASSERT_NE(chips, nullptr);
  EXPECT_EQ(chip(QStringLiteral("cid"))->count, 1);

  push(day.arg(QStringLiteral(R"({"Bob":"cid","cid":"Bob","alice":"Bob"})")));
  EXPECT_EQ(row(), chips) << "the row was built again";
  EXPECT_EQ(in("vkDayPrompt"), prompt) << "the view was built again";
  EXPECT_EQ(chip(QStringLiteral("Bob"))->count, 2);
  EXPECT_EQ(chip(QStringLiteral("cid"))->count, 1);
  EXPECT_EQ(markedChips(), QStringList{"Bob"});
  EXPECT_EQ(textOf("vkVotedCount"), L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": 3/3"));

  push(QStringLiteral(R"({"t":"state","phase":"end","winner":"village","players":["alice","Bob","cid","BOB","dan"],)"
                      R"("alive":["alice","cid"],"roles":{"bob":"d","Bob":"v","alice":"g","dan":"v"}})"));
  QStringList rows;
  for (QWidget* line : page->findChildren<QWidget*>("vkEndRole")) {
    if (line->isVisibleTo(page)) rows << line->property("name").toString() + QLatin1Char('=') + line->property("role").toString();
  }
  EXPECT_EQ(rows, (QStringList{QStringLiteral("alice=") + L10n::t(QStringLiteral("vk_role_gozcu")),
                               QStringLiteral("Bob=") + L10n::t(QStringLiteral("vk_role_doktor")),
                               QStringLiteral("cid=") + L10n::t(QStringLiteral("vk_role_koylu")),
                               QStringLiteral("dan=") + L10n::t(QStringLiteral("vk_role_vampir"))}));
}

TEST_F(VampirkoyluPageTest, ThePanelAndTheCatalogueOpenThePage) {
  std::unique_ptr<QWidget> card(activityCardFor(
      QStringLiteral("vampirkoylu#5"), GameActivitySession{"vampirkoylu#5", "bob"}, *voices.at(0), kVkRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  ASSERT_TRUE(channelGame().value().has_value());
  const MmGame* game = mmGameById(QStringLiteral("vampirkoylu"));
  ASSERT_NE(game, nullptr);
  std::unique_ptr<QWidget> match(game->build(*voices.at(0), QStringLiteral("mm:v1")));
  auto* matchPage = qobject_cast<VampirkoyluPage*>(match.get());
  ASSERT_NE(matchPage, nullptr);
}

TEST_F(VampirkoyluPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat({{"alice", "v"}, {"bob", "d"}, {"cid", "g"}}, false);
  delete page;
  QStringList paths;
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  const auto shoot = [&](const char* phase) {
    const auto shown = [this, phase] {
      spinUntil([&] { return page->vampirkoylu().state().phase == QLatin1String(phase); });
      settle();
    };
    const QString name = QStringLiteral("vampirkoylu_") + QString::fromLatin1(phase);
    paths += testing::saveShots({name, [&](QWidget* host) { return openPage(0, host); }, sizes, shown});
    paths += testing::saveShots(
        {name + QStringLiteral("_spectator"), [&](QWidget* host) { return openPage(4, host); }, sizes, shown});
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  };
  shoot("roles");
  advance(VkRules::kRolesMs);
  ASSERT_TRUE(spinUntil([&] { return bob().state().phase == QLatin1String("night"); }));
  bob().nightPick(QStringLiteral("cid"));
  ASSERT_TRUE(spinUntil([&] { return bob().state().acted == 1; }));
  shoot("night");
  cid().nightPick(QStringLiteral("alice"));
  auto alice = player(0);
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == QLatin1String("night"); }));
  alice->nightPick(QStringLiteral("dan"));
  ASSERT_TRUE(spinUntil([&] { return bob().state().phase == QLatin1String("nightResult"); }));
  shoot("nightResult");
  alice->next();
  for (const auto& c : others) c->next();
  ASSERT_TRUE(spinUntil([&] { return cid().state().phase == QLatin1String("day"); }));
  cid().vote(QStringLiteral("alice"));
  bob().vote(QStringLiteral("alice"));
  ASSERT_TRUE(spinUntil([&] { return alice->state().votes.size() == 2; }));
  shoot("day");
  alice->vote(QStringLiteral("cid"));
  ASSERT_TRUE(spinUntil([&] { return cid().state().phase == QLatin1String("dayResult"); }));
  shoot("dayResult");
  for (const auto& c : others) c->next();
  ASSERT_TRUE(spinUntil([&] { return cid().state().phase == QLatin1String("end"); }));
  shoot("end");
  testing::expectShots(paths, 6 * 2 * 2);
}

// A full room of twelve: the chips wrap, centred.
TEST_F(VampirkoyluPageTest, ShotsOfAFullRoom) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  standIns = 8;
  seat({{"alice", "v"}, {"bob", "d"}, {"cid", "g"}});
  ASSERT_EQ(vk().state().players.size(), 12);
  delete page;
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  const auto shown = [this](const char* phase) {
    return [this, phase] {
      spinUntil([&] { return page->vampirkoylu().state().phase == QLatin1String(phase); });
      settle();
    };
  };
  const auto build = [&](QWidget* host) { return openPage(0, host); };
  QStringList paths = testing::saveShots({QStringLiteral("vampirkoylu_full_night"), build, sizes, shown("night")});
  auto alice = player(0);
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == QLatin1String("night"); }));
  alice->nightPick(QStringLiteral("standin3"));
  bob().nightPick(QStringLiteral("bob"));
  cid().nightPick(QStringLiteral("alice"));
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == QLatin1String("nightResult"); }));
  alice->next();
  for (const auto& c : others) c->next();
  ASSERT_TRUE(spinUntil([&] { return alice->state().phase == QLatin1String("day"); }));
  cid().vote(QStringLiteral("alice"));
  bob().vote(QStringLiteral("alice"));
  ASSERT_TRUE(spinUntil([&] { return alice->state().votes.size() == 9; }));
  paths += testing::saveShots({QStringLiteral("vampirkoylu_full_day"), build, sizes, shown("day")});
  testing::expectShots(paths, 4);
}

}  // namespace
}  // namespace tavrune
