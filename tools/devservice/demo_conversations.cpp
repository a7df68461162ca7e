/*
 * Keeps messages in one vector per conversation, sorted by id, with a second index from id to
 * conversation key. Adding and removing must change both, and lookups by id go through the index
 * and then a binary search, so the order within each vector has to hold. Reactions are stored as
 * lists of names under a private key, and view() turns them into counts for one reader. Pages are
 * built through view(), while find() and messages() give the stored form.
 */
#include "demo_conversations.h"

#include <QDateTime>

#include <algorithm>

namespace tavrune::devservice {

namespace {

// Stored reactions: [{emoji, users: [names]}] in the order they were first
// given; "reactions" is only what a reader gets.
const QLatin1StringView kReactors("reactors");

// Stand-ins for the people behind seeded reaction counts.
const QStringList& seededReactors() {
  // Ten names, so a seeded count above that is cut to the names available, plus the seed user when
  // the reaction is "mine".
  static const QStringList names{"ayse", "mehmet", "zeynep", "can", "elif", "burak", "deniz", "selin", "ali", "ece"};
  return names;
}

// Turns a count into names: a count of 3 with "mine" and seed user "demo" gives demo, ayse and
// mehmet. A reaction that ends up with nobody is dropped.
QJsonArray reactorsFromSeed(const QJsonArray& reactions, const QString& seedUser) {
  QJsonArray out;
  for (const QJsonValue& v : reactions) {
    const QJsonObject r = v.toObject();
    QStringList users;
    if (r.value("mine").toBool()) users.append(seedUser);
    for (const QString& name : seededReactors()) {
      if (users.size() >= r.value("count").toInt()) break;
      // Skipped when already the seed user, so that nobody is listed twice.
      if (name != seedUser) users.append(name);
    }
    if (!users.isEmpty()) out.append(QJsonObject{{"emoji", r.value("emoji")}, {"users", QJsonArray::fromStringList(users)}});
  }
  return out;
}

// The test for partition_point, which finds the first message with this id or a higher one; it
// relies on ascending ids.
auto byIdBelow(qint64 id) {
  return [id](const QJsonObject& m) { return m.value("id").toInteger() < id; };
}

}  // namespace

// Lower-cased and sorted, so both sides reach one conversation: "Ece" and "ali" give "dm:ali:ece"
// in either order.
QString DemoConversations::dmKey(const QString& a, const QString& b) {
  QStringList names{a.toLower(), b.toLower()};
  std::sort(names.begin(), names.end());
  return QStringLiteral("dm:") + names.join(QLatin1Char(':'));
}

QJsonObject DemoConversations::post(const QString& key, QJsonObject message) {
  // A message may bring its own id (thread messages use ids beyond 2^53);
  // it must be above every id of its conversation.
  const qint64 id = message.contains("id") ? message.value("id").toInteger() : nextId_++;
  message.insert("id", id);
  if (!message.contains("at")) message.insert("at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  if (message.contains("reactions")) {
    message.insert(kReactors, reactorsFromSeed(message.value("reactions").toArray(), seedUser_));
    message.remove("reactions");
  }
  const qint64 replyTo = message.value("replyToId").toInteger();
  // A message that brings its own "replyUser" keeps it. The quote is a copy, so later edits of the
  // original do not reach it, and an original in another conversation is not quoted.
  if (replyTo > 0 && !message.contains("replyUser")) {
    if (const QJsonObject* original = find(replyTo); original && keyOf(replyTo) == key) {
      message.insert("replyUser", original->value("username"));
      message.insert("replyText", original->value("text"));
    }
  }
  byKey_[key].push_back(message);
  keyOfId_.insert(id, key);
  return message;
}

QJsonObject* DemoConversations::find(qint64 id) {
  const auto where = keyOfId_.constFind(id);
  if (where == keyOfId_.cend()) return nullptr;
  std::vector<QJsonObject>& list = byKey_[*where];
  auto it = std::partition_point(list.begin(), list.end(), byIdBelow(id));
  if (it == list.end() || it->value("id").toInteger() != id) return nullptr;
  return &*it;
}

// take() clears the index entry as it reads it; an unknown id gives an empty key and changes
// nothing.
bool DemoConversations::remove(qint64 id) {
  const QString key = keyOfId_.take(id);
  if (key.isEmpty()) return false;
  std::vector<QJsonObject>& list = byKey_[key];
  auto it = std::partition_point(list.begin(), list.end(), byIdBelow(id));
  if (it == list.end() || it->value("id").toInteger() != id) return false;
  list.erase(it);
  return true;
}

bool DemoConversations::toggleReaction(qint64 id, const QString& user, const QString& emoji) {
  QJsonObject* m = find(id);
  if (!m) return false;
  QJsonArray reactors = m->value(kReactors).toArray();
  bool found = false;
  for (qsizetype i = 0; i < reactors.size(); ++i) {
    QJsonObject r = reactors[i].toObject();
    if (r.value("emoji").toString() != emoji) continue;
    found = true;
    QStringList users;
    for (const QJsonValue& u : r.value("users").toArray()) users.append(u.toString());
    // removeAll answers how many it removed, so zero means the user had not reacted yet and is
    // added.
    if (!users.removeAll(user)) users.append(user);
    if (users.isEmpty()) {
      // An emoji without users loses its entry, so if given again it goes to the end of the order.
      reactors.removeAt(i);
    } else {
      r.insert("users", QJsonArray::fromStringList(users));
      reactors.replace(i, r);
    }
    break;
  }
  if (!found) reactors.append(QJsonObject{{"emoji", emoji}, {"users", QJsonArray{user}}});
  m->insert(kReactors, reactors);
  return true;
}

QJsonObject DemoConversations::view(const QJsonObject& stored, const QString& viewer) const {
  QJsonObject out = stored;
  out.remove(kReactors);
  const QJsonArray reactors = stored.value(kReactors).toArray();
  if (reactors.isEmpty()) return out;
  QJsonArray reactions;
  for (const QJsonValue& v : reactors) {
    const QJsonArray users = v.toObject().value("users").toArray();
    reactions.append(QJsonObject{{"emoji", v.toObject().value("emoji")},
                                 {"count", static_cast<int>(users.size())},
                                 {"mine", users.contains(QJsonValue(viewer))}});
  }
  out.insert("reactions", reactions);
  return out;
}

// Answers oldest first. With ids 1 to 10, `before` 8 and size 3 it gives 5, 6, 7; the id `before`
// need not exist, and fewer messages come when the start is reached.
QJsonArray DemoConversations::page(const QString& key, const QString& viewer, std::optional<qint64> before,
                                   int size) const {
  const std::vector<QJsonObject>& list = messages(key);
  auto end = before ? std::partition_point(list.begin(), list.end(), byIdBelow(*before)) : list.end();
  auto start = end - std::min<std::ptrdiff_t>(size, end - list.begin());
  QJsonArray out;
  for (auto it = start; it != end; ++it) out.append(view(*it, viewer));
  return out;
}

const std::vector<QJsonObject>& DemoConversations::messages(const QString& key) const {
  // Shared empty list, so an unknown key can still answer a reference without adding a
  // conversation.
  static const std::vector<QJsonObject> none;
  const auto it = byKey_.constFind(key);
  return it == byKey_.cend() ? none : *it;
}

qint64 DemoConversations::lastId(const QString& key) const {
  const std::vector<QJsonObject>& list = messages(key);
  return list.empty() ? 0 : list.back().value("id").toInteger();
}

}  // namespace tavrune::devservice
