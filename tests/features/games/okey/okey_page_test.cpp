// The okey page against a scripted loopback room: seating, the action row,
// the rack's selection and discards (a sent tile stays off until the next
// state), pairs in the lobby, the end, the entry panel; and its pictures.
#include "core/game_slot/channel_game_slot.h"
#include "core/platform/credential_store_memory.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/okey/presentation/controllers/okey_controller.h"
#include "features/games/okey/presentation/okey_entry_panel.h"
#include "features/games/okey/presentation/okey_page.h"
#include "features/games/okey/presentation/okey_rack_view.h"
#include "features/games/okey/presentation/okey_table_view.h"
#include "features/games/okey/presentation/okey_team_views.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kOkeyPageRoom = QStringLiteral("vc-okey-page");

QJsonObject okeyJson(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Four at the table, Cem (the user) to move after drawing, green 13 okey;
// his rack is finished but for K9.
const char* kOkeyFourAtTheTable = R"({"phase":"play","roster":["Ana","bora","Cem","deniz"],"turn":"cem",
  "drawn":true,"indicator":24,"okeyColor":1,"okeyNum":13,"pileCount":40,
  "discards":{"Ana":[3,17,200,44,8],"bora":[25],"Cem":[],"deniz":[50,12]},
  "handCounts":{"Ana":14,"bora":14,"Cem":15,"deniz":14},
  "rack":[0,1,2,3,4,5,6,26,27,28,29,30,31,32,47],"joined":["Ana","bora","Cem","deniz"]})";

class OkeyPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-okey"));
    testing::pointApiAt(service.baseUrl());
    voice = testing::voiceSessionAs(service, QStringLiteral("CEM"));
  }
  void TearDown() override {
    if (channelGame().value()) closeChannelGame(channelGame().value()->channel);
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    voice.reset();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    SecureTokenStore::resetForTesting(std::make_shared<MemoryCredentialStore>());
    UiTest::TearDown();
  }
  void openPage(const QString& room = kOkeyPageRoom, QWidget* host = nullptr) {
    page = new OkeyPage(*voice, room, host ? host : window());
    page->resize((host ? host : window())->size());
    page->show();
    const int joins = gateway.count("join");
    ASSERT_TRUE(spinUntil([&] { return gateway.count("join") > joins; }));
  }
  void push(const QJsonObject& state) {
    const int before = page->okey().stateRevision();
    QJsonObject frame = state;
    frame.insert(QStringLiteral("t"), QStringLiteral("state"));
    ASSERT_TRUE(gateway.sendJson(frame));
    ASSERT_TRUE(spinUntil([&] { return page->okey().stateRevision() > before; }));
    settle();
  }
  // The replaced body is gone and the new one laid out.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void tap(int slot) {
    page->tapSlot(slot);
    settle();
  }
  template <typename T = QWidget>
  T* in(const QString& name) const { return page->findChild<T*>(name); }
  QPushButton* button(const char* name) const { return in<QPushButton>(QString::fromLatin1(name)); }
  int slotOf(int code) const {
    for (int s = 0; s < OkeyRack::kSlots; ++s) {
      if (page->rack().codes[s] == code) return s;
    }
    return -1;
  }

  testing::FakeService service;
  testing::FakeGateway gateway{service, QStringLiteral("/okey/ws")};
  std::unique_ptr<VoiceSession> voice;
  QPointer<OkeyPage> page;
};

TEST(OkeySeatingTest, SeatsFollowTheRosterFromTheBottomName) {
  struct Case {
    QStringList roster;
    const char* bottom;
    int left, top, right, neighbour;
  };
  const Case cases[] = {
      {{"A", "B", "C", "D"}, "c", 1, 0, 3, 1},
      {{"A", "B", "C"}, "A", 2, -1, 1, 2},
      {{"A", "B"}, "a", -1, 1, -1, 1},
      {{"A", "B", "C", "D"}, "watcher", 3, 2, 1, 3},  // a watcher sees from the first seat
  };
  for (const Case& c : cases) {
    const std::optional<OkeySeating> s = okeySeatingFor(c.roster, QString::fromLatin1(c.bottom));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->left, c.left) << c.bottom;
    EXPECT_EQ(s->top, c.top) << c.bottom;
    EXPECT_EQ(s->right, c.right) << c.bottom;
    EXPECT_EQ(s->drawingNeighbour, c.neighbour) << c.bottom;
  }
  EXPECT_FALSE(okeySeatingFor({}, "A").has_value());
}

