// The answer duel's page in the shared frame against the stand-in's room over
// loopback: Alice on the page, Bob, Cid and Dan on controllers of their own,
// all on the fixture's virtual clock.
#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/json/json_read.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/quiplash/domain/ql_prompts.h"
#include "features/games/quiplash/presentation/controllers/quiplash_controller.h"
#include "features/games/quiplash/presentation/quiplash_page.h"
#include "shared/a11y/live_line.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/game_server.h"
#include "support/quiplash_room.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

namespace tavrune {
namespace {

using testing::QuiplashRoomRules;
using testing::spinUntil;

// Plays the duel over real sockets and checks both what the page shows and which frames reach the
// server. seat() brings up alice's page and three controllers in a known order, and a test then
// moves the game on with answers, votes or jumps of the virtual clock. waitPhase() holds it until
// the page and the three controllers agree on where the game is, since frames reach each of them
// in their own time. Two tests bypass the room's flow and push hand-made state frames to the page.
// The last one renders pictures instead of checking texts.
const QString kQuiplashRoom = QStringLiteral("vc-quiplash");

class QuiplashPageTest : public testing::GamePageTest<QuiplashPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    // Several checks compare literal English such as "Duel 1/4" and "Voted: 0/2", so the language
    // is fixed before a page is built.
    L10n::setLang(QStringLiteral("en"));
    registerQuiplashGame();
    // The token is shared by the whole process, so alice is the current user until a test sets
    // another one. The controllers get theirs passed in through player().
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = signUp(server, QStringLiteral("tok-a"), QStringLiteral("alice"));
    bobVoice = signUp(server, QStringLiteral("tok-b"), QStringLiteral("Bob"), QStringLiteral("bob"));
    cidVoice = signUp(server, QStringLiteral("tok-c"), QStringLiteral("cid"));
    danVoice = signUp(server, QStringLiteral("tok-d"), QStringLiteral("dan"));
    eveVoice = signUp(server, QStringLiteral("tok-e"), QStringLiteral("eve"));
  }
  // The controllers were built on references to the voice sessions, so they have to go while those
  // sessions still exist.
  void dropPlayers() override {
    bob.reset();
    cid.reset();
    dan.reset();
    eve.reset();
  }
  std::unique_ptr<QuiplashController> player(VoiceSession& voice, const char* token) {
    return startedPlayer<QuiplashController>(voice, kQuiplashRoom, QString::fromLatin1(token));
  }
  // Seats alice, Bob, cid and dan in that order: duel i is players i and i+1.
  void seat() {
    // Each join is awaited before the next player connects. Without that the seating order, and
    // with it who meets whom in a duel, would depend on which socket won. The order wraps round:
    // duel 0 is alice and Bob, duel 3 is dan and alice.
    page = new QuiplashPage(*aliceVoice, kQuiplashRoom, window());
    page->resize(window()->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().joined.size() == 1; }));
    bob = player(*bobVoice, "tok-b");
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().joined.size() == 2; }));
    cid = player(*cidVoice, "tok-c");
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().joined.size() == 3; }));
    dan = player(*danVoice, "tok-d");
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().joined.size() == 4; }));
    bob->requestStart();
    ASSERT_TRUE(waitPhase("answer"));
  }
  QList<QuiplashController*> others() const { return {bob.get(), cid.get(), dan.get()}; }
  // Needs seat() to have run, because it reads the page and dereferences all three controllers. A
  // negative duel accepts any duel. It settles even after a timeout and leaves the verdict to the
  // caller, so the result belongs in an ASSERT_TRUE.
  bool waitPhase(const char* phase, int duel = -1) {
    const auto at = [&](const QuiplashController& c) {
      return c.state().phase == QLatin1String(phase) && (duel < 0 || c.state().duel == duel);
    };
    const bool ok = spinUntil([&] {
      if (!at(page->quiplash())) return false;
      for (QuiplashController* c : others()) {
        if (!at(*c)) return false;
      }
      return true;
    });
    settle();
    return ok;
  }
  // Sorted by the side property, so that index 0 is side 0, the same number that vote() and
  // sideOf() use. The order of findChildren follows the widget tree and promises nothing about
  // sides. Call it again after a frame rather than keeping the pointers, as the page may build its
  // views anew.
  QList<QPushButton*> cards() const {
    QList<QPushButton*> out = page->findChildren<QPushButton*>("qlAnswerCard");
    std::sort(out.begin(), out.end(), [](QPushButton* a, QPushButton* b) {
      return a->property("side").toInt() < b->property("side").toInt();
    });
    return out;
  }
  // Types at the caret and adds to what the field holds; nothing is cleared first. A failed ASSERT
  // in here leaves only this helper, and the calling test runs on.
  void type(const QString& text) {
    QLineEdit* field = in<QLineEdit>("qlAnswerField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, text);
  }
  // Counts frames as the server recorded them, from the start of the test and not per duel. A
  // later duel therefore compares with a running total: alice's second answer of the game makes 2.
  int sentBy(const QString& user, const char* op) const {
    int n = 0;
    for (const auto& f : server.frames()) n += f.user == user && f.op() == QLatin1String(op) ? 1 : 0;
    return n;
  }
  int answersFrom(const QString& user) const { return sentBy(user, "answer"); }
  // The side of `author`'s answer in the current duel.
  int sideOf(const char* author) {
    // The cast is unchecked and holds because the factory given to `server` below makes
    // QuiplashRoomRules. The result is 0 or 1 for a duelist and -1 for anybody else, so ask only
    // while the author is in the current duel.
    auto* rules = static_cast<QuiplashRoomRules*>(server.rules(kQuiplashRoom));
    return rules->sides().indexOf(QString::fromLatin1(author));
  }

  // Members are destroyed in reverse order of declaration, so the server stands first to outlive
  // the sessions and controllers that talk to it.
  testing::GameServer server{service, QString::fromLatin1(testing::kQuiplashGameKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<QuiplashRoomRules>(env); }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> cidVoice;
  std::unique_ptr<VoiceSession> danVoice;
  std::unique_ptr<VoiceSession> eveVoice;
  // Declared after the sessions, so that each controller is destroyed before the session it refers
  // to, even if dropPlayers() has not been called.
  std::unique_ptr<QuiplashController> bob;
  std::unique_ptr<QuiplashController> cid;
  std::unique_ptr<QuiplashController> dan;
  std::unique_ptr<QuiplashController> eve;
};

// The players' answers and names start at the card's reading side on an
// Arabic page, whatever script they are written in.
TEST_F(QuiplashPageTest, AnswersStartAtTheReadingSideOfAnArabicPage) {
  // As the Arabic language sets it, for the whole application.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  seat();
  type(QStringLiteral("A polite llama"));
  QTest::keyClick(in<QLineEdit>("qlAnswerField"), Qt::Key_Return);
  bob->answer(QStringLiteral("Socks with sandals"));
  ASSERT_TRUE(waitPhase("vote", 0));
  cid->vote(0);
  dan->vote(0);
  ASSERT_TRUE(waitPhase("reveal", 0));
  const QList<QLabel*> texts = page->findChildren<QLabel*>("qlAnswerText");
  const QList<QLabel*> authors = page->findChildren<QLabel*>("qlAnswerAuthor");
  ASSERT_EQ(texts.size(), 2);
  ASSERT_EQ(authors.size(), 2);
  // Under a right-to-left layout Qt mirrors a plain AlignRight to the left edge. Only together
  // with AlignAbsolute does it mean the physical right, so the flag is part of what is compared.
  for (QLabel* label : texts + authors) {
    EXPECT_EQ(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute)
        << label->objectName().toStdString() << " " << label->text().toStdString();
  }
  // The direction belongs to the application and not to the page, so it would carry over into the
  // tests that run after this one.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Four duels to the end: a unanimous sweep, a tie, a duel nobody answered or
// voted in, and one sent by itself in the last two seconds; the end ranks
// everyone and play again goes back to the lobby.
TEST_F(QuiplashPageTest, FourPlayersPlayAGameToItsEnd) {
  seat();
  const QuiplashNetState& s = page->quiplash().state();
  EXPECT_EQ(in<QLabel>("qlDuelHeader")->text(), QStringLiteral("Duel 1/4"));
  EXPECT_EQ(in<QLabel>("qlPrompt")->text(), QStringLiteral("“") + qlPrompts().at(s.prompt) + QStringLiteral("”"));
  EXPECT_EQ(in<QLabel>("gameRoomPill")->text(), QStringLiteral("⏱ 60s"));
  // The answers stay with the service until the vote.
  EXPECT_EQ(cid->state().duelists.size(), 2);
  // The count is out of the two duelists, not the four players. The vote's count further down is
  // out of two as well, there the two who are not in the duel.
  EXPECT_EQ(in<QLabel>("qlSubmitted")->text(), QStringLiteral("Submitted: 0/2"));
  // Blanks alone are no answer: the field has to stay, and the count of alice's answers below is
  // 1, so this click sent nothing. The vote's texts later expect her answer without leading
  // blanks.
  type(QStringLiteral("   "));
  in<QPushButton>("qlSend")->click();
  EXPECT_NE(in("qlAnswerField"), nullptr);
  type(QStringLiteral("A polite llama"));
  QTest::keyClick(in<QLineEdit>("qlAnswerField"), Qt::Key_Return);
  settle();
  EXPECT_NE(in<QLabel>("qlWaiting"), nullptr);
  EXPECT_EQ(in("qlAnswerField"), nullptr);
  // Bob's state changes only once the service has passed the answer on, so by then the frame is in
  // the server's record and can be counted.
  ASSERT_TRUE(spinUntil([&] { return bob->state().answered.size() == 1; }));
  EXPECT_EQ(answersFrom(QStringLiteral("alice")), 1);
  EXPECT_TRUE(cid->state().leftText.isEmpty() && cid->state().rightText.isEmpty());
  // Only a duelist answers.
  cid->answer(QStringLiteral("me too"));
  // Controllers, unlike the page, send what they are told to, and the room is what refuses.
  // Refusals add up through the test: this is the first, Bob's vote on his own duel the second.
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 1; }));
  bob->answer(QStringLiteral("Socks with sandals"));
  ASSERT_TRUE(waitPhase("vote", 0));

  // A duelist waits; the answers show without their authors.
  EXPECT_EQ(in<QLabel>("qlVotePill")->text(), L10n::t(QStringLiteral("ql_vote_wait")));
  EXPECT_EQ(liveLineSaid(in<QLabel>("qlVotePill")), L10n::t(QStringLiteral("ql_vote_wait"))) << "the round's ask is not heard";
  EXPECT_EQ(cid->state().leftAuthor, QString());
  QStringList texts{cid->state().leftText, cid->state().rightText};
  // Which answer stands on which side is not assumed, so the texts are sorted here and sides are
  // looked up with sideOf() further down.
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"A polite llama", "Socks with sandals"}));
  // Alice is a duelist here, so her click must stay on the page. Bob's vote does go out and is
  // refused, but it is still counted; the single vote frame below is therefore his.
  cards().at(0)->click();
  bob->vote(0);
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 2; }));
  EXPECT_EQ(server.count(QStringLiteral("vote")), 1);  // the page sent nothing
  EXPECT_EQ(in<QLabel>("qlVotedCount")->text(), QStringLiteral("Voted: 0/2"));
  // Looked up during the vote, as the sides belong to the current duel. Both voters pick this
  // side, which makes the sweep: 2 to 0, worth 300 points to alice.
  const int alicesSide = sideOf("alice");
  cid->vote(alicesSide);
  dan->vote(alicesSide);
  ASSERT_TRUE(waitPhase("reveal", 0));
  EXPECT_EQ(in<QLabel>("qlResult")->text(),
            QStringLiteral("⚡ ") + L10n::t(QStringLiteral("ql_unanimous")) + QStringLiteral(" — alice"));
  EXPECT_TRUE(cards().at(alicesSide)->property("won").toBool());
  EXPECT_FALSE(cards().at(1 - alicesSide)->property("won").toBool());
  EXPECT_EQ(page->findChildren<QLabel*>("qlAnswerAuthor").size(), 2);
  EXPECT_EQ(page->quiplash().state().scoreOf(QStringLiteral("alice")), 300);
  // The three reveals before the last duel end in different ways: by the page's button here, by
  // the clock running out after duel 2, and by another player's next() after duel 3.
  in<QPushButton>("qlNext")->click();

  // Duel 2, Bob and cid: alice votes; the mark shows at once and a second
  // tap sends nothing.
  ASSERT_TRUE(waitPhase("answer", 1));
  EXPECT_EQ(in<QLabel>("qlDuelistsWriting")->text(),
            page->quiplash().state().duelists.join(QStringLiteral("  ⚔  ")) + QStringLiteral(" — ") +
                L10n::t(QStringLiteral("ql_duelists_writing")));
  bob->answer(QStringLiteral("Unlimited homework"));
  cid->answer(QStringLiteral("Pineapple"));
  ASSERT_TRUE(waitPhase("vote", 1));
  EXPECT_EQ(in<QLabel>("qlVotePill")->text(), L10n::t(QStringLiteral("ql_vote_prompt")));
  cards().at(1)->click();
  settle();
  EXPECT_TRUE(cards().at(1)->property("chosen").toBool());
  cards().at(0)->click();
  // Waits for the vote to be in the state before counting, so the first tap's frame has arrived
  // and a second one would show up in the total. Side 1 must stand although side 0 was tapped
  // afterwards.
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().myVote == 1; }));
  EXPECT_EQ(sentBy(QStringLiteral("alice"), "vote"), 1);
  // One vote each, 1 to 1, so neither card may be marked as won.
  dan->vote(0);
  ASSERT_TRUE(waitPhase("reveal", 1));
  EXPECT_EQ(in<QLabel>("qlResult")->text(), L10n::t(QStringLiteral("ql_tie")));
  EXPECT_EQ(liveLineSaid(in<QLabel>("qlResult")), L10n::t(QStringLiteral("ql_tie"))) << "the duel's result is not heard";
  EXPECT_FALSE(cards().at(0)->property("won").toBool() || cards().at(1)->property("won").toBool());
  advance(QuiplashRoomRules::kRevealMs);

  // Duel 3, cid and dan, runs out twice: blank answers, no votes.
  ASSERT_TRUE(waitPhase("answer", 2));
  advance(QuiplashRoomRules::kAnswerMs);
  ASSERT_TRUE(waitPhase("vote", 2));
  advance(QuiplashRoomRules::kVoteMs);
  ASSERT_TRUE(waitPhase("reveal", 2));
  EXPECT_EQ(in<QLabel>("qlResult")->text(), L10n::t(QStringLiteral("kam_no_votes")));
  // The state has no text for an answer that never came, so the card shows the translated word for
  // a blank.
  EXPECT_EQ(page->findChildren<QLabel*>("qlAnswerText").at(0)->text(), L10n::t(QStringLiteral("bt_blank")));
  dan->next();

  // Duel 4, dan and alice: the typed answer leaves by itself, once, with two
  // seconds to go.
  ASSERT_TRUE(waitPhase("answer", 3));
  type(QStringLiteral("Just one more minute"));
  // Stops with three seconds left, before the page sends by itself. The count is still 1, and that
  // one is alice's answer from the first duel.
  advance(QuiplashRoomRules::kAnswerMs - 3'000);
  settle();
  EXPECT_EQ(answersFrom(QStringLiteral("alice")), 1);
  // Two steps of 600 ms take the clock from 3.0 s to 1.8 s before the end, just past the
  // two-second mark. One jump over the deadline would close the answer phase instead.
  advance(600);
  advance(600);
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().answered.size() == 1; }));
  // Another second passes, leaving 0.8 s, so that a second automatic send would have its chance.
  // The total must stay at 2. Dan then answers within the time that remains.
  advance(500);
  advance(500);
  settle();
  EXPECT_EQ(answersFrom(QStringLiteral("alice")), 2);
  dan->answer(QStringLiteral("Soup"));
  ASSERT_TRUE(waitPhase("vote", 3));
  // One vote for each side again. Alice gets 100 for hers, and with the 300 from the first duel
  // that makes the 400 shown at the end.
  bob->vote(sideOf("alice"));
  cid->vote(1 - sideOf("alice"));
  ASSERT_TRUE(waitPhase("reveal", 3));
  in<QPushButton>("qlNext")->click();

  ASSERT_TRUE(waitPhase("end"));
  EXPECT_EQ(page->quiplash().state().winners(), (QStringList{"alice"}));
  EXPECT_EQ(in<QLabel>("gameEndHeadline")->text(), QStringLiteral("🏆 alice"));
  const QList<QLabel*> names = page->findChildren<QLabel*>("gameEndName");
  ASSERT_EQ(names.size(), 4);
  EXPECT_EQ(names.at(0)->text(), QStringLiteral("alice"));
  EXPECT_TRUE(names.at(0)->font().bold());
  EXPECT_FALSE(names.at(1)->font().bold());
  EXPECT_EQ(page->findChildren<QLabel*>("gameEndScore").at(0)->text(), QStringLiteral("400"));
  in<QPushButton>("gameEndPlayAgain")->click();
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().phase == QLatin1String("lobby"); }));
}

