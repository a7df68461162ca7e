// The answer duel's snapshot, its rules, the prompt table and the page's own
// marks (what shows before the service confirms it, and the automatic send).
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/games/quiplash/domain/ql_duel_marks.h"
#include "features/games/quiplash/domain/ql_prompts.h"
#include "features/games/quiplash/domain/quiplash_net_state.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace tavrune {
namespace {

QuiplashNetState quiplashFrom(const QString& json) {
  return *QuiplashNetState::fromJson(QJsonDocument::fromJson(json.toUtf8()).object(), json);
}

QString quiplashScoresText(const QuiplashNetState& s) {
  QStringList out;
  for (const QuiplashScore& e : s.scores) out.append(e.name + QLatin1Char('=') + QString::number(e.score));
  return out.join(QLatin1Char(' '));
}

TEST(QuiplashNetStateTest, DecodingIsLenientAndKeepsTheScoresOrder) {
  const QuiplashNetState empty = quiplashFrom(QStringLiteral("{}"));
  EXPECT_EQ(empty.phase, QStringLiteral("lobby"));
  EXPECT_EQ(empty.prompt, -1);
  EXPECT_EQ(empty.myVote, -1);
  EXPECT_FALSE(empty.active());
  EXPECT_EQ(empty.promptText(), QString());

  const QuiplashNetState odd = quiplashFrom(QStringLiteral(
      R"({"phase":null,"duel":"2","duels":3.9,"prompt":-7.5,"duelists":"ann","answered":["ann",4,null],
          "voted":{"a":1},"scores":{"zed":1.9,"ann":"7","Bo":-2.5,"cy":true},"myVote":"1","leftText":12,
          "rightText":null,"leftAuthor":["x"],"leftVotes":"3","rightVotes":2.7,"unanimous":"true","you":"ann"})"));
  EXPECT_EQ(odd.phase, QStringLiteral("lobby"));
  EXPECT_EQ(odd.duel, 0);
  EXPECT_EQ(odd.duels, 3);
  EXPECT_EQ(odd.prompt, -7);
  EXPECT_TRUE(odd.duelists.isEmpty());
  EXPECT_EQ(odd.answered, (QStringList{"ann", "4", ""}));
  EXPECT_TRUE(odd.voted.isEmpty());
  // In the frame's order, not sorted; a value that is no number counts 0.
  EXPECT_EQ(quiplashScoresText(odd), QStringLiteral("zed=1 ann=0 Bo=-2 cy=0"));
  EXPECT_EQ(odd.myVote, -1);
  EXPECT_EQ(odd.leftText, QStringLiteral("12"));
  EXPECT_EQ(odd.rightText, QString());
  EXPECT_EQ(odd.leftAuthor, QStringLiteral("[\"x\"]"));
  EXPECT_EQ(odd.leftVotes, 0);
  EXPECT_EQ(odd.rightVotes, 2);
  EXPECT_FALSE(odd.unanimous);
  EXPECT_TRUE(quiplashFrom(QStringLiteral(R"({"unanimous":true})")).unanimous);
  // Not an object: no scores, and nothing thrown.
  EXPECT_TRUE(quiplashFrom(QStringLiteral(R"({"scores":[1,2]})")).scores.isEmpty());
}

// A frame naming thousands is read for the first scores in its order only.
TEST(QuiplashNetStateTest, AHugeScoreListIsReadToItsFirstScores) {
  QString scores;
  for (int i = 20000; i > 0; --i) scores += QStringLiteral("\"p%1\":%2,").arg(i).arg(i % 97);
  scores.chop(1);
  const QuiplashNetState s =
      quiplashFrom(QStringLiteral(R"({"players":["p20000","p19999","p1"],"scores":{%1}})").arg(scores));
  ASSERT_EQ(s.scores.size(), kQuiplashMaxScores);
  EXPECT_EQ(s.scores.first().name, QStringLiteral("p20000"));
  EXPECT_EQ(s.scores.last().name, QStringLiteral("p") + QString::number(20000 - kQuiplashMaxScores + 1));
  EXPECT_EQ(s.scoreOf(QStringLiteral("P19999")), 19999 % 97);
  EXPECT_EQ(s.scoreOf(QStringLiteral("p1")), 0);  // past the scores read
  // The same key written twice is one score, as the object holds it.
  const QuiplashNetState twice = quiplashFrom(QStringLiteral(R"({"scores":{"a":1,"a":2,"b":3}})"));
  ASSERT_EQ(twice.scores.size(), 2);
  EXPECT_EQ(twice.scores.at(0).name, QStringLiteral("a"));
  EXPECT_EQ(twice.scores.at(1).name, QStringLiteral("b"));
}

struct QuiplashRuleCase {
  const char* name;
  const char* frame;
  const char* me;
  bool canAnswer;
  bool canVote;
  bool canNext;
  bool amDuelist;
};

TEST(QuiplashNetStateTest, WhoMayDoWhatFollowsThePhaseAndTheSeat) {
  const QuiplashRuleCase cases[] = {
      {"a duelist still to answer", R"({"phase":"answer","players":["Ann","bo","cy"],"duelists":["ann","bo"]})", "ANN",
       true, false, false, true},
      {"a duelist who answered", R"({"phase":"answer","players":["ann","bo","cy"],"duelists":["ann","bo"],
        "answered":["Ann"]})", "ann", false, false, false, true},
      {"a voter while answers are written", R"({"phase":"answer","players":["ann","bo","cy"],"duelists":["ann","bo"]})",
       "cy", false, false, false, false},
      {"a voter in the vote", R"({"phase":"vote","players":["ann","bo","cy"],"duelists":["ann","bo"]})", "Cy", false,
       true, false, false},
      {"a voter who voted", R"({"phase":"vote","players":["ann","bo","cy"],"duelists":["ann","bo"],"voted":["CY"]})",
       "cy", false, false, false, false},
      {"a duelist never votes", R"({"phase":"vote","players":["ann","bo","cy"],"duelists":["ann","bo"]})", "bo", false,
       false, false, true},
      {"a spectator neither answers nor votes", R"({"phase":"vote","joined":["dee"],"players":["ann","bo","cy"],
        "duelists":["ann","bo"]})", "dee", false, false, false, false},
      {"a seated player in the reveal", R"({"phase":"reveal","players":["ann","bo","cy"],"duelists":["ann","bo"]})",
       "bo", false, false, true, true},
      {"a spectator in the reveal", R"({"phase":"reveal","players":["ann","bo","cy"]})", "dee", false, false, false,
       false},
      {"no duelist in the lobby", R"({"phase":"lobby","players":["ann","bo","cy"],"duelists":["ann","bo"]})", "ann",
       false, false, false, false},
      {"no duelist at the end", R"({"phase":"end","players":["ann","bo","cy"],"duelists":["ann","bo"]})", "ann", false,
       false, false, false},
  };
  for (const QuiplashRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QuiplashNetState s = quiplashFrom(QString::fromUtf8(c.frame));
    const QString me = QString::fromUtf8(c.me);
    EXPECT_EQ(s.canAnswer(me), c.canAnswer);
    EXPECT_EQ(s.canVote(me), c.canVote);
    EXPECT_EQ(s.canNext(me), c.canNext);
    EXPECT_EQ(s.amDuelist(me), c.amDuelist);
  }
  const QuiplashNetState vote = quiplashFrom(QStringLiteral(R"({"players":["ann","Bo","cy","dee"],"duelists":["bo","x"]})"));
  EXPECT_EQ(vote.eligibleVoterCount(), 3);
  EXPECT_FALSE(quiplashFrom(QStringLiteral(R"({"joined":["ann","bo"]})")).canStart(QStringLiteral("ann")));
  EXPECT_TRUE(quiplashFrom(QStringLiteral(R"({"joined":["ann","bo","cy"]})")).canStart(QStringLiteral("Ann")));
  EXPECT_FALSE(quiplashFrom(QStringLiteral(R"({"joined":["ann","bo","cy"]})")).canStart(QStringLiteral("dee")));
}

