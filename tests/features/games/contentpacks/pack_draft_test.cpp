// What the editor lets through: the title first, then every question
// complete before the count of questions, or the count of distinct words.
#include "features/games/contentpacks/domain/pack_draft.h"

#include "core/app_kernel/l10n.h"

#include <gtest/gtest.h>

namespace tavrune {
namespace {

TriviaItem question(const QString& q, const QString& answer = QStringLiteral("A"),
                    QStringList wrong = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) {
  return TriviaItem{q, answer, std::move(wrong)};
}

QList<TriviaItem> complete(int n) {
  QList<TriviaItem> out;
  for (int i = 0; i < n; ++i) out.append(question(QStringLiteral("Q%1?").arg(i)));
  return out;
}

TEST(PackDraftTest, TheChecksComeInOrder) {
  const QString minTrivia = L10n::t("cp_min_trivia") + QStringLiteral(" (8)");
  const QString fillAll = L10n::t("cp_fill_all");
  QList<TriviaItem> sevenAndBlank = complete(7);
  sevenAndBlank.append(TriviaItem::blank());
  QList<TriviaItem> blankWrong = complete(8);
  blankWrong[3].wrong[1] = QStringLiteral("   ");
  QList<TriviaItem> twoWrong = complete(8);
  twoWrong[0].wrong.removeLast();
  QList<TriviaItem> emptyAnswer = complete(8);
  emptyAnswer[7].answer = QStringLiteral(" ");
  const struct {
    const char* name;
    QString title;
    QList<TriviaItem> questions;
    std::optional<QString> problem;
  } cases[] = {
      {"no title", QStringLiteral("   "), sevenAndBlank, L10n::t("cp_need_title")},
      {"seven questions", QStringLiteral("T"), complete(7), minTrivia},
      {"an empty card before the count", QStringLiteral("T"), sevenAndBlank, fillAll},
      {"a blank wrong answer", QStringLiteral("T"), blankWrong, fillAll},
      {"two wrong answers", QStringLiteral("T"), twoWrong, fillAll},
      {"a blank right answer", QStringLiteral("T"), emptyAnswer, fillAll},
      {"eight complete", QStringLiteral(" T "), complete(8), std::nullopt},
  };
  for (const auto& c : cases) {
    const PackDraft draft = checkPackDraft(true, c.title, c.questions, QString());
    EXPECT_EQ(draft.problem, c.problem) << c.name;
  }
}

TEST(PackDraftTest, QuestionsGoTrimmedWhileTheCardsKeepWhatWasTyped) {
  QList<TriviaItem> typed = complete(8);
  typed[0] = question(QStringLiteral("  What?  "), QStringLiteral(" Yes "), {QStringLiteral(" a"), QStringLiteral("b "), QStringLiteral(" c ")});
  const PackDraft draft = checkPackDraft(true, QStringLiteral("  Quiz "), typed, QString());
  ASSERT_FALSE(draft.problem.has_value());
  EXPECT_EQ(draft.title, QStringLiteral("Quiz"));
  EXPECT_EQ(draft.trivia[0].q, QStringLiteral("What?"));
  EXPECT_EQ(draft.trivia[0].answer, QStringLiteral("Yes"));
  EXPECT_EQ(draft.trivia[0].wrong, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(typed[0].q, QStringLiteral("  What?  "));
}

TEST(PackDraftTest, WordsCountOnceWithoutRegardToCaseAndTheFirstSpellingWins) {
  EXPECT_EQ(packWordsFrom(QStringLiteral("Cat\ncat\n  dog  \n\nCAT\nbird")), (QStringList{"Cat", "dog", "bird"}));
  const PackDraft two = checkPackDraft(false, QStringLiteral("W"), {}, QStringLiteral("one\nOne\ntwo"));
  EXPECT_EQ(two.problem, L10n::t("cp_min_words") + QStringLiteral(" (3)"));
  const PackDraft three = checkPackDraft(false, QStringLiteral("W"), {}, QStringLiteral("Cat\ncat\n dog \n\nCAT\nbird"));
  EXPECT_FALSE(three.problem.has_value());
  EXPECT_EQ(three.words, (QStringList{"Cat", "dog", "bird"}));
}

TEST(PackDraftTest, EditorCardsHaveExactlyThreeWrongAnswers) {
  Pack pack;
  pack.kind = QStringLiteral("trivia");
  pack.trivia = {question(QStringLiteral("two"), QStringLiteral("A"), {QStringLiteral("x"), QStringLiteral("y")}),
                 question(QStringLiteral("four"), QStringLiteral("A"),
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})};
  const QList<TriviaItem> cards = editorQuestionsFor(&pack, true);
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].wrong, (QStringList{"x", "y", ""}));
  EXPECT_EQ(cards[1].wrong, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(pack.trivia[1].wrong.size(), 4) << "the loaded pack is not changed";
  EXPECT_EQ(editorQuestionsFor(nullptr, true).size(), 1);
  pack.trivia.clear();
  EXPECT_EQ(editorQuestionsFor(&pack, true).size(), 1);
}

}  // namespace
}  // namespace tavrune