// Someone who came after the start watches: no field, no vote, no next.
TEST_F(QuiplashPageTest, ASpectatorOnlyWatches) {
  seat();
  // Eve joins only once seat() has the game running; joining earlier would make her a player. Her
  // controller tries to answer first, to see the room refuse it, and then the page is opened as
  // her.
  eve = player(*eveVoice, "tok-e");
  ASSERT_TRUE(spinUntil([&] { return eve->state().phase == QLatin1String("answer"); }));
  EXPECT_FALSE(eve->canAnswer());
  eve->answer(QStringLiteral("me"));
  ASSERT_TRUE(spinUntil([&] { return server.refusals().size() == 1; }));
  delete page;
  // Set before the page is built, so that the page signs in as eve and not as alice, whose page
  // was just deleted.
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-e"));
  page = new QuiplashPage(*eveVoice, kQuiplashRoom, window());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().phase == QLatin1String("answer"); }));
  settle();
  EXPECT_EQ(in<QLabel>("qlWatching")->text(), L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") +
                                                  L10n::t(QStringLiteral("bt_join_next")));
  EXPECT_EQ(in("qlAnswerField"), nullptr);
  advance(QuiplashRoomRules::kAnswerMs);
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().phase == QLatin1String("vote"); }));
  settle();
  cards().at(0)->click();
  EXPECT_FALSE(cards().at(0)->property("chosen").toBool());
  // Counted over the whole server: nobody has voted in this test, so a single frame from the click
  // would show.
  EXPECT_EQ(server.count(QStringLiteral("vote")), 0);
  advance(QuiplashRoomRules::kVoteMs);
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().phase == QLatin1String("reveal"); }));
  settle();
  EXPECT_EQ(in("qlNext"), nullptr);
  // Nobody answers or votes to the end: no winner, and every player listed.
  for (int duel = 0; duel < 4; ++duel) {
    if (duel > 0) advance(QuiplashRoomRules::kAnswerMs + QuiplashRoomRules::kVoteMs);
    advance(QuiplashRoomRules::kRevealMs);
  }
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().phase == QLatin1String("end"); }));
  settle();
  EXPECT_EQ(in<QLabel>("gameEndHeadline")->text(), L10n::t(QStringLiteral("trivia_no_scores")));
  const QList<QLabel*> scores = page->findChildren<QLabel*>("gameEndScore");
  // Four rows and not five: eve is connected but has no place in the ranking.
  ASSERT_EQ(scores.size(), 4);
  for (QLabel* score : scores) EXPECT_EQ(score->text(), QStringLiteral("0"));
}

