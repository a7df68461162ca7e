// The shedding games' views on snapshots read as the service sends them,
// with the room's actions recorded.
#include "core/game_slot/channel_game_slot.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/son_card_logic.h"
#include "features/games/shedding/presentation/shed_card_face.h"
#include "features/games/shedding/presentation/shed_room.h"
#include "features/games/shedding/presentation/shed_views.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/ink_rows.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {
namespace {

// A room whose snapshot the test sets; actions are written down.
class RecordingShedRoom final : public ShedRoom {
 public:
  RecordingShedRoom(const ShedRules& rules, QString me) : state_(rules), me_(std::move(me)) {}
  void set(const char* json) {
    state_ = ShedNetState::fromJson(QJsonDocument::fromJson(QByteArray(json)).object(), *state_.rules);
  }
  const ShedNetState& shedState() const override { return state_; }
  QString me() const override { return me_; }
  void play(const ShedPlayFlow::Play& play) override {
    QString text = QStringLiteral("play %1").arg(play.card);
    if (play.choice) text += QStringLiteral(" choice %1").arg(*play.choice);
    if (play.call) text += QStringLiteral(" call");
    sent << text;
  }
  void drawCard() override { sent << QStringLiteral("draw"); }
  void callLastCard() override { sent << QStringLiteral("call"); }
  void catchOffender() override { sent << QStringLiteral("catch"); }
  void restart() override { sent << QStringLiteral("reset"); }
  QStringList sent;

 private:
  ShedNetState state_;
  QString me_;
};

class ShedViewsTest : public testing::UiTest {
 protected:
  QWidget* play(RecordingShedRoom& room, const ShedLook& look) {
    delete view;
    view = buildShedPlayBody(room, look, flow, [&] { ++relayouts; }, window());
    view->show();
    return view;
  }
  QWidget* end(RecordingShedRoom& room, const QString& channel = QStringLiteral("vc-1")) {
    delete view;
    view = buildShedEndBody(room, eightsLook(), channel, window());
    view->show();
    return view;
  }
  QList<int> handShown() const {
    QList<int> cards;
    for (ShedCardFace* f : view->findChildren<ShedCardFace*>("shedHandCard")) cards << f->card();
    return cards;
  }
  ShedCardFace* handCard(int card) const {
    for (ShedCardFace* f : view->findChildren<ShedCardFace*>("shedHandCard")) {
      if (f->card() == card) return f;
    }
    return nullptr;
  }
  template <typename T>
  T* named(const char* name) const { return view->findChild<T*>(QString::fromLatin1(name)); }

  ShedPlayFlow flow;
  int relayouts = 0;
  QPointer<QWidget> view;
};

constexpr char kEightsTurn[] = R"({"phase":"play","players":["Ann","bob","cid"],"turn":"ann","top":25,"suit":1,
  "counts":{"BOB":5,"ann":3},"pile":30,"pending":"","hand":[40,3,20,15,12]})";

TEST_F(ShedViewsTest, TheUsersTurnMarksWhatMayBePlayed) {
  RecordingShedRoom room(eightsRules(), QStringLiteral("ANN"));
  room.set(kEightsTurn);
  play(room, eightsLook());
  EXPECT_EQ(handShown(), (QList<int>{3, 12, 15, 20, 40}));
  // Top king of hearts, hearts to follow: 3 of hearts, king of spades and the eight.
  for (int card : {12, 15, 20}) EXPECT_EQ(handCard(card)->borderColor(), QColor(0x37, 0xC8, 0x71)) << card;
  for (int card : {3, 40}) {
    EXPECT_FALSE(handCard(card)->options().playable) << card;
    EXPECT_EQ(handCard(card)->fillColor(), QColor(0xB9, 0xBB, 0xBE)) << card;
  }
  EXPECT_TRUE(named<QPushButton>("shedDraw")->isEnabled());
  EXPECT_NE(named<QLabel>("shedTurnBadge"), nullptr);
  EXPECT_EQ(named<QLabel>("shedPile")->text(), "Deck: 30");
  // Two opponents; the count found whatever the letter case, none gives 0.
  QList<int> counts;
  for (QWidget* chip : view->findChildren<QWidget*>("shedOpponent")) counts << chip->property("count").toInt();
  EXPECT_EQ(counts, (QList<int>{5, 0}));
}

