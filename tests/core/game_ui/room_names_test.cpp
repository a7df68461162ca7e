/*
 * Checks RoomNames against the plain functions that read a whole list at once. Every case goes
 * down both routes: the list becomes texts, the left-out names are removed and the first few are
 * taken, while RoomNames does the same from the JSON value. Expected results are computed, not
 * written out, so a change in the plain functions moves both the reference and the meaning of
 * these cases.
 */
#include "core/game_ui/room_names.h"

#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tavrune::RoomNames;

// Yields size + 1 names, with tail last. longRoom(100, "ME") has 101, so leaving out the user and
// showing 24 must report 76 more.
QJsonArray longRoom(int size, const QString& tail) {
  QJsonArray room;
  for (int i = 0; i < size; ++i) room.append(QStringLiteral("n") + QString::number(i));
  room.append(tail);
  return room;
}

// A frame's list read lazily must show what the whole list read at once shows:
// the same first names, the same count of the rest, the same look-ups.
TEST(RoomNamesTest, AFramesListReadsAsTheWholeListWouldRead) {
  struct Case {
    const char* what;
    QJsonValue list;
    // The names to leave out, not those that remain.
    QStringList left;
    int shown;
  };
  // The two odd letters test case folding: U+212A lowers to a plain k, which a comparison limited
  // to ASCII would miss, and U+0130 lowers to more than one character, so equal lengths cannot be
  // assumed.
  const Case cases[] = {
      {"the user last in a long room is not counted", longRoom(100, QStringLiteral("ME")), {QStringLiteral("me")}, 24},
      {"every copy of the user is left out", QJsonArray{"me", "a", "Me", "b", "mE"}, {QStringLiteral("me")}, 1},
      {"the seats are left out, the rest keep their order", QJsonArray{"Ann", "bob", "Cid", "dan"},
       {QStringLiteral("BOB"), QStringLiteral("ann")}, 24},
      {"letters beyond ASCII compare without regard to case", QJsonArray{"ÇAĞRI", "çağrı", "x"},
       {QStringLiteral("Çağrı")}, 24},
      {"a letter past ASCII that lowers to ASCII matches a plain name", QJsonArray{QString(QChar(0x212A)) + "i", "KI", "k"},
       {QStringLiteral("ki")}, 24},
      {"a plain name against one that lowers longer", QJsonArray{QString(QChar(0x130)), "i", "I"}, {QStringLiteral("i")},
       24},
      {"numbers, null and lists read as their text", QJsonArray{7, QJsonValue(), true, QJsonArray{1}, 2.5, "7"},
       {QStringLiteral("7")}, 3},
      {"nothing left out", longRoom(30, QStringLiteral("z")), {}, 24},
      {"no list is no names", QJsonObject{{"a", "b"}}, {QStringLiteral("a")}, 24},
      {"nobody shown", QJsonArray{"a", "b"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList all = tavrune::json::texts(c.list);
    const QStringList others = tavrune::spectatorsOf(all, c.left);
    const RoomNames read = RoomNames::fromJson(c.list).without(c.left);
    const tavrune::ShownNames want = tavrune::firstNames(others, c.shown);
    const tavrune::ShownNames got = read.shown(c.shown);
    EXPECT_EQ(got.names, want.names);
    EXPECT_EQ(got.more, want.more);
    EXPECT_EQ(read.size(), others.size());
    EXPECT_EQ(read.isEmpty(), others.isEmpty());
    EXPECT_EQ(read.toList(), others);
    EXPECT_EQ(RoomNames::fromJson(c.list).size(), all.size());
    // Runs over the whole list, not just the remaining names, so left-out names are looked up too.
    // Upper-casing makes the look-up depend on ignoring case.
    for (const QString& name : all) {
      EXPECT_EQ(read.holds(name.toUpper()), tavrune::gameUsersHold(others, name.toUpper())) << name.toStdString();
    }
    // A list read in full answers alike.
    const RoomNames full = RoomNames(all).without(c.left);
    EXPECT_EQ(full.shown(c.shown).names, want.names);
    EXPECT_EQ(full.shown(c.shown).more, want.more);
  }
}

}  // namespace