// An answer sent while the link was going down is lost; over the new
// connection the field comes back with what was typed, and the answer goes
// out again (the page used to wait for the rest of the duel).
TEST_F(QuiplashPageTest, ALostAnswerCanBeSentAgainAfterAReopen) {
  seat();
  type(QStringLiteral("A polite llama"));
  // The 1 picks the page's link, the first that seat() opened. The wait on the page's own socket
  // makes sure the click below falls into the gap between two connections.
  ASSERT_TRUE(server.dropLink(1));
  ASSERT_TRUE(spinUntil([&] { return !page->quiplash().socket().hasSocket(); }));
  in<QPushButton>("qlSend")->click();
  settle();
  // The page goes over to waiting at once, without a word from the service. That is the state it
  // has to find its way out of after the reopen.
  EXPECT_NE(in("qlWaiting"), nullptr);
  const int opens = page->quiplash().socket().opens();
  // The reconnect waits on the virtual clock, so without this step no new connection would be
  // opened.
  advance(400);
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().socket().opens() > opens; }));
  // A new connection alone does not bring the field back; that takes a state frame in which alice
  // has not answered. Hence the wait for the next revision before looking.
  const int revision = page->quiplash().stateRevision();
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().stateRevision() > revision; }));
  settle();
  ASSERT_NE(in<QLineEdit>("qlAnswerField"), nullptr);
  EXPECT_EQ(in<QLineEdit>("qlAnswerField")->text(), QStringLiteral("A polite llama"));
  in<QPushButton>("qlSend")->click();
  // Compared as a whole list: alice has to be in it exactly once, and Bob has not answered yet.
  ASSERT_TRUE(spinUntil([&] { return bob->state().answered == QStringList{"alice"}; }));
}

