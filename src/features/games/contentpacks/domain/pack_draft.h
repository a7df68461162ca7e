#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

inline constexpr int kPackTitleMaxLength = 80;
inline constexpr int kPackQuestionMaxLength = 240;
inline constexpr int kPackAnswerMaxLength = 120;
inline constexpr int kPackMostQuestions = 300;
inline constexpr int kPackLeastQuestions = 8;
inline constexpr int kPackLeastWords = 3;

// What the editor's cards start with: a fresh copy of each question of a
// trivia pack with exactly three wrong-answer slots (padded with blanks, a
// fourth dropped); one blank question for a new pack, any other kind, or a
// pack without questions. The pack itself is never changed.
QList<TriviaItem> editorQuestionsFor(const Pack* pack, bool trivia);

// The editor's word text as the words to send: one a line, trimmed, empty
// lines skipped, a word already taken (without regard to case) skipped, so
// the first spelling wins.
QStringList packWordsFrom(const QString& text);

// A pack ready to send, or the message that stops the save. Checked in order:
// the title, then for trivia every question complete ("cp_fill_all"; a blank
// card blocks too) before the count ("cp_min_trivia (8)"), for words the
// count of distinct words ("cp_min_words (3)").
struct PackDraft {
  std::optional<QString> problem;  // shown text
  QString title;
  QList<TriviaItem> trivia;  // trimmed copies; the cards keep what was typed
  QStringList words;
};
PackDraft checkPackDraft(bool trivia, const QString& title, const QList<TriviaItem>& questions, const QString& wordText);

}  // namespace tavrune
