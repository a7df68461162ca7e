/*
 * Checks how a newly fetched page of messages is merged into the list already loaded. Loaded
 * messages with an id below the page's first one stay, the page takes over from there on, and
 * pending entries and those with id 0 go. The helpers tag each message with its source and reduce
 * a merged list to short strings, so one comparison covers both the order and which copy survived.
 */
#include "core/format_helpers/merge_page.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// A message by id, with a source tag so a test can tell the page's copy from the loaded one.
QJsonObject msg(qint64 id, const char* from) { return {{"id", id}, {"from", from}}; }
// A pending entry has no id either, so only its flag tells it from a withoutId entry, which the
// merge keeps.
QJsonObject pending(const char* text) { return {{"pending", true}, {"text", text}}; }
QJsonObject withoutId(const char* text) { return {{"text", text}}; }

// "48L" for a loaded 48, "50P" for the page's 50, the text for an entry without an id.
QStringList tags(const QList<QJsonObject>& list) {
  QStringList out;
  for (const QJsonObject& m : list) {
    if (m.contains("id")) {
      // toInteger keeps all 64 bits of the id; going through a double would round the large ids of
      // the last test.
      out << QString::number(m.value("id").toInteger()) + m.value("from").toString();
    } else {
      out << m.value("text").toString();
    }
  }
  return out;
}

}  // namespace

TEST(MergePage, EmptyPageDropsPendingAndIdZeroOnly) {
  // An empty page has no first id and so replaces no range: 48 and 50 both stay, although neither
  // is on the page.
  const QList<QJsonObject> loaded{msg(48, "L"), pending("sending"), msg(0, "L"), withoutId("local"), msg(50, "L")};
  EXPECT_EQ(tags(mergePage(loaded, {})), (QStringList{"48L", "local", "50L"}));
}

TEST(MergePage, PageRangeIsReplacedAndNewEntriesAppended) {
  struct Case {
    const char* name;
    QList<QJsonObject> loaded;
    QList<QJsonObject> page;
    QStringList expected;
  };
  // In the first case the page starts at 50, so 48 stays and the loaded 50, 51 and 52 go. 52 is
  // not on the page and so does not come back. In the third case the loaded 53 goes although it
  // lies above the page's last id, 52. A first page entry without an id counts as 0, which leaves
  // no room below it, so the loaded 5 is dropped.
  const Case cases[] = {
      {"entry gone from the server is dropped",
       {msg(48, "L"), msg(50, "L"), msg(51, "L"), msg(52, "L")},
       {msg(50, "P"), msg(51, "P"), msg(53, "P"), msg(54, "P")},
       {"48L", "50P", "51P", "53P", "54P"}},
      {"a new page entry below a kept id goes in by id",
       {msg(48, "L"), msg(51, "L")},
       {msg(50, "P"), msg(51, "P")},
       {"48L", "50P", "51P"}},
      {"the newest deleted: the page reaches below the loaded list",
       {msg(51, "L"), msg(52, "L"), msg(53, "L")},
       {msg(50, "P"), msg(51, "P"), msg(52, "P")},
       {"50P", "51P", "52P"}},
      {"new entries between kept ones and after them",
       {msg(10, "L"), msg(20, "L"), msg(30, "L")},
       {msg(20, "P"), msg(25, "P"), msg(30, "P"), msg(31, "P")},
       {"10L", "20P", "25P", "30P", "31P"}},
      {"pending and id 0 go, an entry without an id stays in place",
       {msg(49, "L"), withoutId("local"), pending("sending"), msg(0, "L"), msg(50, "L")},
       {msg(50, "P")},
       {"49L", "local", "50P"}},
      {"the last of equal page ids replaces the loaded entry",
       {msg(50, "L")},
       {msg(50, "P"), {{"id", 50}, {"from", "Q"}}},
       {"50Q"}},
      {"a page whose first entry has no id keeps nothing below 0",
       {msg(5, "L")},
       {withoutId("odd"), msg(6, "P")},
       {"odd", "6P"}},
      {"empty loaded list takes the page",
       {},
       {msg(1, "P"), msg(2, "P")},
       {"1P", "2P"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tags(mergePage(c.loaded, c.page)), c.expected) << c.name;
}

TEST(MergePage, LeavesBothInputsUnchanged) {
  const QList<QJsonObject> loaded{msg(1, "L"), pending("x"), msg(2, "L")};
  const QList<QJsonObject> page{msg(2, "P"), msg(3, "P")};
  // QList shares its data until one side is written to, so a change to the originals would leave
  // these copies as they were.
  const QList<QJsonObject> loadedCopy = loaded;
  const QList<QJsonObject> pageCopy = page;
  (void)mergePage(loaded, page);
  EXPECT_EQ(loaded, loadedCopy);
  EXPECT_EQ(page, pageCopy);
}

TEST(MergePage, NeighbouringIdsAboveTwoToThe53KeepTheirOwnRecords) {
  // At this size doubles are 256 apart, so the ids from base - 1 to base + 4 would all round to
  // one value. The merge must compare them as integers.
  const qint64 base = 1234567890123456780;
  const QList<QJsonObject> loaded{msg(base - 1, "L"), msg(base + 1, "L"), msg(base + 2, "L")};
  const QList<QJsonObject> page{msg(base + 1, "P"), msg(base + 3, "P"), msg(base + 4, "P")};
  const auto tagOf = [](qint64 id, const char* from) { return QString::number(id) + from; };
  // The page starts at base + 1, so base - 1 stays, and the loaded base + 2 goes because the page
  // lacks it.
  EXPECT_EQ(tags(mergePage(loaded, page)),
            (QStringList{tagOf(base - 1, "L"), tagOf(base + 1, "P"), tagOf(base + 3, "P"), tagOf(base + 4, "P")}));
}