// A frame that builds the answer view again (here the duelists come in the
// other order) gives back the field as the user left it: text, caret and
// selection, whichever way the selection was made.
TEST_F(QuiplashPageTest, AFrameThatRebuildsTheAnswerFieldKeepsCaretAndSelection) {
  seat();
  type(QStringLiteral("A polite llama"));
  struct Case {
    const char* what;
    QList<int> keys;  // pressed from the start of the text
    int cursor;
    int selectionStart;
    int selectionLength;
  };
  // Key and modifier are packed into one int so that a case can list its presses plainly. The loop
  // takes them apart again with KeyboardModifierMask.
  const int shiftRight = int(Qt::ShiftModifier) | Qt::Key_Right;
  const int shiftLeft = int(Qt::ShiftModifier) | Qt::Key_Left;
  // The cursor tells the direction of a selection. Rightwards from 2 by three characters it ends
  // at 5 with the selection starting at 2; leftwards from 4 by two it ends at 2, which is also
  // where the selection starts. With nothing selected QLineEdit gives -1 as the start.
  const QList<Case> cases = {
      {"caret inside", {Qt::Key_Right, Qt::Key_Right}, 2, -1, 0},
      {"selected rightwards", {Qt::Key_Right, Qt::Key_Right, shiftRight, shiftRight, shiftRight}, 5, 2, 3},
      {"selected leftwards", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, shiftLeft, shiftLeft}, 2, 2, 2},
  };
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases.at(i);
    QLineEdit* field = in<QLineEdit>("qlAnswerField");
    ASSERT_NE(field, nullptr) << c.what;
    // The field still has the caret and selection of the case before. Home drops the selection and
    // goes to 0, from where the positions in the table are counted.
    QTest::keyClick(field, Qt::Key_Home);
    for (int key : c.keys) {
      QTest::keyClick(field, Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                      Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    }
    ASSERT_EQ(field->cursorPosition(), c.cursor) << c.what;
    // Starts from the room's real view for alice and changes only the order of the duelists, so
    // nothing else gives the page a reason to build anew. The room itself knows nothing of the
    // change.
    QJsonObject frame = server.rules(kQuiplashRoom)->view(QStringLiteral("alice"));
    frame.insert(QStringLiteral("t"), QStringLiteral("state"));
    // Every other frame turns the duelists round, so each differs from the one before.
    QStringList duelists = json::texts(frame.value(QStringLiteral("duelists")));
    if (i % 2 == 0) std::reverse(duelists.begin(), duelists.end());
    frame.insert(QStringLiteral("duelists"), QJsonArray::fromStringList(duelists));
    // Read before sending, so that only a frame arriving after this point can end the wait.
    const int revision = page->quiplash().stateRevision();
    ASSERT_TRUE(server.sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)), 1));
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().stateRevision() > revision; })) << c.what;
    settle();
    QLineEdit* rebuilt = in<QLineEdit>("qlAnswerField");
    ASSERT_NE(rebuilt, nullptr) << c.what;
    // A field that survived the frame would keep its caret anyway, and the checks below would
    // prove nothing.
    ASSERT_NE(rebuilt, field) << c.what << ": the frame was meant to build the field again";
    EXPECT_EQ(rebuilt->text(), QStringLiteral("A polite llama")) << c.what;
    EXPECT_EQ(rebuilt->cursorPosition(), c.cursor) << c.what;
    EXPECT_EQ(rebuilt->selectionStart(), c.selectionStart) << c.what;
    EXPECT_EQ(rebuilt->selectionLength(), c.selectionLength) << c.what;
  }
}

