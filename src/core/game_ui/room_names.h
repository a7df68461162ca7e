#pragma once

#include "core/game_ui/game_room_people.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tavrune {

// A room's names as its frame holds them. Anyone with a guest link can send
// a room of thousands; a page shows the first few and a count, so a name is
// made a text only when it is read, and a frame's list is shared, not copied.
// Names left out (`without`) are compared without regard to case.
class RoomNames {
 public:
  RoomNames() = default;
  // A list already read, as tests and rooms read in full give it.
  RoomNames(QStringList names);  // NOLINT(google-explicit-constructor)
  RoomNames(std::initializer_list<QString> names) : list_(names) {}
  // A frame's list value: each element reads as json::text gives it, and
  // anything but a list is no names.
  static RoomNames fromJson(const QJsonValue& value);
  // The same, but a null element reads "null" (as json::itemText gives it).
  static RoomNames fromItemsJson(const QJsonValue& value);

  // The same names without any that match one of `left` (small lists: the
  // user, the seats).
  RoomNames without(QStringList left) const;

  qsizetype size() const;
  bool isEmpty() const { return size() == 0; }
  // The first `count` names, in the room's order.
  QStringList first(qsizetype count) const;
  ShownNames shown(int count = kRoomNamesShown) const;
  bool holds(const QString& name) const;
  // Every name: only for readers that need them all in a small room.
  QStringList toList() const;

  // Calls `visit` with each name in the room's order, each made a text once
  // and let go before the next: for readers that must see every name (an
  // order over all of them) without holding them all.
  template <typename Visit>
  void forEach(Visit&& visit) const {
    if (fromArray_) {
      for (const QJsonValueConstRef v : array_) {
        const QString name = nameText(v);
        if (!leftOut(name)) visit(name);
      }
      return;
    }
    for (const QString& name : list_) {
      if (!leftOut(name)) visit(name);
    }
  }

  friend bool operator==(const RoomNames& a, const RoomNames& b) { return a.toList() == b.toList(); }

 private:
  qsizetype rawSize() const { return fromArray_ ? array_.size() : list_.size(); }
  QString rawAt(qsizetype i) const;
  bool leftOut(const QString& name) const;
  QString nameText(QJsonValueConstRef v) const;

  bool fromArray_ = false;
  bool nullReadsNull_ = false;
  QJsonArray array_;
  QStringList list_;
  QList<GameUserMatch> left_;
  // The count without `left_`, found on the first size() asked.
  mutable std::optional<qsizetype> size_;
};

}  // namespace tavrune
