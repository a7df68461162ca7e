/*
 * Checks that json::keysInOrder lists the keys of an object in a wanted order, each once, followed
 * by the keys the order doesn't name.
 */
#include "core/json/json_key_order.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonObject objectOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

}  // namespace

TEST(JsonKeysInOrder, TheOrderFirstEachOnceThenTheRest) {
  // With order b, x, b, a, a and keys a and b, the x is skipped as absent and the repeats count
  // once, which leaves b, a.
  const struct {
    const char* name;
    const char* object;
    QStringList order;
    QStringList keys;
  } cases[] = {
      {"empty", "{}", {"a"}, {}},
      {"no order: the object's own", R"({"b":1,"a":2})", {}, {"a", "b"}},
      {"the order kept", R"({"a":1,"b":2,"c":3})", {"c", "a", "b"}, {"c", "a", "b"}},
      {"repeats and strangers dropped", R"({"a":1,"b":2})", {"b", "x", "b", "a", "a"}, {"b", "a"}},
      {"the rest after", R"({"a":1,"b":2,"c":3})", {"b"}, {"b", "a", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::keysInOrder(objectOf(c.object), c.order), c.keys) << c.name;
  }
}

TEST(JsonKeysInOrder, ManyKeysEachOnce) {
  QJsonObject object;
  QStringList order;
  for (int i = 0; i < 8000; ++i) {
    object.insert(QStringLiteral("k%1").arg(i), i);
    // Each key is named twice, from k7999 down to k0, so 16000 entries must shrink to 8000.
    order << QStringLiteral("k%1").arg(7999 - i) << QStringLiteral("k%1").arg(7999 - i);
  }
  const QStringList keys = json::keysInOrder(object, order);
  ASSERT_EQ(keys.size(), 8000);
  EXPECT_EQ(keys.first(), "k7999");
  EXPECT_EQ(keys.last(), "k0");
}