// Later end frames (a player leaves, a score is put right) change the end
// shown in place: the same view, ranked as the frame ranks its players.
TEST_F(QuiplashPageTest, TheEndFollowsLaterFramesInPlace) {
  page = new QuiplashPage(*aliceVoice, kQuiplashRoom, window());
  page->resize(window()->size());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->quiplash().state().joined.size() == 1; }));
  struct Step {
    const char* what;
    QJsonObject scores;
    QStringList players;
    QStringList ranked;
    QStringList shownScores;
    const char* headline;
  };
  const QStringList four{"alice", "Bob", "cid", "dan"};
  // In the last step alice and Bob tie at 300 and are expected in the order of `players`. The
  // scores alone would not give that order: QJsonObject keeps its keys sorted, and a capital B
  // comes before a small a. Dan is missing from both lists, so his row has to go.
  const Step steps[] = {
      {"the first end", {{"alice", 100}, {"Bob", 300}, {"cid", 200}, {"dan", 0}}, four,
       {"Bob", "cid", "alice", "dan"}, {"300", "200", "100", "0"}, "🏆 Bob"},
      {"a score put right", {{"alice", 500}, {"Bob", 300}, {"cid", 200}, {"dan", 0}}, four,
       {"alice", "Bob", "cid", "dan"}, {"500", "300", "200", "0"}, "🏆 alice"},
      {"a player gone and a tie", {{"alice", 300}, {"Bob", 300}, {"cid", 200}}, {"alice", "Bob", "cid"},
       {"alice", "Bob", "cid"}, {"300", "300", "200"}, "🏆 alice, Bob"},
  };
  // A QPointer turns null when its widget is destroyed. An end view built anew is thus noticed
  // even if it happens to get the old one's address.
  QPointer<QWidget> view;
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const QJsonObject frame{{"t", "state"},
                            {"phase", "end"},
                            {"joined", QJsonArray::fromStringList(step.players)},
                            {"players", QJsonArray::fromStringList(step.players)},
                            {"scores", step.scores}};
    const int revision = page->quiplash().stateRevision();
    // No link is named, as the page is the only connection this test opens. The room is still in
    // its lobby; the end exists only in the frames pushed here.
    ASSERT_TRUE(server.sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact))));
    ASSERT_TRUE(spinUntil([&] { return page->quiplash().stateRevision() > revision; }));
    settle();
    QWidget* shown = in("gameEnd");
    ASSERT_NE(shown, nullptr);
    if (!first) {
      EXPECT_TRUE(view) << "the end was built again";
      EXPECT_EQ(shown, view.data());
    }
    first = false;
    view = shown;
    EXPECT_EQ(in<QLabel>("gameEndHeadline")->text(), QString::fromUtf8(step.headline));
    QStringList names;
    // Names and scores are read in the order of the widget tree, so a changed ranking has to show
    // in that order too, not only in the set of rows.
    for (QLabel* name : page->findChildren<QLabel*>("gameEndName")) names.append(name->text());
    EXPECT_EQ(names, step.ranked);
    QStringList scores;
    for (QLabel* score : page->findChildren<QLabel*>("gameEndScore")) scores.append(score->text());
    EXPECT_EQ(scores, step.shownScores);
    EXPECT_NE(in("gameEndPlayAgain"), nullptr);
  }
}