TEST(OkeyRackGeometryTest, SlotsTilesAndTargetsFromTheColumnWidth) {
  const OkeyRackGeometry g(760);
  EXPECT_DOUBLE_EQ(g.slot, 44);  // (760 - 24) / 14 is more than 44
  EXPECT_DOUBLE_EQ(g.tileH, 1.38 * 41);
  EXPECT_DOUBLE_EQ(g.size.width(), 14 * 44 + 24);
  EXPECT_EQ(g.slotAt(g.targetOf(0).center()), 0);
  EXPECT_EQ(g.slotAt(g.targetOf(13).center()), 13);
  EXPECT_EQ(g.slotAt(g.targetOf(14).center()), 14);
  EXPECT_EQ(g.slotAt(g.targetOf(27).center()), 27);
  EXPECT_EQ(g.slotAt(QPointF(2, 2)), -1);
  const OkeyRackGeometry narrow(500);
  EXPECT_DOUBLE_EQ(narrow.slot, (500 - 24) / 14.0);
  EXPECT_DOUBLE_EQ(narrow.ledge, std::max(7.0, 0.22 * (narrow.slot - 3)));
  // The grain is the same for one size on every painting.
  EXPECT_EQ(okeyWoodGrain(QSize(200, 90)).toImage(), okeyWoodGrain(QSize(200, 90)).toImage());
}

TEST(OkeyScoreColourTest, FromEightyOneTheScoreTurnsOrange) {
  EXPECT_EQ(okeyScoreColour(80), QColor(Qt::white));
  EXPECT_EQ(okeyScoreColour(81), QColor(0xFFFF8A65));
  EXPECT_EQ(okeyTeamColour(0), okeyTeamColour(2));
  EXPECT_NE(okeyTeamColour(0), okeyTeamColour(1));
}

TEST_F(OkeyPageTest, TheTableSeatsEveryoneAndOnlyTheLeftPileIsDrawable) {
  openPage();
  QJsonObject s = okeyJson(kOkeyFourAtTheTable);
  s.insert("drawn", false);
  s.insert("rack", QJsonArray{0, 1, 2, 3, 4, 5, 6, 26, 27, 28, 29, 30, 31, 47});
  push(s);
  ASSERT_NE(in("okeySeat_bora"), nullptr);
  ASSERT_NE(in("okeySeat_Ana"), nullptr);
  ASSERT_NE(in("okeySeat_deniz"), nullptr);
  EXPECT_EQ(in("okeySeat_Cem"), nullptr);  // the user sits at the bottom edge
  // Bora, on the left, is the drawing neighbour; his pile alone draws.
  const auto drawable = page->findChildren<QWidget*>("okeyDrawablePile");
  ASSERT_EQ(drawable.size(), 1);
  EXPECT_TRUE(in("okeySeat_bora")->isAncestorOf(drawable.first()));
  EXPECT_LT(in("okeySeat_bora")->mapTo(page, QPoint()).x(), in("okeySeat_deniz")->mapTo(page, QPoint()).x());
  EXPECT_NE(in("okeyDrawPileLive"), nullptr);
  EXPECT_TRUE(button("okeyDrawPileButton")->isEnabled());
  EXPECT_EQ(button("okeyDrawPileButton")->text(), L10n::t("okey_draw_pile") + " (40)");
  EXPECT_TRUE(button("okeyDrawLeftButton")->isEnabled());
  button("okeyDrawLeftButton")->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("draw") == 1; }));
  EXPECT_EQ(gateway.frames().last().text, R"({"op":"draw","source":"discard"})");

  // With an empty pile and the left pile gone, nothing can be drawn.
  s.insert("pileCount", 0);
  s.insert("discards", okeyJson(R"({"Ana":[1]})"));
  push(s);
  EXPECT_FALSE(button("okeyDrawPileButton")->isEnabled());
  EXPECT_FALSE(button("okeyDrawLeftButton")->isEnabled());
  EXPECT_EQ(page->findChildren<QWidget*>("okeyDrawablePile").size(), 0);
  EXPECT_EQ(in("okeyDrawPileLive"), nullptr);

  // In Arabic the left seat stays on the left.
  L10n::setLang("ar");
  QApplication::setLayoutDirection(Qt::RightToLeft);
  push(okeyJson(kOkeyFourAtTheTable));
  EXPECT_LT(in("okeySeat_bora")->mapTo(page, QPoint()).x(), in("okeySeat_deniz")->mapTo(page, QPoint()).x());
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A discarded tile stays off the rack and the discard controls stay off
// through the ticks that follow, until the service's next state; a refused
// discard brings the tile back with that state.
TEST_F(OkeyPageTest, ASentTileStaysOffTheRackUntilTheNextState) {
  openPage();
  QJsonObject s = okeyJson(kOkeyFourAtTheTable);
  s.insert("deadlineMs", clock().nowMs() + 30'000);
  push(s);
  EXPECT_FALSE(button("okeyDiscardButton")->isEnabled());
  tap(slotOf(47));
  ASSERT_TRUE(page->rack().selectedCode().has_value());
  EXPECT_TRUE(button("okeyDiscardButton")->isEnabled());
  EXPECT_TRUE(button("okeyGoOutButton")->isEnabled());  // the rest is finished
  tap(slotOf(47));
  EXPECT_FALSE(page->rack().selectedCode().has_value());
  tap(slotOf(0));
  EXPECT_FALSE(button("okeyGoOutButton")->isEnabled());
  button("okeyDiscardButton")->click();
  settle();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("discard") == 1; }));
  EXPECT_EQ(gateway.frames().last().text, R"({"op":"discard","tile":0,"goOut":false})");
  EXPECT_EQ(slotOf(0), -1);
  for (int tick = 0; tick < 4; ++tick) {
    advance(500);
    EXPECT_EQ(slotOf(0), -1) << tick;
    EXPECT_FALSE(button("okeyDiscardButton")->isEnabled()) << tick;
    tap(slotOf(1));
    EXPECT_FALSE(page->rack().selectedCode().has_value()) << tick;
    page->discardFromSlot(slotOf(1), false);
  }
  EXPECT_EQ(gateway.count("discard"), 1);  // never twice

  // The service refused it: the same rack again, the tile back in the first gap.
  push(s);
  EXPECT_EQ(slotOf(0), 0);
  EXPECT_FALSE(page->awaitingState());
  // A drop on the felt discards while discarding is offered.
  page->discardFromSlot(slotOf(47), true);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("discard") == 2; }));
  EXPECT_EQ(gateway.frames().last().text, R"({"op":"discard","tile":47,"goOut":true})");
}

