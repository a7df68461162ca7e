/*
 * Pins down how the json readers turn a QJsonValue into text, numbers, booleans and lists. The
 * readers differ mainly in what they do with a value that doesn't fit: the lenient ones convert it
 * or give zero or a fallback, the clamping ones move it to the nearest limit, and the strict and
 * bounded ones return nullopt. Most tests feed literals through parse, so the values have passed
 * through Qt's JSON parser as real input would.
 */
#include "core/json/json_read.h"

#include <QJsonDocument>

#include <limits>
#include <optional>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The literal is wrapped in a list because a bare number or string isn't accepted as a document on
// every Qt version. A literal that isn't valid JSON gives an empty document, and at(0) is then
// Undefined.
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
  // Fractions are cut toward zero, so -2.5 gives -2 and not -3. Text must be a number as a whole,
  // apart from spaces around it: "12a" gives 0, not 12.
  const std::vector<std::pair<const char*, qint64>> cases = {
      {"12", 12}, {"7.9", 7}, {"-2.5", -2}, {"\"12\"", 12}, {"\"12a\"", 0}, {"\" 4 \"", 4},
      {"true", 0}, {"null", 0}, {"\"\"", 0},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(json::toInt(parse(in)), want) << in;
  EXPECT_EQ(json::intOr(QJsonValue(QJsonValue::Undefined), 20), 20);
  EXPECT_EQ(json::intOr(parse("null"), 5), 5);
  // The fallback stands in only for a missing or null value. Text that is there but isn't a number
  // gives 0, not 5.
  EXPECT_EQ(json::intOr(parse("\"x\""), 5), 0);
}

TEST(JsonRead, StrictIntegerAndBooleans) {
  // What counts is the value and not its spelling: 5.0 has no fraction and passes, while 5.5 is
  // refused instead of cut.
  EXPECT_EQ(json::strictInt(parse("5.0")), 5);
  EXPECT_EQ(json::strictInt(parse("5")), 5);
  EXPECT_FALSE(json::strictInt(parse("5.5")).has_value());
  EXPECT_FALSE(json::strictInt(parse("\"5\"")).has_value());
  EXPECT_TRUE(json::isTrue(parse("true")));
  EXPECT_FALSE(json::isTrue(parse("\"true\"")));
  // The loose form adds just the exact lower-case word to the real boolean; neither the number 1
  // nor "TRUE" passes.
  EXPECT_TRUE(json::looseTrue(parse("\"true\"")));
  EXPECT_FALSE(json::looseTrue(parse("1")));
  EXPECT_FALSE(json::looseTrue(parse("\"TRUE\"")));
}

