#include "core/json/json_read.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonValue parse(const char* literal) {
  const auto doc = QJsonDocument::fromJson(QByteArray("[") + literal + "]");
  return doc.array().at(0);
}

}  // namespace

TEST(JsonRead, TextForm) {
  const std::vector<std::pair<const char*, QString>> cases = {
      {"\"abc\"", "abc"}, {"12", "12"}, {"7.5", "7.5"}, {"true", "true"}, {"false", "false"},
      {"null", ""},       {"-3", "-3"}, {"5.0", "5"},   {"[1,2]", "[1,2]"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(json::text(parse(in)), want) << in;
  EXPECT_EQ(json::text(QJsonValue(QJsonValue::Undefined)), "");
}

TEST(JsonRead, LenientInteger) {
  const std::vector<std::pair<const char*, qint64>> cases = {
      {"12", 12}, {"7.9", 7}, {"-2.5", -2}, {"\"12\"", 12}, {"\"12a\"", 0}, {"\" 4 \"", 4},
      {"true", 0}, {"null", 0}, {"\"\"", 0},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(json::toInt(parse(in)), want) << in;
  EXPECT_EQ(json::intOr(QJsonValue(QJsonValue::Undefined), 20), 20);
  EXPECT_EQ(json::intOr(parse("null"), 5), 5);
  EXPECT_EQ(json::intOr(parse("\"x\""), 5), 0);
}

TEST(JsonRead, StrictIntegerAndBooleans) {
  EXPECT_EQ(json::strictInt(parse("5.0")), 5);
  EXPECT_EQ(json::strictInt(parse("5")), 5);
  EXPECT_FALSE(json::strictInt(parse("5.5")).has_value());
  EXPECT_FALSE(json::strictInt(parse("\"5\"")).has_value());
  EXPECT_TRUE(json::isTrue(parse("true")));
  EXPECT_FALSE(json::isTrue(parse("\"true\"")));
  EXPECT_TRUE(json::looseTrue(parse("\"true\"")));
  EXPECT_FALSE(json::looseTrue(parse("1")));
  EXPECT_FALSE(json::looseTrue(parse("\"TRUE\"")));
}

TEST(JsonRead, ObjectsKeepsOnlyMapsInOrder) {
  const auto list = json::objects(parse("[1, {\"a\":1}, \"x\", {\"b\":2}]"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(list[0].contains("a"));
  EXPECT_TRUE(list[1].contains("b"));
  EXPECT_TRUE(json::objects(parse("{\"a\":1}")).isEmpty());
}

TEST(JsonRead, ParseObjectRejectsEverythingElse) {
  EXPECT_TRUE(json::parseObject("{\"a\":1}").has_value());
  EXPECT_FALSE(json::parseObject("[1]").has_value());
  EXPECT_FALSE(json::parseObject("{\"a\":").has_value());
  EXPECT_FALSE(json::parseObject("<html>").has_value());
  EXPECT_FALSE(json::parseObject("").has_value());
}
