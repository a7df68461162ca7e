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

RoomNames RoomNames::without(QStringList left) const {
  RoomNames out = *this;
  out.left_ += left;
  out.size_.reset();
  return out;
}

namespace {

QString nameText(const QJsonValue& v) { return v.isString() ? v.toString() : json::text(v); }

}  // namespace

QString RoomNames::rawAt(qsizetype i) const { return fromArray_ ? nameText(array_.at(i)) : list_.at(i); }

bool RoomNames::leftOut(const QString& name) const {
  for (const QString& left : left_) {
    // Plain names of other lengths cannot match: most of a big room is passed
    // over without a case-folded comparison.
    if (name.size() != left.size() && QtPrivate::isAscii(name) && QtPrivate::isAscii(left)) continue;
    if (sameGameUser(name, left)) return true;
  }
  return false;
}

qsizetype RoomNames::size() const {
  if (left_.isEmpty()) return rawSize();
  if (!size_) {
    qsizetype n = 0;
    if (fromArray_) {
      for (const QJsonValue& v : array_) {
        if (!leftOut(nameText(v))) ++n;
      }
    } else {
      for (const QString& name : list_) {
        if (!leftOut(name)) ++n;
      }
    }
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
  const qsizetype all = rawSize();
  for (qsizetype i = 0; i < all; ++i) {
    const QString n = rawAt(i);
    if (sameGameUser(n, name) && !leftOut(n)) return true;
  }
  return false;
}

QStringList RoomNames::toList() const {
  if (!fromArray_ && left_.isEmpty()) return list_;
  return first(rawSize());
}

}  // namespace tavrune