TEST(QuiplashNetStateTest, DuelWinnerScoreboardAndWinners) {
  struct Case {
    const char* frame;
    const char* duelWinner;
    QStringList scoreboard;
    QStringList winners;
  };
  const Case cases[] = {
      {R"({"leftAuthor":"ann","rightAuthor":"bo"})", "", {}, {}},
      {R"({"leftAuthor":"ann","rightAuthor":"bo","leftVotes":3,"rightVotes":3})", "", {}, {}},
      {R"({"leftAuthor":"ann","rightAuthor":"bo","leftVotes":1,"rightVotes":2})", "bo", {}, {}},
      {R"({"players":["ana","Bo"],"scores":{"Ana":5}})", "", {"ana", "Bo"}, {"ana"}},
      {R"({"players":["ann","bo","cy"],"scores":{"ann":0,"bo":0}})", "", {"ann", "bo", "cy"}, {}},
      {R"({"players":["ann","bo","cy"]})", "", {"ann", "bo", "cy"}, {}},
      {R"({"players":["ann","bo","cy"],"scores":{"cy":300,"ann":100,"bo":300}})", "", {"bo", "cy", "ann"}, {"bo", "cy"}},
      {R"({"players":["ann","bo"],"scores":{"ANN":2,"ann":9}})", "", {"ann", "bo"}, {"ann"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const QuiplashNetState s = quiplashFrom(QString::fromUtf8(c.frame));
    EXPECT_EQ(s.duelWinner(), QString::fromUtf8(c.duelWinner));
    EXPECT_EQ(s.scoreboard(), c.scoreboard);
    EXPECT_EQ(s.winners(), c.winners);
  }
  // The first entry of the frame that names the player counts.
  EXPECT_EQ(quiplashFrom(QStringLiteral(R"({"scores":{"ANN":2,"ann":9}})")).scoreOf(QStringLiteral("Ann")), 2);
}

class QuiplashPromptsTest : public ::testing::Test {
 protected:
  void TearDown() override { L10n::setLang(QStringLiteral("en")); }
};

TEST_F(QuiplashPromptsTest, EveryLanguageHoldsFortyParallelPromptsWithOneBlank) {
  const QList<QPair<QString, QStringList>>& table = qlPromptTable();
  QStringList langs;
  for (const auto& [lang, prompts] : table) langs.append(lang);
  EXPECT_EQ(langs, (QStringList{"tr", "en", "de", "ru", "ar"}));
  for (const auto& [lang, prompts] : table) {
    ASSERT_EQ(prompts.size(), 40) << lang.toStdString();
    for (int i = 0; i < prompts.size(); ++i) {
      SCOPED_TRACE(lang.toStdString() + " " + std::to_string(i));
      const QString& p = prompts.at(i);
      EXPECT_EQ(p.count(QStringLiteral("___")), 1);
      EXPECT_EQ(p.count(QLatin1Char('_')), 3);
      const bool midPhrase = i == 3 && (lang == QLatin1String("tr") || lang == QLatin1String("en"));
      EXPECT_EQ(p.endsWith(QStringLiteral("___")), !midPhrase);
    }
  }
  const QStringList& en = qlPromptsFor(QStringLiteral("en"));
  const QStringList& tr = qlPromptsFor(QStringLiteral("tr"));
  EXPECT_EQ(en.at(0), QStringLiteral("The worst superpower for a superhero: ___"));
  EXPECT_EQ(en.at(3), QStringLiteral("A new national holiday: ___ Day"));
  EXPECT_EQ(en.at(39), QStringLiteral("A line the delivery driver should never say at the door: ___"));
  EXPECT_EQ(tr.at(0), QStringLiteral("Bir süper kahraman için en kötü süper güç: ___"));
  EXPECT_EQ(tr.at(1), QStringLiteral("Asla bir hediye paketinden çıkmaması gereken şey: ___"));
  EXPECT_EQ(tr.at(3), QStringLiteral("Yeni bir ulusal bayram: ___ Günü"));
  EXPECT_EQ(tr.at(39), QStringLiteral("Kargocunun kapıda söylememesi gereken cümle: ___"));
  EXPECT_EQ(qlPromptsFor(QStringLiteral("de")).at(3), QStringLiteral("Ein neuer Feiertag: Tag des ___"));
  EXPECT_EQ(qlPromptsFor(QStringLiteral("ru")).at(3), QStringLiteral("Новый национальный праздник: День ___"));
  EXPECT_EQ(qlPromptsFor(QStringLiteral("ar")).at(3), QStringLiteral("عطلة وطنية جديدة: يوم ___"));
  // No two prompts of a language alike: an index names one prompt.
  for (const auto& [lang, prompts] : table) EXPECT_EQ(QSet<QString>(prompts.begin(), prompts.end()).size(), 40);
}

TEST_F(QuiplashPromptsTest, ThePromptFollowsTheUiLanguageAndStaysInTheTable) {
  L10n::setLang(QStringLiteral("tr"));
  EXPECT_EQ(quiplashFrom(QStringLiteral(R"({"prompt":39})")).promptText(),
            QStringLiteral("Kargocunun kapıda söylememesi gereken cümle: ___"));
  EXPECT_EQ(qlPromptsFor(QStringLiteral("fr")), qlPromptsFor(QStringLiteral("en")));
  EXPECT_EQ(quiplashFrom(QStringLiteral(R"({"prompt":40})")).promptText(), QString());
  EXPECT_EQ(quiplashFrom(QStringLiteral(R"({"prompt":-1})")).promptText(), QString());
}

QuiplashNetState quiplashAnswering(int duel, const char* extra = "") {
  return quiplashFrom(QStringLiteral(R"({"phase":"answer","duel":%1,"players":["ann","bo","cy"],
      "duelists":["ann","bo"]%2})")
                          .arg(duel)
                          .arg(QString::fromUtf8(extra)));
}

TEST(QuiplashDuelMarksTest, TheAnswerIsTrimmedAndCutWholeCharacters) {
  EXPECT_EQ(QuiplashDuelMarks::answerToSend(QStringLiteral("   ")), QString());
  EXPECT_EQ(QuiplashDuelMarks::answerToSend(QStringLiteral("  llama \n")), QStringLiteral("llama"));
  const QString hundred(100, QLatin1Char('a'));
  EXPECT_EQ(QuiplashDuelMarks::answerToSend(hundred + QStringLiteral("b")), hundred);
  // 99 units, then a pair across the hundredth: the pair goes whole.
  const QString smile = QString::fromUcs4(U"\U0001F600");
  const QString cut = QuiplashDuelMarks::answerToSend(QString(99, QLatin1Char('a')) + smile + smile);
  EXPECT_EQ(cut, QString(99, QLatin1Char('a')));
  // Fifty pairs fit exactly.
  QString pairs;
  for (int i = 0; i < 60; ++i) pairs += smile;
  EXPECT_EQ(QuiplashDuelMarks::answerToSend(pairs).size(), 100);
  EXPECT_TRUE(QuiplashDuelMarks::answerToSend(pairs).isValidUtf16());
  // The field counts characters: 100 of them, up to 200 units.
  EXPECT_EQ(QuiplashDuelMarks::typedWithinLimit(pairs).size(), 120);
  QString long200;
  for (int i = 0; i < 120; ++i) long200 += smile;
  EXPECT_EQ(QuiplashDuelMarks::typedWithinLimit(long200).size(), 200);
  EXPECT_EQ(QuiplashDuelMarks::typedWithinLimit(hundred + QStringLiteral("xyz")), hundred);
}

TEST(QuiplashDuelMarksTest, OneAutomaticSendInTheLastTwoSeconds) {
  const QuiplashNetState s = quiplashAnswering(1);
  const QString ann = QStringLiteral("ann");
  QuiplashDuelMarks marks;
  marks.follow(s, ann, true);
  const struct {
    qint64 secondsLeft;
    const char* typed;
    bool due;
  } cases[] = {{5, "llama", false}, {3, "llama", false}, {2, "llama", true}, {1, "llama", true},
               {0, "llama", false}, {2, "   ", false},   {1, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.secondsLeft) + " '" + c.typed + "'");
    EXPECT_EQ(marks.dueForAutoSubmit(s, ann, c.secondsLeft, QString::fromUtf8(c.typed)), c.due);
  }
  QuiplashDuelMarks once = marks;
  once.autoSubmittedDuel = 1;
  EXPECT_FALSE(once.dueForAutoSubmit(s, ann, 2, QStringLiteral("llama")));
  QuiplashDuelMarks sent = marks;
  sent.answeredDuel = 1;
  EXPECT_FALSE(sent.canType(s, ann));
  EXPECT_FALSE(sent.dueForAutoSubmit(s, ann, 2, QStringLiteral("llama")));
  EXPECT_FALSE(marks.dueForAutoSubmit(s, QStringLiteral("cy"), 2, QStringLiteral("llama")));
}