TEST_F(ShedViewsTest, AWildWaitsForItsSuitAndEveryPlayClosesTheChooser) {
  RecordingShedRoom room(eightsRules(), QStringLiteral("ann"));
  room.set(kEightsTurn);
  play(room, eightsLook());
  emit handCard(3)->tapped(3);  // not playable: nothing
  EXPECT_TRUE(room.sent.isEmpty());
  emit handCard(20)->tapped(20);
  EXPECT_TRUE(room.sent.isEmpty());
  play(room, eightsLook());
  ASSERT_NE(named<QWidget>("shedChooser"), nullptr);
  EXPECT_EQ(handCard(20)->borderColor(), QColor(0xF0, 0xB2, 0x32));
  named<QToolButton>("shedChooserCancel")->click();
  play(room, eightsLook());
  EXPECT_EQ(named<QWidget>("shedChooser"), nullptr);
  // The eight again, then a plain card: that play closes the chooser.
  emit handCard(20)->tapped(20);
  play(room, eightsLook());
  QPushButton* square = named<QPushButton>("shedChoice2");
  ASSERT_NE(square, nullptr);
  emit handCard(15)->tapped(15);
  EXPECT_EQ(room.sent, QStringList{"play 15"});
  EXPECT_EQ(flow.pendingWild(), -1);
  square->click();  // the chooser still on screen until the rebuild: nothing more
  EXPECT_EQ(room.sent, QStringList{"play 15"});
}

// The hand with the keyboard alone: Tab stops on each card the user may
// tap, Enter plays it as the tap does; a reader presses it the same way.
TEST_F(ShedViewsTest, TheKeysAndAReaderPlayACardOfTheHand) {
  installAccessibleKit();
  RecordingShedRoom room(eightsRules(), QStringLiteral("ann"));
  room.set(kEightsTurn);
  play(room, eightsLook());
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  ShedCardFace* card = handCard(15);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->focusPolicy() & Qt::TabFocus) << "Tab never stops on a card of the hand";
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Return);
  EXPECT_EQ(room.sent, QStringList{"play 15"});
  flow.stateArrived();
  play(room, eightsLook());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(handCard(12));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Button);
  EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
  ASSERT_NE(face->actionInterface(), nullptr);
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(room.sent, (QStringList{"play 15", "play 12"})) << "the reader's press played nothing";
}

TEST_F(ShedViewsTest, AfterAnActionTheControlsStayOffUntilTheNextState) {
  RecordingShedRoom room(eightsRules(), QStringLiteral("ann"));
  room.set(kEightsTurn);
  play(room, eightsLook());
  QPushButton* draw = named<QPushButton>("shedDraw");
  draw->click();
  draw->click();  // the same body, before any state: nothing
  EXPECT_EQ(room.sent, QStringList{"draw"});
  play(room, eightsLook());
  EXPECT_FALSE(named<QPushButton>("shedDraw")->isEnabled());
  emit handCard(15)->tapped(15);
  EXPECT_EQ(room.sent, QStringList{"draw"});
  flow.stateArrived();
  play(room, eightsLook());
  EXPECT_TRUE(named<QPushButton>("shedDraw")->isEnabled());
}

TEST_F(ShedViewsTest, NotTheUsersTurn) {
  RecordingShedRoom room(eightsRules(), QStringLiteral("bob"));
  room.set(kEightsTurn);
  play(room, eightsLook());
  for (ShedCardFace* f : view->findChildren<ShedCardFace*>("shedHandCard")) {
    EXPECT_FALSE(f->options().playable);
    EXPECT_NE(f->borderColor(), QColor(0x37, 0xC8, 0x71));
  }
  EXPECT_FALSE(named<QPushButton>("shedDraw")->isEnabled());
  EXPECT_EQ(named<QLabel>("shedTurnName")->text(), "ann …");
}

