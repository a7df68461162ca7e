/*
 * Turns the guesses of one day into a compact JSON text and back. Only the words are kept: the
 * scores are worked out again from the day's word after a restore. Reading is all or nothing, so
 * one bad entry gives the same empty list as no stored board.
 */
#include "features/games/daily_word/domain/daily_word_board.h"

#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/kelime/domain/kelime_logic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrune {

QStringList restoreDailyBoard(const QString& stored, const QString& day, const QString& lang) {
  const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
  if (!doc.isObject()) return {};
  const QJsonObject o = doc.object();
  if (o.value(QStringLiteral("d")).toString() != day || !o.value(QStringLiteral("g")).isArray()) return {};
  const QJsonArray entries = o.value(QStringLiteral("g")).toArray();
  // Six entries pass and a seventh rejects the whole board.
  if (entries.size() > kDailyWordMaxGuesses) return {};
  QStringList words;
  for (const QJsonValue& entry : entries) {
    if (!entry.isString()) return {};
    // Normalising again puts stored words in the form of freshly typed ones.
    const std::optional<QString> word = klNormalizeGuess(entry.toString(), lang);
    if (!word) return {};
    words << *word;
  }
  return words;
}

QString storedDailyBoard(const QString& day, const QStringList& words) {
  const QJsonObject o{{QStringLiteral("d"), day}, {QStringLiteral("g"), QJsonArray::fromStringList(words)}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace tavrune