// Two ways in: joining from an activity's card, which sets the channel's current game, and
// building a match from the catalogue, which has to yield this very page type.
TEST_F(QuiplashPageTest, ThePanelAndTheCatalogueOpenThePage) {
  std::unique_ptr<QWidget> card(activityCardFor(QStringLiteral("quiplash#5"), GameActivitySession{"quiplash#5", "bob"},
                                                *aliceVoice, kQuiplashRoom, window()));
  auto* panel = qobject_cast<GameEntryPanel*>(card.get());
  ASSERT_NE(panel, nullptr);
  panel->findChild<QPushButton*>("gameEntryJoin")->click();
  ASSERT_TRUE(channelGame().value().has_value());
  const MmGame* game = mmGameById(QStringLiteral("quiplash"));
  ASSERT_NE(game, nullptr);
  std::unique_ptr<QWidget> match(game->build(*aliceVoice, QStringLiteral("mm:q1")));
  ASSERT_NE(qobject_cast<QuiplashPage*>(match.get()), nullptr);
}

TEST_F(QuiplashPageTest, Shots) {
  // Fails rather than skips when no pictures are wanted, so an ordinary run has to leave this test
  // out.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  bob = player(*bobVoice, "tok-b");
  ASSERT_TRUE(spinUntil([&] { return bob->state().joined.size() == 1; }));
  QStringList paths = testing::saveShots({QStringLiteral("quiplash_lobby"),
                                          [&](QWidget* host) {
                                            page = new QuiplashPage(*aliceVoice, kQuiplashRoom, host);
                                            return page.data();
                                          },
                                          sizes, [&] {
                                            spinUntil([&] { return page->quiplash().state().joined.size() == 2; });
                                            settle();
                                          }});
  // seat() expects an empty room and alice as the first to join. Bob's lobby connection, and the
  // one of the page just pictured, must be closed on the server before it starts.
  bob.reset();
  ASSERT_TRUE(spinUntil([&] { return server.openConnections() == 0; }));
  seat();
  eve = player(*eveVoice, "tok-e");
  ASSERT_TRUE(spinUntil([&] { return eve->state().phase == QLatin1String("answer"); }));
  delete page;
  const auto as = [&](const char* token, VoiceSession& voice) {
    // The returned function is called after as() has returned, so it copies the token pointer and
    // refers to the session, which is a member of the fixture. The token is set first, so that
    // each page signs in as the right user.
    return [this, token, &voice](QWidget* host) {
      SecureTokenStore::setCurrentToken(QString::fromLatin1(token));
      page = new QuiplashPage(voice, kQuiplashRoom, host);
      return page.data();
    };
  };
  const auto shown = [&](const char* phase) {
    return [this, phase] {
      spinUntil([&] { return page->quiplash().state().phase == QLatin1String(phase); });
      settle();
      // Only a duelist who has not answered yet has the field; for the others this step does
      // nothing.
      if (QLineEdit* field = in<QLineEdit>("qlAnswerField")) QTest::keyClicks(field, QStringLiteral("A polite llama"));
      settle();
    };
  };
  paths += testing::saveShots({QStringLiteral("quiplash_answer"), as("tok-a", *aliceVoice), sizes, shown("answer")});
  paths += testing::saveShots({QStringLiteral("quiplash_answer_voter"), as("tok-c", *cidVoice), sizes, shown("answer")});
  paths += testing::saveShots({QStringLiteral("quiplash_answer_spectator"), as("tok-e", *eveVoice), sizes, shown("answer")});
  bob->answer(QStringLiteral("Socks with sandals"));
  page = nullptr;
  ASSERT_TRUE(spinUntil([&] { return bob->state().answered.size() == 1; }));
  paths += testing::saveShots({QStringLiteral("quiplash_answer_sent"), as("tok-b", *bobVoice), sizes, shown("answer")});
  SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
  {
    // With no lasting page for alice, a short-lived one without a parent sends her answer. It
    // waits until it may answer, as a fresh page has no state yet, and the scope ends it before
    // the next picture signs alice in again.
    QuiplashPage alice(*aliceVoice, kQuiplashRoom);
    ASSERT_TRUE(spinUntil([&] { return alice.quiplash().canAnswer(); }));
    alice.quiplash().answer(QStringLiteral("A polite llama, asking nicely for a second helping of soup"));
    ASSERT_TRUE(spinUntil([&] { return alice.quiplash().state().phase == QLatin1String("vote"); }));
  }
  cid->vote(0);
  // The vote has to be in cid's state first, or the page opened next as cid could still be shown
  // without it.
  ASSERT_TRUE(spinUntil([&] { return cid->state().myVote == 0; }));
  paths += testing::saveShots({QStringLiteral("quiplash_vote_voted"), as("tok-c", *cidVoice), sizes, shown("vote")});
  paths += testing::saveShots({QStringLiteral("quiplash_vote_duelist"), as("tok-a", *aliceVoice), sizes, shown("vote")});
  paths += testing::saveShots({QStringLiteral("quiplash_vote_spectator"), as("tok-e", *eveVoice), sizes, shown("vote")});
  dan->vote(0);
  // Phases are followed on dan's controller from here on, since waitPhase() needs a page and the
  // pages here come and go with the pictures.
  ASSERT_TRUE(spinUntil([&] { return dan->state().phase == QLatin1String("reveal"); }));
  paths += testing::saveShots({QStringLiteral("quiplash_reveal"), as("tok-a", *aliceVoice), sizes, shown("reveal")});
  paths += testing::saveShots({QStringLiteral("quiplash_reveal_spectator"), as("tok-e", *eveVoice), sizes, shown("reveal")});
  // Passes duels 1 to 3 with no answers and no votes, ending in the reveal of the last one. The
  // next() after the loop then leads to the end.
  for (int duel = 1; duel < 4; ++duel) {
    dan->next();
    ASSERT_TRUE(spinUntil([&] { return dan->state().phase == QLatin1String("answer") && dan->state().duel == duel; }));
    advance(QuiplashRoomRules::kAnswerMs);
    advance(QuiplashRoomRules::kVoteMs);
    ASSERT_TRUE(spinUntil([&] { return dan->state().phase == QLatin1String("reveal"); }));
  }
  dan->next();
  ASSERT_TRUE(spinUntil([&] { return dan->state().phase == QLatin1String("end"); }));
  paths += testing::saveShots({QStringLiteral("quiplash_end"), as("tok-a", *aliceVoice), sizes, shown("end")});
  paths += testing::saveShots({QStringLiteral("quiplash_end_spectator"), as("tok-e", *eveVoice), sizes, shown("end")});
  // Twelve scenes in two sizes make 24 pictures. A scene added above changes the 12.
  testing::expectShots(paths, 2 * 12);
}

}  // namespace
}  // namespace tavrune