TEST_F(ShedViewsTest, CallCatchAndTheSpectatorsCaption) {
  const char* pending = R"({"phase":"play","players":["ann","bob"],"turn":"bob","pending":"ann","hand":[1]})";
  struct Case {
    const char* me;
    const char* control;
    const char* text;
    const char* sends;
  };
  const Case cases[] = {
      {"ann", "shedCallLastCard", "Last card!", "call"},
      {"bob", "shedCatch", "Catch! (ann +2)", "catch"},
      {"zoe", "shedPendingCaption", "ann — Last card!", nullptr},
  };
  for (const Case& c : cases) {
    RecordingShedRoom room(eightsRules(), QString::fromLatin1(c.me));
    room.set(pending);
    flow = ShedPlayFlow();
    play(room, eightsLook());
    if (c.sends) {
      auto* button = named<QPushButton>(c.control);
      ASSERT_NE(button, nullptr) << c.me;
      EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
      button->click();
      EXPECT_EQ(room.sent, QStringList{QString::fromLatin1(c.sends)}) << c.me;
    } else {
      ASSERT_NE(named<QLabel>(c.control), nullptr);
      EXPECT_EQ(named<QLabel>(c.control)->text(), QString::fromUtf8(c.text));
      EXPECT_NE(named<QLabel>("shedSpectating"), nullptr);
      EXPECT_TRUE(handShown().isEmpty());
    }
  }
}

TEST_F(ShedViewsTest, TheLastCardToggleRidesOnThePlay) {
  RecordingShedRoom room(eightsRules(), QStringLiteral("ann"));
  room.set(R"({"phase":"play","players":["ann","bob"],"turn":"ann","top":25,"suit":1,"hand":[15,40]})");
  play(room, eightsLook());
  auto* toggle = named<QPushButton>("shedLastCardToggle");
  ASSERT_NE(toggle, nullptr);
  toggle->click();
  EXPECT_TRUE(flow.callOnPlay());
  emit handCard(15)->tapped(15);
  EXPECT_EQ(room.sent, QStringList{"play 15 call"});
  EXPECT_FALSE(flow.callOnPlay());
}

TEST_F(ShedViewsTest, LastCardFacesShowTheirColour) {
  RecordingShedRoom room(soncardRules(), QStringLiteral("ann"));
  // A wild on top, green to follow.
  room.set(R"({"phase":"play","players":["ann","bob"],"turn":"ann","top":100,"color":2,"hand":[104,30,2,60]})");
  play(room, soncardLook());
  EXPECT_EQ(handShown(), (QList<int>{2, 30, 60, 104}));
  auto* top = named<ShedCardFace>("shedTopCard");
  EXPECT_EQ(top->borderColor(), QColor(0x43, 0xA0, 0x47));
  EXPECT_EQ(top->fillColor(), QColor(Qt::transparent));
  EXPECT_EQ(named<QLabel>("shedChoiceChip")->property("choice").toInt(), 2);
  EXPECT_TRUE(handCard(60)->options().playable);   // a green card
  EXPECT_FALSE(handCard(2)->options().playable);   // a red 1
  EXPECT_EQ(handCard(2)->fillColor(), QColor(0xE5, 0x39, 0x35));
  emit handCard(104)->tapped(104);
  play(room, soncardLook());
  EXPECT_EQ(handCard(104)->borderColor(), QColor(0xF0, 0xB2, 0x32));
  auto* red = named<QPushButton>("shedChoice0");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->accessibleName(), L10n::t("color"));
  red->click();
  EXPECT_EQ(room.sent, QStringList{"play 104 choice 0"});
}