TEST_F(OkeyPageTest, TheRackDealsSortedAndDragsMoveTiles) {
  setPlatformDisablesAnimations(true);  // tiles stand where they land
  openPage();
  push(okeyJson(kOkeyFourAtTheTable));
  auto* rack = in<OkeyRackView>("okeyRack");
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(page->rack().codes[0], 0);
  EXPECT_EQ(page->rack().codes[7], 26);  // fifteen: eight above, seven below
  EXPECT_EQ(page->rack().codes[14], 27);
  const OkeyRackGeometry g(760);  // the column of an 820 wide page
  const QPoint from = (QPointF(g.tileAt(0)) + QPointF(g.tileW / 2, g.tileH / 2)).toPoint();
  const QPoint to = g.targetOf(20).center().toPoint();
  QTest::mousePress(rack, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), rack->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(rack, &move);
  EXPECT_EQ(rack->dragFrom(), 0);
  EXPECT_EQ(rack->hoverSlot(), 20);
  QTest::mouseRelease(rack, Qt::LeftButton, {}, to);
  EXPECT_EQ(rack->dragFrom(), -1);
  EXPECT_EQ(page->rack().codes[0], -1);
  EXPECT_EQ(page->rack().codes[20], 0);
  EXPECT_EQ(page->rack().codes[21], 47);  // pushed on to the nearer gap
  // A state that arrives mid-drag ends the drag; no tile is left floating.
  QTest::mousePress(rack, Qt::LeftButton, {}, from + QPoint(0, 0));
  QMouseEvent again(QEvent::MouseMove, QPointF(to), rack->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(rack, &again);
  push(okeyJson(kOkeyFourAtTheTable));
  EXPECT_EQ(rack->dragFrom(), -1);
  QTest::mouseRelease(rack, Qt::LeftButton, {}, to);
  EXPECT_EQ(page->rack().codes[21], 47);

  // A press and release without moving is a tap: it selects.
  const int slot = slotOf(47);
  QTest::mouseClick(rack, Qt::LeftButton, {}, (QPointF(g.tileAt(slot)) + QPointF(g.tileW / 2, g.tileH / 2)).toPoint());
  settle();
  EXPECT_EQ(page->rack().selectedCode(), 47);
}

// A reader meets the rack as 28 slots named by the tile lying there and
// picks one by pressing it; the keyboard walks the slots and Enter picks.
TEST_F(OkeyPageTest, AReaderReadsTheRackAndPicksATileByPressingIt) {
  installAccessibleKit();
  openPage();
  QJsonObject s = okeyJson(kOkeyFourAtTheTable);
  s.insert("deadlineMs", clock().nowMs() + 30'000);
  push(s);
  auto* rack = in<OkeyRackView>("okeyRack");
  ASSERT_NE(rack, nullptr);
  QAccessibleInterface* rackCells = QAccessible::queryAccessibleInterface(rack);
  ASSERT_NE(rackCells, nullptr);
  ASSERT_EQ(rackCells->childCount(), 28);
  struct Named {
    int slot;
    const char* name;
  };
  for (const Named& n : {Named{0, "row 1, column 1, red 1"}, Named{7, "row 1, column 8, blue 1"},
                         Named{13, "row 1, column 14, empty"}, Named{20, "row 2, column 7, black 9"}}) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(rackCells->child(n.slot)->text(QAccessible::Name), QString::fromUtf8(n.name));
    EXPECT_EQ(rackCells->child(n.slot)->role(), QAccessible::Cell);
  }
  EXPECT_FALSE(rackCells->child(13)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
      << "an empty slot takes no tap";
  rackCells->child(20)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle();
  EXPECT_EQ(page->rack().selectedCode(), 47);
  EXPECT_TRUE(rackCells->child(20)->state().selected);
  EXPECT_TRUE(spinUntil([&] { return button("okeyDiscardButton")->isEnabled(); }));

  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  rack->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(rack->hasFocus());
  QTest::keyClick(rack, Qt::Key_Home);
  QTest::keyClick(rack, Qt::Key_Return);
  settle();
  EXPECT_EQ(page->rack().selectedCode(), 0);
  button("okeyDiscardButton")->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("discard") == 1; }));
  EXPECT_EQ(gateway.frames().last().text, R"({"op":"discard","tile":0,"goOut":false})");
}

