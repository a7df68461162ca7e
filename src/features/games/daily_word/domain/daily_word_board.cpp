#include "features/games/daily_word/domain/daily_word_board.h"

#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/kelime/domain/kelime_logic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrune {

QString dailyBoardKey(const QString& username, const QString& lang) {
  const QString player = username.isEmpty() ? QStringLiteral("guest") : QStringLiteral("u:") + username.toLower();
  return QStringLiteral("dw_board/") + player + QLatin1Char('/') + lang;
}

DailyBoard restoreDailyBoard(const QString& stored, const QString& day, const QString& lang) {
  const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
  if (!doc.isObject()) return {};
  const QJsonObject o = doc.object();
  if (o.value(QStringLiteral("d")).toString() != day || !o.value(QStringLiteral("g")).isArray()) return {};
  const QJsonArray entries = o.value(QStringLiteral("g")).toArray();
  if (entries.size() > kDailyWordMaxGuesses) return {};
  DailyBoard board;
  for (const QJsonValue& entry : entries) {
    if (!entry.isString()) return {};
    const std::optional<QString> word = klNormalizeGuess(entry.toString(), lang);
    if (!word) return {};
    board.words << *word;
  }
  board.submitted = o.value(QStringLiteral("s")).toBool(false);
  return board;
}

QString storedDailyBoard(const QString& day, const DailyBoard& board) {
  const QJsonObject o{{QStringLiteral("d"), day},
                      {QStringLiteral("g"), QJsonArray::fromStringList(board.words)},
                      {QStringLiteral("s"), board.submitted}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace tavrune
