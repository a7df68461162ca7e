#include "features/games/contentpacks/domain/pack_draft.h"

#include "core/app_kernel/l10n.h"

#include <QSet>

namespace tavrune {

namespace {

QString packCountProblem(const char* key, int least) {
  return L10n::t(QString::fromLatin1(key)) + QStringLiteral(" (") + QString::number(least) + QLatin1Char(')');
}

bool triviaItemComplete(const TriviaItem& item) {
  if (item.q.isEmpty() || item.answer.isEmpty() || item.wrong.size() != 3) return false;
  for (const QString& w : item.wrong) {
    if (w.isEmpty()) return false;
  }
  return true;
}

}  // namespace

QList<TriviaItem> editorQuestionsFor(const Pack* pack, bool trivia) {
  QList<TriviaItem> out;
  if (pack && trivia) {
    for (const TriviaItem& item : pack->trivia) {
      TriviaItem copy{item.q, item.answer, item.wrong};
      copy.wrong << QString() << QString() << QString();
      copy.wrong = copy.wrong.mid(0, 3);
      out.append(copy);
    }
  }
  if (out.isEmpty()) out.append(TriviaItem::blank());
  return out;
}

QStringList packWordsFrom(const QString& text) {
  QStringList words;
  QSet<QString> seen;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString word = line.trimmed();
    if (word.isEmpty() || seen.contains(word.toLower())) continue;
    seen.insert(word.toLower());
    words.append(word);
  }
  return words;
}

PackDraft checkPackDraft(bool trivia, const QString& title, const QList<TriviaItem>& questions, const QString& wordText) {
  PackDraft draft;
  draft.title = title.trimmed();
  if (draft.title.isEmpty()) {
    draft.problem = L10n::t(QStringLiteral("cp_need_title"));
    return draft;
  }
  if (trivia) {
    for (const TriviaItem& item : questions) {
      TriviaItem clean{item.q.trimmed(), item.answer.trimmed(), {}};
      for (const QString& w : item.wrong) clean.wrong.append(w.trimmed());
      draft.trivia.append(clean);
    }
    for (const TriviaItem& item : draft.trivia) {
      if (!triviaItemComplete(item)) {
        draft.problem = L10n::t(QStringLiteral("cp_fill_all"));
        return draft;
      }
    }
    if (draft.trivia.size() < kPackLeastQuestions) draft.problem = packCountProblem("cp_min_trivia", kPackLeastQuestions);
    return draft;
  }
  draft.words = packWordsFrom(wordText);
  if (draft.words.size() < kPackLeastWords) draft.problem = packCountProblem("cp_min_words", kPackLeastWords);
  return draft;
}

}  // namespace tavrune