TEST_F(OkeyPageTest, AWatcherSeesTheTableWithoutRackOrButtons) {
  voice = testing::voiceSessionAs(service, QStringLiteral("zeynep"));
  openPage();
  push(okeyJson(kOkeyFourAtTheTable));
  EXPECT_NE(in("okeySeat_Ana"), nullptr);  // the first seat is at the bottom
  EXPECT_EQ(page->findChildren<QWidget*>("okeyDrawablePile").size(), 0);
  EXPECT_TRUE(in("okeyRack") == nullptr || !in("okeyRack")->isVisible());
  EXPECT_EQ(in("okeyActions"), nullptr);
  EXPECT_EQ(in<QLabel>("okeyPill")->text(), L10n::t("game_spectating") + " · cem");
}

TEST_F(OkeyPageTest, PairsAreProposedAnsweredAndShown) {
  openPage();
  push(okeyJson(R"({"joined":["Ana","bora","Cem"]})"));
  EXPECT_EQ(in("okeyPairingCard"), nullptr);  // three joined: no pairing
  push(okeyJson(R"({"joined":["Ana","bora","Cem","deniz"]})"));
  ASSERT_NE(in("okeyPairingCard"), nullptr);
  const auto picks = page->findChildren<QPushButton*>("okeyBePartner");
  ASSERT_EQ(picks.size(), 3);
  EXPECT_EQ(in("okeySuggested"), nullptr);  // nobody in the user's voice group
  picks.at(1)->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("propose") == 1; }));
  EXPECT_EQ(gateway.frames().last().text, R"({"op":"propose","target":"bora"})");

  push(okeyJson(R"({"joined":["Ana","bora","Cem","deniz"],"chFrom":"cem","chTo":"bora"})"));
  EXPECT_TRUE(in<QLabel>("okeyProposalCard") == nullptr);
  ASSERT_NE(button("okeyCancelProposal"), nullptr);
  button("okeyCancelProposal")->click();
  push(okeyJson(R"({"joined":["Ana","bora","Cem","deniz"],"chFrom":"Ana","chTo":"CEM"})"));
  button("okeyAcceptPartner")->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("accept") == 1; }));
  push(okeyJson(R"({"joined":["Ana","bora","Cem","deniz"],"teams":[["Ana","Cem"],["bora","deniz"]]})"));
  ASSERT_NE(in("okeyTeamsCard"), nullptr);
  button("okeyPlaySolo")->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("decline") == 2; }));
}