TEST(QuiplashDuelMarksTest, MarksLiveForOneDuel) {
  const QString cy = QStringLiteral("cy");
  QuiplashDuelMarks marks;
  EXPECT_TRUE(marks.follow(quiplashAnswering(0), cy, true));
  const QuiplashNetState vote = quiplashFrom(QStringLiteral(R"({"phase":"vote","duel":0,"players":["ann","bo","cy"],
      "duelists":["ann","bo"]})"));
  EXPECT_FALSE(marks.follow(vote, cy, false));
  EXPECT_TRUE(marks.mayVote(vote, cy));
  marks.votedDuel = 0;
  marks.votedSide = 1;
  EXPECT_FALSE(marks.mayVote(vote, cy));
  EXPECT_EQ(marks.myPick(vote), 1);
  // The service's word wins once it comes.
  EXPECT_EQ(marks.myPick(quiplashFrom(QStringLiteral(R"({"phase":"vote","myVote":0})"))), 0);
  EXPECT_FALSE(marks.follow(vote, cy, false));
  EXPECT_EQ(marks.votedDuel, 0);
  EXPECT_TRUE(marks.follow(quiplashAnswering(1), cy, false));
  EXPECT_EQ(marks.votedDuel, -1);
  EXPECT_EQ(marks.seenDuel, 1);
  EXPECT_TRUE(marks.follow(quiplashFrom(QStringLiteral(R"({"phase":"end","duel":1})")), cy, false));
  EXPECT_EQ(marks.seenDuel, -1);
}

