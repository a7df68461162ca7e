#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// A text-keyed map that remembers insertion order. Stored maps are written in
// this order, and the login page lists saved accounts in it. Replacing a value
// keeps the key's place.
template <typename V>
class OrderedMap {
 public:
  void insert(const QString& key, const V& value) {
    if (!values_.contains(key)) keys_.append(key);
    values_.insert(key, value);
  }
  bool remove(const QString& key) {
    if (!values_.remove(key)) return false;
    keys_.removeOne(key);
    return true;
  }
  void clear() {
    keys_.clear();
    values_.clear();
  }

  bool contains(const QString& key) const { return values_.contains(key); }
  std::optional<V> value(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
  }
  V value(const QString& key, const V& fallback) const { return values_.value(key, fallback); }

  const QStringList& keys() const { return keys_; }
  qsizetype size() const { return keys_.size(); }
  bool isEmpty() const { return keys_.isEmpty(); }

  bool operator==(const OrderedMap& other) const { return keys_ == other.keys_ && values_ == other.values_; }

 private:
  QStringList keys_;
  QHash<QString, V> values_;
};

// A set of texts that remembers insertion order (written back in that order).
class OrderedSet {
 public:
  void insert(const QString& value) {
    if (lookup_.contains(value)) return;
    lookup_.insert(value);
    values_.append(value);
  }
  bool remove(const QString& value) {
    if (!lookup_.remove(value)) return false;
    values_.removeOne(value);
    return true;
  }
  void clear() {
    values_.clear();
    lookup_.clear();
  }

  bool contains(const QString& value) const { return lookup_.contains(value); }
  const QStringList& values() const { return values_; }
  qsizetype size() const { return values_.size(); }
  bool isEmpty() const { return values_.isEmpty(); }

 private:
  QStringList values_;
  QSet<QString> lookup_;
};

}  // namespace tavrune
