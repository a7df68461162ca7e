#include "features/games/backgammon/domain/bg_net_state.h"

#include <algorithm>
#include <limits>

namespace tavrune {

namespace {

// Fifteen checkers a side: no point, bar or tray holds more.
constexpr int kBgCheckers = 15;

}  // namespace

std::optional<BgNetState> BgNetState::fromJson(const QJsonObject& frame) {
  BoardGameFrame read(frame);
  BgNetState state;
  static_cast<BoardGameState&>(state) = read.common();
  state.turnSide = read.text("turnSide");
  state.board = read.numbersWithin("board", -kBgCheckers, kBgCheckers);
  if (state.board.size() > kBgPoints) state.board.resize(kBgPoints);
  while (state.board.size() < kBgPoints) state.board.append(0);
  state.barW = read.within("barW", 0, kBgCheckers, 0);
  state.barB = read.within("barB", 0, kBgCheckers, 0);
  state.offW = read.within("offW", 0, kBgCheckers, 0);
  state.offB = read.within("offB", 0, kBgCheckers, 0);
  state.dice = read.numbers("dice");
  read.checkNumber("yourSeat");
  if (!read.readable()) return std::nullopt;
  return state;
}

bool BgNetState::onBar(const QString& name) const {
  const QString side = sideOf(name);
  if (side.isEmpty()) return false;
  return (side == QLatin1String("w") ? barW : barB) > 0;
}

BgState BgNetState::logicState() const {
  BgState s;
  s.board = board;
  s.barW = barW;
  s.barB = barB;
  s.offW = offW;
  s.offB = offB;
  s.dice = dice;
  s.result = result;
  s.turn = turnSide.isEmpty() ? QStringLiteral("w") : turnSide;
  return s;
}

QList<BgMoveRef> BgNetState::legalMovesFrom(int source) const {
  QList<BgMoveRef> out;
  for (const BgMove& m : bgLegalMoves(logicState())) {
    if (m.from == source) out.append(BgMoveRef{m.from, m.to, m.die});
  }
  return out;
}

QSet<int> BgNetState::targetsFrom(int source) const {
  QSet<int> out;
  for (const BgMoveRef& m : legalMovesFrom(source)) {
    if (!m.isBearOff()) out.insert(m.to);
  }
  return out;
}

bool BgNetState::hasMoveFrom(int source) const {
  const QList<BgMove> moves = bgLegalMoves(logicState());
  return std::any_of(moves.begin(), moves.end(), [source](const BgMove& m) { return m.from == source; });
}

}  // namespace tavrune
