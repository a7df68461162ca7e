#include "core/game_ui/room_names.h"

#include "core/json/json_read.h"

namespace tavrune {

RoomNames::RoomNames(QStringList names) : list_(std::move(names)) {}

RoomNames RoomNames::fromJson(const QJsonValue& value) {
  RoomNames names;
  names.fromArray_ = true;
  names.array_ = json::array(value);
  return names;
}

RoomNames RoomNames::fromItemsJson(const QJsonValue& value) {
  RoomNames names = fromJson(value);
  names.nullReadsNull_ = true;
  return names;
}

RoomNames RoomNames::without(QStringList left) const {
  RoomNames out = *this;
  for (QString& name : left) out.left_.append(GameUserMatch(std::move(name)));
  out.size_.reset();
  return out;
}

QString RoomNames::nameText(QJsonValueConstRef v) const {
  // Read through the array's own reference: no value copied for each name.
  if (v.isString()) return v.toString();
  return nullReadsNull_ ? json::itemText(QJsonValue(v)) : json::text(QJsonValue(v));
}

QString RoomNames::rawAt(qsizetype i) const { return fromArray_ ? nameText(*(array_.constBegin() + i)) : list_.at(i); }

bool RoomNames::leftOut(const QString& name) const {
  for (const GameUserMatch& left : left_) {
    if (left.matches(name)) return true;
  }
  return false;
}

qsizetype RoomNames::size() const {
  if (left_.isEmpty()) return rawSize();
  if (!size_) {
    qsizetype n = 0;
    forEach([&n](const QString&) { ++n; });
    size_ = n;
  }
  return *size_;
}

QStringList RoomNames::first(qsizetype count) const {
  QStringList out;
  const qsizetype all = rawSize();
  for (qsizetype i = 0; i < all && out.size() < count; ++i) {
    QString name = rawAt(i);
    if (!leftOut(name)) out.append(std::move(name));
  }
  return out;
}

ShownNames RoomNames::shown(int count) const {
  ShownNames out;
  out.names = first(count);
  out.more = static_cast<int>(size() - out.names.size());
  return out;
}

bool RoomNames::holds(const QString& name) const {
  const GameUserMatch wanted(name);
  if (fromArray_) {
    for (const QJsonValueConstRef v : array_) {
      const QString n = nameText(v);
      if (wanted.matches(n) && !leftOut(n)) return true;
    }
    return false;
  }
  for (const QString& n : list_) {
    if (wanted.matches(n) && !leftOut(n)) return true;
  }
  return false;
}

QStringList RoomNames::toList() const {
  if (!fromArray_ && left_.isEmpty()) return list_;
  return first(rawSize());
}

}  // namespace tavrune