// A send made as the link went down is lost; the first snapshot over the new
// connection keeps only the marks it confirms (the page used to hold them for
// the rest of the duel, so the duelist could not answer again).
TEST(QuiplashDuelMarksTest, ANewConnectionKeepsOnlyWhatItsSnapshotConfirms) {
  const QString ann = QStringLiteral("ann");
  QuiplashDuelMarks marks;
  marks.follow(quiplashAnswering(2), ann, true);
  marks.answeredDuel = marks.autoSubmittedDuel = 2;
  EXPECT_FALSE(marks.follow(quiplashAnswering(2), ann, false));
  EXPECT_FALSE(marks.canType(quiplashAnswering(2), ann));
  EXPECT_FALSE(marks.follow(quiplashAnswering(2, R"(,"answered":["bo"])"), ann, true));
  EXPECT_TRUE(marks.canType(quiplashAnswering(2), ann));
  EXPECT_EQ(marks.autoSubmittedDuel, -1);

  marks.answeredDuel = 2;
  marks.follow(quiplashAnswering(2, R"(,"answered":["Ann"])"), ann, true);
  EXPECT_EQ(marks.answeredDuel, 2);

  const QString cy = QStringLiteral("cy");
  const QString voteFrame = QStringLiteral(R"({"phase":"vote","duel":2,"players":["ann","bo","cy"],
      "duelists":["ann","bo"]%1})");
  QuiplashDuelMarks voter;
  voter.follow(quiplashFrom(voteFrame.arg(QString())), cy, true);
  voter.votedDuel = 2;
  voter.votedSide = 0;
  voter.follow(quiplashFrom(voteFrame.arg(QString())), cy, true);
  EXPECT_EQ(voter.myPick(quiplashFrom(voteFrame.arg(QString()))), -1);
  EXPECT_TRUE(voter.mayVote(quiplashFrom(voteFrame.arg(QString())), cy));
  voter.votedDuel = 2;
  voter.votedSide = 0;
  voter.follow(quiplashFrom(voteFrame.arg(QStringLiteral(R"(,"voted":["cy"],"myVote":0)"))), cy, true);
  EXPECT_EQ(voter.votedDuel, 2);
}