TEST(JsonRead, ObjectsKeepsOnlyMapsInOrder) {
  const auto list = json::objects(parse("[1, {\"a\":1}, \"x\", {\"b\":2}]"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(list[0].contains("a"));
  EXPECT_TRUE(list[1].contains("b"));
  // A single object isn't taken for a list of one.
  EXPECT_TRUE(json::objects(parse("{\"a\":1}")).isEmpty());
}

TEST(JsonRead, ParseObjectRejectsEverythingElse) {
  EXPECT_TRUE(json::parseObject("{\"a\":1}").has_value());
  EXPECT_FALSE(json::parseObject("[1]").has_value());
  EXPECT_FALSE(json::parseObject("{\"a\":").has_value());
  EXPECT_FALSE(json::parseObject("<html>").has_value());
  EXPECT_FALSE(json::parseObject("").has_value());
}

TEST(JsonRead, IdsBeyondDoublePrecisionStayExact) {
  // Neighbours differ below the 53 bits a double holds, so a read through a
  // double would merge them.
  const std::vector<qint64> ids = {
      123456789012345678,  123456789012345679,  900719925474099311,  1234567890123456789,
      1234567890123456788, 9007199254740993,    9223372036854775807, -9223372036854775807 - 1,
      -1234567890123456789,
  };
  for (const qint64 id : ids) {
    SCOPED_TRACE(id);
    const QByteArray digits = QByteArray::number(id);
    const QJsonValue number = parse(digits.constData());
    const QJsonValue text = parse(("\"" + digits + "\"").constData());
    EXPECT_EQ(json::toInt(number), id);
    EXPECT_EQ(json::toInt(text), id);
    EXPECT_EQ(json::intOr(number, 7), id);
    EXPECT_EQ(json::numberInt(number), id);
    EXPECT_EQ(json::strictInt(number), id);
    EXPECT_EQ(json::text(number), QString::fromLatin1(digits));
  }
  // Fractions are still dropped, and a number past 64 bits still saturates.
  EXPECT_EQ(json::toInt(parse("3.7")), 3);
  EXPECT_FALSE(json::strictInt(parse("3.7")).has_value());
  EXPECT_EQ(json::numberInt(parse("1e30")), std::numeric_limits<qint64>::max());
}

TEST(JsonRead, ClampedIntHoldsHostileNumbersInRange) {
  struct Case {
    const char* literal;
    int want;
  };
  // Within [-5, 1000], fallback 7.
  const Case cases[] = {
      {"1e20", 1000},
      {"-1e20", -5},
      {"9223372036854775808", 1000},   // 2^63
      {"-9223372036854775809", -5},
      {"18446744073709551616", 1000},  // 2^64
      {"\"NaN\"", 7},
      {"\"Infinity\"", 7},
      {"\"1e20\"", 7},
      {"null", 7},
      {"12.9", 12},
      {"-3.5", -3},
      {"2147483648", 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(json::clampedInt(parse(c.literal), -5, 1000, 7), c.want) << c.literal;
  EXPECT_EQ(json::clampedInt(QJsonValue(QJsonValue::Undefined), 0, 9, 3), 3);
  const int big = std::numeric_limits<int>::max();
  EXPECT_EQ(json::clampedInt(parse("1e300"), 0, big), big);
}

TEST(JsonRead, WholeIntHoldsTheIntRange) {
  const int top = std::numeric_limits<int>::max();
  const int bottom = std::numeric_limits<int>::min();
  // With no range given, the limits of int themselves are the range, and a value beyond them stops
  // there.
  EXPECT_EQ(json::wholeInt(parse("1e20")), top);
  EXPECT_EQ(json::wholeInt(parse("-1e20")), bottom);
  EXPECT_EQ(json::wholeInt(parse("-3.5")), -3);
  EXPECT_EQ(json::wholeInt(parse("\"4\""), -1), -1);
  EXPECT_EQ(json::wholeInt(QJsonValue(QJsonValue::Undefined), -1), -1);
}

TEST(JsonRead, TextsOfAListReadNullAsNothingOrAsTheWord) {
  const QJsonValue list = parse(R"(["ada", 3, null, true])");
  // The two readers differ only in the null entry: texts keeps an empty string in its place,
  // itemTexts the word. Either way the entry isn't dropped, so positions match the list.
  EXPECT_EQ(json::texts(list), (QStringList{"ada", "3", "", "true"}));
  EXPECT_EQ(json::itemTexts(list), (QStringList{"ada", "3", "null", "true"}));
  EXPECT_TRUE(json::texts(parse(R"({"a": "b"})")).isEmpty());
  EXPECT_TRUE(json::itemTexts(parse("\"ada\"")).isEmpty());
  EXPECT_EQ(json::itemText(QJsonValue(QJsonValue::Undefined)), QString());
}

// Every service number with a range goes through this one reader: what a
// cast would wrap (1e30, 1e300, NaN-like values beyond 64 bits) is refused.
TEST(JsonRead, BoundedIntRefusesWhatACastWouldWrap) {
  struct Case {
    const char* in;
    qint64 low;
    qint64 high;
    std::optional<qint64> want;
  };
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  // A value out of range is refused, not moved to the limit: 101 with a top of 100 gives nullopt.
  // 9.3e18 lies just above the 64-bit maximum of about 9.22e18, and 1e10 fits 64 bits but not the
  // int range asked for. Fractions inside the range are still cut toward zero.
  const std::vector<Case> cases = {
      {"12", 0, 100, 12},
      {"7.9", 0, 100, 7},
      {"-2.5", -10, 10, -2},
      {"101", 0, 100, std::nullopt},
      {"-1", 0, 100, std::nullopt},
      {"1e30", kMin, kMax, std::nullopt},
      {"-1e300", kMin, kMax, std::nullopt},
      {"9223372036854775807", kMin, kMax, kMax},
      {"9.3e18", kMin, kMax, std::nullopt},
      {"1e10", 0, std::numeric_limits<int>::max(), std::nullopt},
      {"\"12\"", 0, 100, std::nullopt},
      {"null", 0, 100, std::nullopt},
      {"true", 0, 100, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(json::boundedInt(parse(c.in), c.low, c.high), c.want) << c.in;
  EXPECT_EQ(json::intNumber(parse("3e9")), std::nullopt);
  EXPECT_EQ(json::intNumber(parse("-2147483648")), std::numeric_limits<int>::min());
}

TEST(JsonRead, ScaledIntChecksTheProductBeforeItIsFormed) {
  EXPECT_EQ(json::scaledInt(parse("1700000000"), 1000), qint64(1700000000000));
  // 9.3e15 fits 64 bits; a thousand times it does not.
  EXPECT_EQ(json::scaledInt(parse("9.3e15"), 1000), std::nullopt);
  EXPECT_EQ(json::scaledInt(parse("1e300"), 1000), std::nullopt);
  // The range applies to the product, not to the number read: 300000000000 * 1000 is above the
  // latest time allowed, and -5 * 1000 = -5000 is below 1.
  EXPECT_EQ(json::scaledInt(parse("300000000000"), 1000, 1, json::kLatestEpochMs), std::nullopt);
  EXPECT_EQ(json::scaledInt(parse("-5"), 1000, 1, json::kLatestEpochMs), std::nullopt);
}
