// The eights and last-card pages against the stand-in's rooms over loopback:
// Alice on the page (the session token), Bob on a controller of his own.
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/son_card_logic.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/shedding/presentation/controllers/shed_controller.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/shedding/presentation/shed_card_face.h"
#include "features/games/eights/presentation/eights_entry.h"
#include "features/games/eights/presentation/eights_page.h"
#include "features/games/soncard/presentation/soncard_entry.h"
#include "features/games/soncard/presentation/soncard_page.h"
#include "shared/game_ui/game_activity_gate.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/shed_room_rules.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QPushButton>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kShedPageRoom = QStringLiteral("vc-cards");

template <typename Page, typename Controller>
class ShedPageTest : public testing::GamePageTest<Page> {
 protected:
  ShedPageTest(const char* key, const ShedRules& rules) : key_(QString::fromLatin1(key)), rules_(rules) {}
  void SetUp() override {
    testing::GamePageTest<Page>::SetUp();
    server = std::make_unique<testing::GameServer>(this->service, key_, [this](const testing::GameRoomEnv& env) {
      return std::make_unique<testing::ShedRoomRules>(rules_, env);
    });
    server->addUser(QStringLiteral("tok-a"), QStringLiteral("alice"));
    server->addUser(QStringLiteral("tok-b"), QStringLiteral("bob"));
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(this->service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(this->service, QStringLiteral("bob"));
  }
  void dropPlayers() override {
    bob.reset();
    server.reset();
  }
  Page* openPage(QWidget* host = nullptr) {
    this->page = new Page(*aliceVoice, kShedPageRoom, host ? host : this->window());
    if (!host) {
      this->page->resize(this->window()->size());
      this->page->show();
    }
    return this->page;
  }
  // Alice and Bob playing a stacked deal; Alice moves first.
  void seat(const QList<int>& alice, const QList<int>& bobs, int top) {
    openPage();
    bob = std::make_unique<Controller>(*bobVoice, kShedPageRoom, []() -> std::optional<QString> { return QStringLiteral("tok-b"); });
    bob->start();
    ASSERT_TRUE(spinUntil([&] { return this->page->controller().state().joined.size() == 2; }));
    QList<int> deck;
    for (int i = 0; i < 7; ++i) deck << alice.at(i) << bobs.at(i);
    deck << top;
    static_cast<testing::ShedRoomRules*>(server->rules(kShedPageRoom))->stackDeck(deck);
    this->page->controller().requestStart();
    ASSERT_TRUE(spinUntil([&] { return this->page->controller().isMyTurn(); }));
    QApplication::processEvents();
  }
  // Shown now (an old body waits hidden for its deletion).
  template <typename T>
  QList<T*> shown(const char* name) const {
    QList<T*> out;
    for (T* w : this->page->template findChildren<T*>(QString::fromLatin1(name))) {
      if (w->isVisibleTo(this->page)) out << w;
    }
    return out;
  }
  ShedCardFace* handCard(int card) const {
    for (ShedCardFace* f : shown<ShedCardFace>("shedHandCard")) {
      if (f->card() == card) return f;
    }
    return nullptr;
  }
  QStringList sentByAlice() const {
    QStringList out;
    for (const auto& f : server->framesOf(1)) {
      if (f.op() != QLatin1String("identify") && f.op() != QLatin1String("join") && f.op() != QLatin1String("start")) {
        out << f.text;
      }
    }
    return out;
  }

  virtual void deal() = 0;
  // The user's turn, at the narrow and the wide size.
  void shots(const char* name) {
    deal();
    delete this->page;
    QStringList paths;
    for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
      paths += testing::saveShots({QString::fromLatin1(name) + "_turn",
                                   [&](QWidget* host) { return openPage(host); },
                                   {size},
                                   [&] { spinUntil([&] { return this->page->controller().isMyTurn(); }); }});
    }
    testing::expectShots(paths, 2);
  }

  QString key_;
  const ShedRules& rules_;
  std::unique_ptr<testing::GameServer> server;
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<Controller> bob;
};

