#include "features/games/checkers/domain/checkers_logic.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <initializer_list>
#include <string>

namespace tavrune {
namespace {

struct CheckersPiece {
  int square;
  const char* text;
};

QStringList checkersBoard(std::initializer_list<CheckersPiece> pieces) {
  QStringList b(kCheckersSquares, QString());
  for (const auto& p : pieces) b[p.square] = QString::fromLatin1(p.text);
  return b;
}

CheckersState checkersPosition(std::initializer_list<CheckersPiece> pieces, const char* turn = "w",
                               int mustFrom = -1) {
  CheckersState s;
  s.board = checkersBoard(pieces);
  s.turn = QString::fromLatin1(turn);
  s.mustFrom = mustFrom;
  return s;
}

std::string checkersMovesText(const QList<CheckersMove>& moves) {
  std::string out;
  for (const CheckersMove& m : moves) out += std::to_string(m.from) + ">" + std::to_string(m.to) + " ";
  return out;
}

TEST(CheckersRulesEngineTest, ListsTheMovesOfEachPosition) {
  const struct {
    const char* name;
    CheckersState state;
    const char* expected;
  } cases[] = {
      {"a forward capture hides the quiet steps", checkersPosition({{9, "w"}, {17, "b"}}), "9>25 "},
      {"no backward capture: forward, right, left", checkersPosition({{17, "w"}, {9, "b"}}), "17>25 17>18 17>16 "},
      {"black captures towards lower rows", checkersPosition({{50, "b"}, {42, "w"}}, "b"), "50>34 "},
      {"a sideways capture", checkersPosition({{20, "w"}, {21, "b"}}), "20>22 "},
      {"no capture over the edge or onto a piece",
       checkersPosition({{7, "w"}, {15, "b"}, {23, "b"}, {6, "b"}}), "7>5 "},
      {"no capture over two pieces in a row", checkersPosition({{0, "w"}, {8, "b"}, {16, "b"}}), "0>1 "},
      {"no diagonal step and no capture of one's own piece", checkersPosition({{27, "w"}, {35, "w"}}),
       "27>28 27>26 35>43 35>36 35>34 "},
      {"the king captures from afar and lands on every free square beyond",
       checkersPosition({{0, "W"}, {24, "b"}, {48, "w"}}), "0>32 0>40 "},
      {"an own piece in the king's line gives no capture", checkersPosition({{0, "W"}, {24, "w"}}, "w"),
       "0>8 0>16 0>1 0>2 0>3 0>4 0>5 0>6 0>7 24>32 24>25 "},
      {"a king's line, every direction, nearest first", checkersPosition({{27, "B"}}, "b"),
       "27>35 27>43 27>51 27>59 27>19 27>11 27>3 27>28 27>29 27>30 27>31 27>26 27>25 27>24 "},
      {"a king captures in two directions", checkersPosition({{27, "W"}, {43, "b"}, {25, "B"}}),
       "27>51 27>59 27>24 "},
      {"several capturers, by square", checkersPosition({{9, "w"}, {17, "b"}, {30, "w"}, {38, "b"}, {3, "W"}}),
       "9>25 30>46 "},
      {"the chain piece's captures only, though another could capture",
       checkersPosition({{20, "w"}, {28, "b"}, {9, "w"}, {17, "b"}}, "w", 20), "20>36 "},
      {"a chain piece with no capture left lists nothing",
       checkersPosition({{20, "w"}, {9, "w"}, {17, "b"}}, "w", 20), ""},
      {"a chain square past the board is no chain", checkersPosition({{9, "w"}, {17, "b"}}, "w", 64), "9>25 "},
      {"a chain square far past the board is no chain", checkersPosition({{9, "w"}}, "w", 1000),
       "9>17 9>10 9>8 "},
      {"an unknown text blocks and can be jumped",
       checkersPosition({{9, "w"}, {17, "x"}}), "9>25 "},
      {"a chain on an unknown text moves as a black man", checkersPosition({{20, "x"}, {12, "b"}}, "w", 20),
       "20>4 "},
      {"nothing to move: nothing listed", checkersPosition({{9, "w"}}, "b"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(checkersMovesText(checkersLegalMoves(c.state)), c.expected) << c.name;
}

TEST(CheckersRulesEngineTest, ReadsShortBoardsAsEmptySquares) {
  CheckersState empty;
  EXPECT_TRUE(checkersLegalMoves(empty).isEmpty());
  CheckersState shortBoard;
  shortBoard.board = QStringList(10, QString());
  shortBoard.board[9] = "w";
  EXPECT_EQ(checkersMovesText(checkersLegalMoves(shortBoard)), "9>17 9>10 9>8 ");
  shortBoard.mustFrom = 40;  // inside the board, past the list: an empty square
  EXPECT_TRUE(checkersLegalMoves(shortBoard).isEmpty());
  EXPECT_TRUE(checkersCapturesFrom(shortBoard.board, -1).isEmpty());
  EXPECT_TRUE(checkersCapturesFrom(shortBoard.board, 64).isEmpty());
}

TEST(CheckersRulesEngineTest, AllCapturesOfASideWhateverTheTurn) {
  const QStringList b = checkersBoard({{9, "w"}, {17, "b"}, {25, "w"}});
  EXPECT_EQ(checkersMovesText(checkersAllCaptures(b, "w")), "") << "the landing square is taken";
  EXPECT_EQ(checkersMovesText(checkersAllCaptures(b, "b")), "17>1 ");
}

TEST(CheckersRulesEngineTest, ToJsonHoldsEveryField) {
  CheckersState s = checkersPosition({{9, "w"}}, "b", 9);
  s.result = "draw";
  const QJsonObject j = s.toJson();
  EXPECT_EQ(j.keys().size(), 6);
  EXPECT_EQ(j.value("board").toArray().size(), 64);
  EXPECT_EQ(j.value("board").toArray().at(9).toString(), "w");
  EXPECT_EQ(j.value("turn").toString(), "b");
  EXPECT_EQ(j.value("mustFrom").toInt(), 9);
  EXPECT_EQ(j.value("result").toString(), "draw");
}

TEST(CheckersRulesEngineTest, AFullBoardOfKingsListsTheSameMovesEachTime) {
  QStringList b(kCheckersSquares, QString());
  for (int i = 0; i < kCheckersSquares; i += 3) b[i] = i % 2 ? "W" : "b";
  CheckersState s;
  s.board = b;
  // The search keeps no state between calls (bench/board_engines_bench.cpp
  // times this position).
  const auto first = checkersLegalMoves(s);
  EXPECT_FALSE(first.isEmpty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(checkersLegalMoves(s), first);
}

}  // namespace
}  // namespace tavrune