// A lobby frame comes every few seconds: the pairing section follows what it
// shows and is not built again for a frame that shows the same.
TEST_F(OkeyPageTest, ThePairingSectionIsKeptForAnAlikeFrame) {
  openPage();
  const char* four = R"({"joined":["Ana","bora","Cem","deniz"]})";
  push(okeyJson(four));
  QPointer<QWidget> card = in("okeyPairingCard");
  ASSERT_NE(card, nullptr);
  QPointer<QPushButton> pick = page->findChildren<QPushButton*>("okeyBePartner").value(1);
  push(okeyJson(four));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(in("okeyPairingCard"), card.data());
  ASSERT_FALSE(pick.isNull());
  EXPECT_FALSE(pick->isHidden());
  pick->click();  // the kept section still acts
  ASSERT_TRUE(spinUntil([&] { return gateway.count("propose") == 1; }));

  // Whatever the section shows changing builds it again.
  struct Step {
    const char* frame;
    const char* shown;
  };
  const Step steps[] = {
      {R"({"joined":["Ana","bora","Cem","eda"]})", "okeyPairingCard"},
      {R"({"joined":["Ana","bora","Cem","eda"],"chFrom":"Ana","chTo":"CEM"})", "okeyProposalCard"},
      {R"({"joined":["Ana","bora","Cem","eda"],"chFrom":"Cem","chTo":"bora"})", "okeyProposalCard"},
      {R"({"joined":["Ana","bora","Cem","eda"],"teams":[["Ana","Cem"],["bora","eda"]]})", "okeyTeamsCard"},
      {R"({"joined":["Ana","bora","Cem","eda"],"teams":[["Ana","bora"],["Cem","eda"]]})", "okeyTeamsCard"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.frame);
    QPointer<QWidget> before = in(QString::fromLatin1(step.shown));
    push(okeyJson(step.frame));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    QWidget* now = in(QString::fromLatin1(step.shown));
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->isHidden());
  }
  const auto texts = [&] {
    QStringList out;
    for (QLabel* label : in("okeyTeamsCard")->findChildren<QLabel*>()) out << label->text();
    return out;
  };
  EXPECT_TRUE(texts().contains(QStringLiteral("Ana  &  bora"))) << texts().join('|').toStdString();
}

TEST_F(OkeyPageTest, TeamBannerScorePanelAndTheEnd) {
  openPage();
  QJsonObject s = okeyJson(kOkeyFourAtTheTable);
  s.insert("is101", true);
  s.insert("teamMode", true);
  s.insert("teams", okeyJson(R"({"t":[["Ana","Cem"],["bora","deniz"]]})").value("t"));
  s.insert("teamScores", QJsonArray{40, 120});
  push(s);
  EXPECT_EQ(in<QLabel>("gameRoomTitle")->text(), L10n::t("game_okey101"));
  EXPECT_EQ(in<QLabel>("okeyBannerText")->text(), L10n::t("okey_partner") + ": Ana");
  EXPECT_EQ(in<QLabel>("okeyBannerScore")->text(), L10n::t("okey_team_score") + ": 40");
  ASSERT_NE(in("okeyScorePanel"), nullptr);

  struct Case { const char* winner; const char* me; const char* headline; };
  const Case cases[] = {{"ana", "CEM", "okey_you_win"}, {"bora", "CEM", "okey_you_lose"}, {"", "CEM", "okey_draw_hand"}};
  for (const Case& c : cases) {
    QJsonObject end = s;
    end.insert("phase", "end");
    end.insert("winner", c.winner);
    end.insert("racks", okeyJson(R"({"Ana":[1,2,200],"bora":[5]})"));
    push(end);
    EXPECT_EQ(in<QLabel>("okeyResult")->text(), L10n::t(QString::fromLatin1(c.headline))) << c.winner;
  }
  EXPECT_NE(in("okeyRevealed_Ana"), nullptr);
  EXPECT_EQ(page->findChildren<QLabel*>("okeyStanding").size(), 2);
  button("okeyPlayAgain")->click();
  ASSERT_TRUE(spinUntil([&] { return gateway.count("reset") == 1; }));

  delete page;
  openPage(QStringLiteral("mm:okey-1"));
  QJsonObject end = s;
  end.insert("phase", "end");
  end.insert("winner", "bora");
  push(end);
  EXPECT_EQ(button("okeyPlayAgain"), nullptr);
  EXPECT_NE(button("okeyEndClose"), nullptr);
}