// The duel's frames as the socket reads them, cut to what the snapshot
// reads, against the general reading of the whole text followed by the
// same decode.

// Every field of a snapshot, so two readings compare as one text.
QString snapshotText(const QuiplashNetState& s) {
  QStringList scores;
  for (const QuiplashScore& e : s.scores) scores.append(e.name + QLatin1Char('=') + QString::number(e.score));
  return QStringList{s.phase,
                     s.joined.toList().join(QLatin1Char('|')),
                     s.players.join(QLatin1Char('|')),
                     QString::number(s.deadlineMs),
                     QString::number(s.startInMs),
                     QString::number(s.duel),
                     QString::number(s.duels),
                     QString::number(s.prompt),
                     s.duelists.join(QLatin1Char('|')),
                     s.answered.join(QLatin1Char('|')),
                     s.voted.join(QLatin1Char('|')),
                     scores.join(QLatin1Char('|')),
                     QString::number(s.myVote),
                     s.leftText,
                     s.rightText,
                     s.leftAuthor,
                     s.rightAuthor,
                     QString::number(s.leftVotes),
                     QString::number(s.rightVotes),
                     s.unanimous ? QStringLiteral("unanimous") : QString()}
      .join(QLatin1Char('\n'));
}

// The frame's type and its snapshot, or none for a frame refused.
std::optional<QString> readingOf(const QByteArray& text, const QString& frameText) {
  const std::optional<QJsonObject> frame = json::parseObject(text);
  if (!frame) return std::nullopt;
  const std::optional<QuiplashNetState> s = QuiplashNetState::fromJson(*frame, frameText);
  if (!s) return std::nullopt;
  return json::text(frame->value(QLatin1String("t"))) + QLatin1Char('\n') + snapshotText(*s);
}

