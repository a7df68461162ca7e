#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace tavrune {

// The votes of one frame counted once, for every button of a vote page to
// read: each voted name as sent with its count, first vote first. A name is
// looked up as the rooms compare users (ignoring case): the count of the
// first voted name equal to it. Linear in the votes; a look-up is constant.
class GameVoteTally {
 public:
  GameVoteTally() = default;
  // Voter to voted name; an empty name abstained and is not counted.
  explicit GameVoteTally(const QList<std::pair<QString, QString>>& votes);

  const QList<std::pair<QString, int>>& entries() const { return entries_; }
  int of(const QString& name) const;

 private:
  QList<std::pair<QString, int>> entries_;
  QHash<QString, qsizetype> exact_;
  QHash<QString, qsizetype> firstIgnoringCase_;
};

}  // namespace tavrune
