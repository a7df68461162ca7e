#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrune {

// One entry of the pack list.
struct PackMeta {
  qint64 id = 0;
  QString kind;  // "trivia" or "word"
  QString title;
  qint64 itemCount = 0;
  QString guildId;  // non-empty: shared with a guild
  bool mine = false;  // only the user's own packs are edited or deleted

  bool isTrivia() const { return kind == QLatin1String("trivia"); }
  static PackMeta fromJson(const QJsonObject& o);
};

// One trivia question; the editor's cards write into it as the user types.
struct TriviaItem {
  QString q;
  QString answer;
  QStringList wrong;  // a saved item has exactly three

  static TriviaItem blank();
  static TriviaItem fromJson(const QJsonObject& o);
  QJsonObject toJson() const;
};

// A whole pack as the editor opens it.
struct Pack {
  qint64 id = 0;
  QString kind;
  QString title;
  QList<TriviaItem> trivia;
  QStringList words;

  static Pack fromJson(const QJsonObject& o);
};

}  // namespace tavrune
