/*
 * Checks the excerpt built around a reported message: up to three messages before it, then the
 * message itself marked with ">>", each on its own line as name and text. The report is located in
 * the list by its id, and the lines are written from the list's own records.
 */
#include "core/format_helpers/report_context.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonObject m(qint64 id, const char* user, const char* text) { return {{"id", id}, {"username", user}, {"text", text}}; }

const QList<QJsonObject> kFive{m(1, "a", "one"), m(2, "b", "two"), m(3, "c", "three"), m(4, "d", "four"),
                               m(5, "e", "five")};

}  // namespace

TEST(ReportContext, TakesTheReportedMessageAndUpToThreeBefore) {
  EXPECT_EQ(buildReportContext(kFive, kFive[1]), "   a: one\n>> b: two");
  EXPECT_EQ(buildReportContext(kFive, kFive[4]), "   b: two\n   c: three\n   d: four\n>> e: five");
  EXPECT_EQ(buildReportContext(kFive, kFive[0]), ">> a: one");
}

TEST(ReportContext, FindsByIdThenFallsBackToTheLast) {
  // An edited copy is another record but has the same id.
  QJsonObject edited = kFive[2];
  edited["text"] = "three (edited)";
  // The excerpt shows the loaded "three", not the text of the edited copy passed in.
  EXPECT_EQ(buildReportContext(kFive, edited), "   a: one\n   b: two\n>> c: three");
  // Neither 99 nor 0 is an id in the list, so the last entry is marked, and nothing of the message
  // passed in is shown.
  EXPECT_EQ(buildReportContext(kFive, m(99, "z", "gone")), "   b: two\n   c: three\n   d: four\n>> e: five");
  EXPECT_EQ(buildReportContext(kFive, QJsonObject{{"id", 0}, {"text", "x"}}),
            "   b: two\n   c: three\n   d: four\n>> e: five");
}

TEST(ReportContext, MissingValuesShowAsNullAndAnEmptyListGivesNothing) {
  const QList<QJsonObject> list{QJsonObject{{"id", 7}}};
  EXPECT_EQ(buildReportContext(list, list[0]), ">> null: null");
  EXPECT_EQ(buildReportContext({}, kFive[0]), "");
}
