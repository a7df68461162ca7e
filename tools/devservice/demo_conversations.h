#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrune::devservice {

// The messages of every conversation the stand-in keeps: a guild channel by
// its id, a direct conversation by "dm:" and both names, a group by
// "group:" and its id. Ids are unique across conversations and grow with
// time, so an edit that names only the id finds its message. Reactions are
// kept by who reacted, so each reader sees their own "mine".
class DemoConversations {
 public:
  // `seedUser` is who a seeded reaction marked "mine" belongs to.
  explicit DemoConversations(QString seedUser) : seedUser_(std::move(seedUser)) {}

  static QString dmKey(const QString& a, const QString& b);
  static QString groupKey(const QString& id) { return QStringLiteral("group:") + id; }

  // Stores a message under the next id unless it has one (and the current
  // time unless it has one). A "replyToId" of a message in the same conversation brings its
  // author and text along; seeded "reactions" ({emoji, count, mine}) become
  // reactions of that many people. Answers the stored message.
  QJsonObject post(const QString& key, QJsonObject message);

  QJsonObject* find(qint64 id);
  QString keyOf(qint64 id) const { return keyOfId_.value(id); }
  bool remove(qint64 id);
  // Adds or takes back `user`'s reaction; false when there is no such message.
  bool toggleReaction(qint64 id, const QString& user, const QString& emoji);

  // The message as `viewer` reads it: reactions counted, "mine" theirs.
  QJsonObject view(const QJsonObject& stored, const QString& viewer) const;
  // The newest `size` messages, or the `size` before the id `before`.
  QJsonArray page(const QString& key, const QString& viewer, std::optional<qint64> before, int size) const;
  const std::vector<QJsonObject>& messages(const QString& key) const;
  QStringList keys() const { return byKey_.keys(); }
  qint64 lastId(const QString& key) const;

 private:
  QString seedUser_;
  QHash<QString, std::vector<QJsonObject>> byKey_;
  QHash<qint64, QString> keyOfId_;
  qint64 nextId_ = 1;
};

}  // namespace tavrune::devservice
