#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrune::devservice {

// One match of a single-elimination bracket; "a" or "b" empty is a bye.
struct DemoBracketMatch {
  int round = 0;
  int slot = 0;
  QString a;
  QString b;
  QString winner;
  QString room;
  QString status = QStringLiteral("pending");
};

// A guild's tournament and its bracket.
struct DemoTournament {
  int id = 0;
  QString guild;
  QString game;
  QString name;
  qint64 reward = 0;
  QString status = QStringLiteral("open");
  QStringList players;
  int rounds = 0;
  QList<DemoBracketMatch> matches;
  QString champion;

  DemoBracketMatch* match(int round, int slot) {
    for (DemoBracketMatch& m : matches) {
      if (m.round == round && m.slot == slot) return &m;
    }
    return nullptr;
  }
};

// The winner of a bracket match by a side's name in any letter case, as the
// match spells it; "" when neither side has that name.
QString bracketSideNamed(const DemoBracketMatch& m, const QString& name);

// The match is won by `winner` (one of its sides): the winner moves into
// the next round's match, or is the champion after the last round.
void decideBracketMatch(DemoTournament& t, DemoBracketMatch& m, const QString& winner);

// Seeds the bracket of the entrants and starts the tournament.
void seedDemoBracket(DemoTournament& t);

}  // namespace tavrune::devservice