class EightsPageTest : public ShedPageTest<EightsPage, EightsController> {
 protected:
  EightsPageTest() : ShedPageTest("eights", eightsRules()) {}
  // Top three of hearts; Alice holds the eight of hearts and the four of hearts.
  void deal() override { seat({20, 3, 16, 30, 40, 45, 50}, {1, 2, 4, 5, 6, 8, 9}, 15); }
};

class SoncardPageTest : public ShedPageTest<SoncardPage, SoncardController> {
 protected:
  SoncardPageTest() : ShedPageTest("soncard", soncardRules()) {}
  // Top a red 5; Alice holds a wild.
  void deal() override { seat({101, 30, 49, 60, 70, 80, 90}, {1, 2, 3, 4, 5, 6, 7}, 10); }
};

TEST_F(EightsPageTest, AnEightWaitsForItsSuitAndGoesOutWithIt) {
  deal();
  ASSERT_NE(handCard(20), nullptr);
  EXPECT_TRUE(handCard(16)->options().playable);
  EXPECT_FALSE(handCard(3)->options().playable);
  emit handCard(20)->tapped(20);
  QApplication::processEvents();
  ASSERT_EQ(shown<QWidget>("shedChooser").size(), 1);
  EXPECT_TRUE(sentByAlice().isEmpty());
  shown<QPushButton>("shedChoice2").first()->click();
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(sentByAlice(), QStringList{R"({"op":"play","card":20,"suit":2})"});
  QApplication::processEvents();
  EXPECT_TRUE(shown<QWidget>("shedChooser").isEmpty());
  EXPECT_EQ(page->controller().state().suit(), 2);
}

// A second tap before the next state frame sends nothing more.
TEST_F(EightsPageTest, TheDrawButtonTakesOneTapUntilTheNextState) {
  deal();
  QPushButton* draw = shown<QPushButton>("shedDraw").first();
  draw->click();
  draw->click();
  QApplication::processEvents();
  for (QPushButton* b : shown<QPushButton>("shedDraw")) EXPECT_FALSE(b->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(sentByAlice(), QStringList{R"({"op":"draw"})"});
  EXPECT_TRUE(server->refusals().isEmpty());
  EXPECT_EQ(page->controller().state().hand.size(), 8);
}

TEST_F(EightsPageTest, TheEntryPanelOpensThePageOnceInTheSlot) {
  registerEightsEntryPanel();
  std::unique_ptr<QWidget> card(
      activityCardFor(QStringLiteral("eights#17"), GameActivitySession{"eights#17", "bob"}, *aliceVoice, kShedPageRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
  ASSERT_NE(gate, nullptr);
  QPointer<QWidget> first = gate->child();
  ASSERT_NE(qobject_cast<EightsPage*>(first.data()), nullptr);
  ASSERT_TRUE(spinUntil([&] { return server->count("join") == 1; }));
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(server->connectionCount(), 1);
}

TEST_F(SoncardPageTest, AWildWaitsForItsColourAndTheTopCardShowsIt) {
  deal();
  emit handCard(101)->tapped(101);
  QApplication::processEvents();
  ASSERT_EQ(shown<QWidget>("shedChooser").size(), 1);
  EXPECT_EQ(handCard(101)->borderColor(), QColor(0xF0, 0xB2, 0x32));
  shown<QPushButton>("shedChoice2").first()->click();
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(sentByAlice(), QStringList{R"({"op":"play","card":101,"color":2})"});
  QApplication::processEvents();
  ShedCardFace* top = shown<ShedCardFace>("shedTopCard").first();
  EXPECT_EQ(top->card(), 101);
  EXPECT_EQ(top->borderColor(), QColor(0x43, 0xA0, 0x47));
}

TEST_F(SoncardPageTest, TheEntryPanelOpensTheLastCardPage) {
  registerSoncardEntryPanel();
  std::unique_ptr<QWidget> card(
      activityCardFor(QStringLiteral("soncard"), GameActivitySession{"soncard", "bob"}, *aliceVoice, kShedPageRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  auto* gate = qobject_cast<GameActivityGate*>(channelGame().value()->view.data());
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(qobject_cast<SoncardPage*>(gate->child()), nullptr);
}

TEST_F(EightsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  shots("eights");
}

TEST_F(SoncardPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  shots("soncard");
}

}  // namespace
}  // namespace tavrune