std::optional<QString> wholeReading(const QByteArray& text) { return readingOf(text, QString::fromUtf8(text)); }

// As the socket reads it: the cut when there is one, else the whole text.
std::optional<QString> socketReading(const QByteArray& text, bool* wasCut = nullptr) {
  const std::optional<QByteArray> cut = QuiplashNetState::cutFrame(text);
  if (wasCut) *wasCut = cut.has_value();
  if (!cut) return wholeReading(text);
  // A cut is only ever made of a text the general reading takes.
  if (!json::parseObject(*cut)) return QStringLiteral("a cut the general reading refuses");
  return readingOf(*cut, QString::fromUtf8(*cut));
}

QByteArray names(const char* stem, int count) {
  QByteArray out = "[";
  for (int i = 0; i < count; ++i) out += (i ? ",\"" : "\"") + QByteArray(stem) + QByteArray::number(i) + '"';
  return out + ']';
}

QByteArray scoreMap(int count, const QByteArray& tail = {}) {
  QByteArray out = "{";
  for (int i = 0; i < count; ++i) {
    out += (i ? ",\"p" : "\"p") + QByteArray::number((i * 37) % count) + "\":" + QByteArray::number(i % 7);
  }
  return out + tail + '}';
}

// A frame of the end screen larger than every bound the duel reads to.
QByteArray sampleFrame() {
  return R"({"t":"state","phase":"end","joined":)" + names("j", 12) + R"(,"players":)" + names("p", 11) +
         R"(,"duel":2,"duels":4,"prompt":17,"duelists":["p1","p2"],"answered":)" + names("p", 9) +
         R"(,"voted":[],"scores":)" + scoreMap(70) +
         R"(,"deadlineMs":1700000000123,"startInMs":0,"myVote":1,"leftText":"tea \"hot\"","rightText":"caf\u00e9",)"
         R"("leftAuthor":"p1","rightAuthor":"p2","leftVotes":3,"rightVotes":1.5,"unanimous":false,)"
         R"("extra":{"deep":[[{"x":[1,2,{"y":null}]}]],"n":-0.25}})";
}

