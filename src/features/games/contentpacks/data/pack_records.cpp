#include "features/games/contentpacks/data/pack_records.h"

#include "core/json/json_read.h"

#include <QJsonArray>

namespace tavrune {

PackMeta PackMeta::fromJson(const QJsonObject& o) {
  PackMeta m;
  m.id = json::numberInt(o.value(QLatin1String("id")));
  m.kind = json::text(o.value(QLatin1String("kind")));
  m.title = json::text(o.value(QLatin1String("title")));
  m.itemCount = json::numberInt(o.value(QLatin1String("itemCount")));
  m.guildId = json::text(o.value(QLatin1String("guildId")));
  m.mine = json::isTrue(o.value(QLatin1String("mine")));
  return m;
}

TriviaItem TriviaItem::blank() { return TriviaItem{QString(), QString(), {QString(), QString(), QString()}}; }

TriviaItem TriviaItem::fromJson(const QJsonObject& o) {
  TriviaItem item;
  item.q = json::text(o.value(QLatin1String("q")));
  item.answer = json::text(o.value(QLatin1String("answer")));
  item.wrong = json::texts(o.value(QLatin1String("wrong")));
  return item;
}

QJsonObject TriviaItem::toJson() const {
  return QJsonObject{{"q", q}, {"answer", answer}, {"wrong", QJsonArray::fromStringList(wrong)}};
}

Pack Pack::fromJson(const QJsonObject& o) {
  Pack p;
  p.id = json::numberInt(o.value(QLatin1String("id")));
  p.kind = json::text(o.value(QLatin1String("kind")));
  p.title = json::text(o.value(QLatin1String("title")));
  for (const QJsonObject& item : json::objects(o.value(QLatin1String("trivia")))) p.trivia.append(TriviaItem::fromJson(item));
  p.words = json::texts(o.value(QLatin1String("words")));
  return p;
}

}  // namespace tavrune
