#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

namespace tavrune::devservice {

// A made match: its game, room ("mm:<id>") and players.
struct DemoMatch {
  QString id;
  QString game;
  int maxPlayers = 2;
  QStringList players;
  // A party's or an invitation's match keeps a seat for each member and
  // takes no one else.
  QStringList reserved;
  QString room() const { return QStringLiteral("mm:") + id; }
};

// The stand-in's matches. A queue puts the caller into the oldest match of
// that game with a free seat, or opens a new one, and answers at once, so
// two accounts queueing for the same game meet in one room; a party's match
// is kept for its members, a friend invitation's for the inviter and friend. A user is in
// one match at a time; the last one out ends it.
class DemoMatches : public QObject {
  Q_OBJECT
 public:
  static DemoMatches& of(testing::FakeService& service);

  const DemoMatch& enter(const QString& user, const QString& game, int maxPlayers);
  // Adds the user to the match `id`; none when it is gone.
  std::optional<DemoMatch> join(const QString& user, const QString& id);
  const DemoMatch& open(const QString& user, const QString& game, int maxPlayers);
  // A match of `game` for `members` (the leader among them): the leader is
  // in it, the others may join it, nobody else.
  const DemoMatch& openFor(const QString& leader, const QString& game, const QStringList& members);
  void leave(const QString& user);
  std::optional<DemoMatch> byId(const QString& id) const;
  std::optional<DemoMatch> matchOf(const QString& user) const;
  // The account-level refusal every entry (a party's queue too) goes
  // through first: a restriction still running, or the adult notice never
  // confirmed.
  std::optional<testing::FakeReply> refusal(const QString& user) const;
  void confirm(const QString& user);
  void restrict(const QString& user, qint64 until);
  // Whether `user` plays `game` in the match room `room`.
  bool admits(const QString& room, const QString& user, const QString& game) const;
  // Whether `room` is a running match of `game`, which anyone may watch.
  bool watchable(const QString& room, const QString& game) const;

 Q_SIGNALS:
  void matchEnded(const QString& room, const QString& game);

 private:
  explicit DemoMatches(testing::FakeService& service);

  QList<DemoMatch> matches_;
  QSet<QString> confirmed_;                 // lower-cased names
  QHash<QString, qint64> restrictedUntil_;  // lower-cased name -> epoch ms
  int nextId_ = 1;
};

}  // namespace tavrune::devservice