TEST_F(ShedViewsTest, TheEndViewSaysWhoWon) {
  struct Case {
    const char* me;
    const char* winner;
    const char* title;
    bool trophy;
    bool secondLine;
  };
  const Case cases[] = {
      {"ann", "Ann", "You win! 🎉", true, false},
      {"bob", "ann", "You lose", false, true},
      {"zoe", "ann", "Winner: ann", false, false},
      {"ann", "", "Game over", false, false},
  };
  for (const Case& c : cases) {
    RecordingShedRoom room(eightsRules(), QString::fromLatin1(c.me));
    const QString json = QStringLiteral(R"({"phase":"end","players":["ann","bob"],"winner":"%1"})").arg(QLatin1String(c.winner));
    room.set(json.toUtf8().constData());
    end(room);
    EXPECT_EQ(named<QLabel>("shedEndTitle")->text(), QString::fromUtf8(c.title)) << c.me;
    EXPECT_EQ(named<QLabel>("shedEndTrophy") != nullptr, c.trophy) << c.me;
    EXPECT_EQ(named<QLabel>("shedEndWinner") != nullptr, c.secondLine) << c.me;
    named<QPushButton>("shedPlayAgain")->click();
    EXPECT_EQ(room.sent, QStringList{"reset"});
  }
  RecordingShedRoom room(eightsRules(), QStringLiteral("ann"));
  room.set(R"({"phase":"end","players":["ann","bob"],"winner":"bob"})");
  end(room, QStringLiteral("mm:eights-1"));
  EXPECT_EQ(named<QPushButton>("shedPlayAgain"), nullptr);
  EXPECT_NE(named<QPushButton>("shedEndClose"), nullptr);
}

TEST_F(ShedViewsTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  RecordingShedRoom eights(eightsRules(), QStringLiteral("ann"));
  eights.set(R"({"phase":"end","players":["ann","bob"],"winner":"ann"})");
  RecordingShedRoom soncard(soncardRules(), QStringLiteral("bob"));
  soncard.set(R"({"phase":"end","players":["ann","bob"],"winner":"ann"})");
  // On the pages' felt, which is dark in either theme.
  auto onFelt = [](QWidget* body) {
    auto* felt = new QWidget();
    felt->setObjectName(QStringLiteral("shotFelt"));
    felt->setStyleSheet(QStringLiteral("#shotFelt{background:#0C1F19;}"));
    felt->setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(felt);
    col->addWidget(body);
    return felt;
  };
  QStringList paths;
  paths += testing::saveViewShots(QStringLiteral("eights_end_won"),
                                  [&] { return onFelt(buildShedEndBody(eights, eightsLook(), "vc-1", nullptr)); }, QSize(820, 560));
  paths += testing::saveViewShots(QStringLiteral("soncard_end_lost"),
                                  [&] { return onFelt(buildShedEndBody(soncard, soncardLook(), "vc-1", nullptr)); }, QSize(820, 560));
  testing::expectShots(paths, 2);
}

// Every eights face shows its rank whole, the J's hook included, above its
// suit, at the hand's size and the pile's larger one.
TEST_F(ShedViewsTest, EveryEightsRankIsDrawnWholeAboveItsSuit) {
  for (const QSize size : {QSize(44, 62), QSize(56, 80)}) {
    for (const qreal dpr : {1.0, 2.0}) {
      for (int card = 0; card < kE8Cards; ++card) {
        ShedCardFace face(ShedDeck::Eights, card, {.w = size.width(), .h = size.height()});
        const QString label = e8RankLabel(card);
        SCOPED_TRACE(::testing::Message() << label.toStdString() << e8SuitSymbol(e8Suit(card)).toStdString() << " "
                                        << size.width() << "x" << size.height() << " at " << dpr << "x");
        const QImage image = testing::paintedAt(face, dpr);
        const QColor ink = e8Suit(card) == 1 || e8Suit(card) == 2 ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x1B, 0x1B, 0x1F);
        const QRect inside(int(4 * dpr), int(2 * dpr), int((size.width() - 8) * dpr), int((size.height() - 4) * dpr));
        const testing::InkRun rank = testing::firstInkRun(image, inside, ink);
        const int whole = testing::wholeInkHeight(label, face.rankFont(), dpr, ink);
        EXPECT_NEAR(rank.height(), whole, 1) << "rows " << rank.top << ".." << rank.bottom;
      }
    }
  }
}

}  // namespace
}  // namespace tavrune