TEST(QuiplashFrameCutTest, TheCutReadsAsTheWholeTextReads) {
  const QByteArray sample = sampleFrame();
  const QByteArray manyScores = scoreMap(20000);
  const struct {
    const char* name;
    QByteArray text;
    bool cut;  // whether the socket reads it through the cut
  } cases[] = {
      {"the sample end frame", sample, true},
      {"empty", "{}", true},
      {"spaces around everything",
       " \r\n\t{ \"t\" : \"state\" , \"joined\" : [ \"a\" , \"b\" ] , \"scores\" : { } } \n",
       true},
      {"20,000 names and scores", R"({"t":"state","phase":"end","joined":)" + names("n", 20000) +
                                      R"(,"players":)" + names("n", 20000) + R"(,"scores":)" + manyScores + "}",
       true},
      {"escapes in names, keys and texts",
       R"({"t":"st\u0061te","ph\u0061se":"v\"o\\te\/","joined":["\u00e9\ud83d\ude00","\b\f\n\r\t"],)"
       R"("scores":{"\u0061":1,"b\n":2},"leftText":"\ud800\udc00"})",
       true},
      {"a lone surrogate escape in a kept text", R"({"t":"state","leftText":"\ud800","joined":["\udc00x"]})", true},
      {"a lone surrogate escape in a score key", R"({"t":"state","scores":{"\ud800":1}})", true},
      {"a lone surrogate escape in a top-level name", R"({"t":"state","\ud800":1})", false},
      {"an escaped name that is a kept one", R"({"t":"state","\u0070hase":"vote","phase":"end"})", false},
      {"a kept name twice", R"({"t":"state","phase":"vote","phase":"end"})", false},
      {"a name not kept twice", R"({"t":"state","x":1,"x":[2],"phase":"end"})", true},
      {"duplicate score keys in a small map", R"({"scores":{"a":1,"b":2,"a":3}})", true},
      {"a duplicate among the first scores", R"({"scores":)" + scoreMap(70, R"(,"p3":99)").replace("\"p0\"", "\"p3\"") +
                                                 "}",
       false},
      {"a first score named again late", R"({"scores":)" + scoreMap(70, R"(,"p0":99)") + "}", false},
      {"a first score named again late, escaped", R"({"scores":)" + scoreMap(70, R"(,"\u0070\u0030":99)") + "}",
       false},
      {"a late score named twice", R"({"scores":)" + scoreMap(70, R"(,"zz":1,"zz":2)") + "}", true},
      {"scores not a map", R"({"scores":[{"a":1},2]})", true},
      {"lists not lists", R"({"joined":{"a":1},"players":"abc","voted":7,"duelists":null})", true},
      {"lists of anything", R"({"joined":[1,-2.5,true,null,[1,[2]],{"a":{"b":[]}},"x","y","z","w"]})", true},
      {"numbers in every form",
       R"({"duel":-0,"duels":3.999,"prompt":-12.5,"myVote":0.0,"leftVotes":2147483648,"rightVotes":-2147483649,)"
       R"("deadlineMs":9007199254740993,"startInMs":123456789012345678901234567890})",
       true},
      {"an exponent", R"({"duel":1e2})", false},
      {"a capital exponent", R"({"x":[1E-2]})", false},
      {"a huge exponent", R"({"duel":1e400})", false},
      {"a number ending in a point", R"({"duel":1.})", false},
      {"a leading zero", R"({"duel":01})", false},
      {"a plus sign", R"({"duel":+1})", false},
      {"a lone minus", R"({"duel":-})", false},
      {"a fraction without digits before", R"({"duel":.5})", false},
      {"an escape the common form has not", R"({"leftText":"\q"})", false},
      {"a short \\u escape", R"({"leftText":"\u12"})", false},
      {"a \\u escape with no hex", R"({"leftText":"\u00G0"})", false},
      {"a raw tab in a text", "{\"leftText\":\"a\tb\"}", true},
      {"a raw zero byte in a text", QByteArray("{\"leftText\":\"a") + '\0' + QByteArray("b\"}"), true},
      {"invalid UTF-8: a lone continuation", "{\"leftText\":\"\x80\"}", false},
      {"invalid UTF-8: an overlong slash", "{\"leftText\":\"\xc0\xaf\"}", false},
      {"invalid UTF-8: an encoded surrogate", "{\"joined\":[\"\xed\xa0\x80\"]}", false},
      {"invalid UTF-8: past U+10FFFF", "{\"x\":\"\xf4\x90\x80\x80\"}", false},
      {"invalid UTF-8: cut short", "{\"x\":\"\xe2\x82\"}", false},
      {"invalid UTF-8: a plain byte inside a sequence", "{\"x\":\"\xe2\x82\x41\"}", false},
      {"invalid UTF-8: a plain byte ending a long sequence", "{\"joined\":[\"\xf0\x9f\x98\x41\"]}", false},
      {"invalid UTF-8 outside texts", "{\"x\":\xc3\xa9}", false},
      {"UTF-8 of every length", "{\"joined\":[\"\xc3\xa9\",\"\xe2\x82\xac\",\"\xf0\x9f\x98\x80\",\"\xef\xbf\xbe\"]}",
       true},
      {"a byte order mark", "\xef\xbb\xbf{\"t\":\"state\"}", false},
      {"nested deep", "{\"x\":" + QByteArray(200, '[') + QByteArray(200, ']') + ",\"t\":\"state\"}", true},
      {"nested deeper than the parser takes", "{\"x\":" + QByteArray(1100, '[') + QByteArray(1100, ']') + "}",
       false},
      {"not an object", "[1,2]", false},
      {"garbage after", R"({"t":"state"} x)", false},
      {"two objects", R"({"t":"state"}{})", false},
      {"a trailing comma", R"({"t":"state",})", false},
      {"a trailing comma in a list", R"({"joined":["a",]})", false},
      {"a missing colon", R"({"t" "state"})", false},
      {"an unclosed list beyond the kept names", R"({"joined":)" + names("n", 20).chopped(1) + "}", false},
      {"bare words", R"({"unanimous":tru})", false},
      {"single quotes", R"({'t':'state'})", false},
      {"empty text", "", false},
  };
  for (const auto& c : cases) {
    bool wasCut = false;
    EXPECT_EQ(socketReading(c.text, &wasCut), wholeReading(c.text)) << c.name;
    EXPECT_EQ(wasCut, c.cut) << c.name;
  }
}