TEST_F(OkeyPageTest, TheEntryPanelOpensTheOkeyPageInTheSlot) {
  registerGameEntryPanel("okey", [](VoiceSession& session, const QString& channel, QWidget* parent) -> QWidget* {
    return new OkeyEntryPanel(session, channel, parent);
  });
  std::unique_ptr<QWidget> card(activityCardFor("okey#1780000000000", GameActivitySession{"okey#1780000000000", "ana"},
                                                *voice, kOkeyPageRoom, window()));
  auto* panel = qobject_cast<OkeyEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(qobject_cast<OkeyPage*>(gate->child()), nullptr);
  ASSERT_TRUE(spinUntil([&] { return gateway.count("join") == 1; }));
}

TEST_F(OkeyPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths;
  int sizes = 0;
  const auto shot = [&](const QString& name, const QJsonObject& state, QList<QSize> at, std::function<void()> after = {}) {
    for (const QSize& size : at) {
      ++sizes;
      paths += testing::saveShots({name,
                                   [&](QWidget* host) {
                                     openPage(kOkeyPageRoom, host);
                                     return page.data();
                                   },
                                   {size},
                                   [&] {
                                     push(state);
                                     if (after) after();
                                     settle();
                                     QApplication::processEvents();
                                   }});
      delete page;
    }
  };
  const QList<QSize> both = {QSize(820, 560), QSize(1400, 900)};
  shot("okey_lobby_pairing", okeyJson(R"({"joined":["Ana","bora","Cem","deniz"],"chFrom":"Ana","chTo":"cem"})"), both);
  shot("okey_lobby_pick", okeyJson(R"({"joined":["Ana","bora","Cem","deniz"],"teams":[]})"), {QSize(820, 560)});
  QJsonObject four = okeyJson(kOkeyFourAtTheTable);
  shot("okey_table4", four, both, [&] { tap(slotOf(47)); });
  QJsonObject three = four;
  three.insert("roster", QJsonArray{"Ana", "bora", "Cem"});
  three.insert("drawn", false);
  three.insert("rack", QJsonArray{0, 1, 2, 3, 4, 5, 6, 26, 27, 28, 29, 30, 31, 47});
  shot("okey_table3", three, {QSize(820, 560)});
  QJsonObject two = four;
  two.insert("roster", QJsonArray{"bora", "Cem"});
  two.insert("turn", "bora");
  shot("okey_table2", two, {QSize(820, 560)});
  QJsonObject teams = four;
  teams.insert("is101", true);
  teams.insert("teamMode", true);
  teams.insert("teams", okeyJson(R"({"t":[["Ana","Cem"],["bora","deniz"]]})").value("t"));
  teams.insert("teamScores", QJsonArray{40, 120});
  shot("okey_101_teams", teams, both);
  QJsonObject drag = four;
  shot("okey_drag", drag, {QSize(1400, 900)}, [&] {
    auto* rack = in<OkeyRackView>("okeyRack");
    const OkeyRackGeometry g(760);
    const QPoint from = (QPointF(g.tileAt(2)) + QPointF(g.tileW / 2, g.tileH / 2)).toPoint();
    const QPoint to = g.targetOf(4).center().toPoint();
    QTest::mousePress(rack, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), rack->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(rack, &move);
  });
  QJsonObject end = teams;
  end.insert("phase", "end");
  end.insert("winner", "Ana");
  end.insert("racks", okeyJson(R"({"Ana":[0,1,2,3,4,5,6,26,27,28,29,30,31,32],"bora":[5,18,200,44,9,10,11,12,40,41,42,43,20,21],
      "Cem":[7,8,9,33,34,35,36,48,49,50,51,14,15],"deniz":[16,17,19,22,23,24,37,38,39,45,46,47,13,25]})"));
  shot("okey_end", end, both);
  voice = testing::voiceSessionAs(service, QStringLiteral("zeynep"));
  shot("okey_spectator", four, {QSize(820, 560)});
  testing::expectShots(paths, sizes);
}

}  // namespace
}  // namespace tavrune