// Every text the sample frame breaks into when it ends early is refused by
// both readings alike, and every one with one byte left out reads the same.
TEST(QuiplashFrameCutTest, EveryShortenedSampleReadsAsTheWholeTextReads) {
  const QByteArray sample = sampleFrame();
  for (qsizetype end = 0; end < sample.size(); ++end) {
    const QByteArray head = sample.left(end);
    ASSERT_EQ(socketReading(head), wholeReading(head)) << head.constData();
  }
  for (qsizetype at = 0; at < sample.size(); ++at) {
    const QByteArray gap = sample.left(at) + sample.mid(at + 1);
    ASSERT_EQ(socketReading(gap), wholeReading(gap)) << gap.constData();
  }
}

// Texts are read eight bytes at a time: each byte that ends a text or needs
// a look, at every place of a long name and of a long text not kept.
TEST(QuiplashFrameCutTest, EveryByteOfNoteIsSeenWhereverItFalls) {
  const QByteArray notable[] = {QByteArray(1, '\0'), "\t",           "\x1f",         "\\q",
                                "\\n",                "\\u00e9",      "\\ud800",      "\\\"",
                                "\"",                  "\xc3\xa9",      "\x80",         "\xed\xa0\x80",
                                "\xf0\x9f\x98\x80",    "\xf0\x9f\x98"};
  for (const QByteArray& note : notable) {
    for (int at = 0; at < 20; ++at) {
      const QByteArray text = QByteArray(at, 'x') + note + QByteArray(20, 'y');
      for (const QByteArray& frame : {R"({"t":"state","joined":[")" + text + R"(","b"]})",
                                      R"({"other":")" + text + R"(","t":"state"})"}) {
        ASSERT_EQ(socketReading(frame), wholeReading(frame)) << frame.toHex().constData();
      }
    }
  }
}

TEST(QuiplashFrameCutTest, TheCutHoldsOnlyWhatTheDuelReads) {
  const QByteArray frame = R"({"t":"state","joined":)" + names("n", 20000) + R"(,"scores":)" + scoreMap(20000) +
                           R"(,"chat":)" + names("c", 20000) + "}";
  const std::optional<QByteArray> cut = QuiplashNetState::cutFrame(frame);
  ASSERT_TRUE(cut.has_value());
  const QJsonObject read = *json::parseObject(*cut);
  EXPECT_EQ(read.keys(), (QStringList{"joined", "scores", "t"}));
  EXPECT_EQ(read.value(QLatin1String("joined")).toArray().size(), kQuiplashMaxPlayers);
  EXPECT_EQ(read.value(QLatin1String("scores")).toObject().size(), kQuiplashMaxScores);
}

}  // namespace
}  // namespace tavrune
