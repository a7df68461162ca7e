/*
 * Tests the preference stores, in memory and in a JSON file, and the text form of real numbers in
 * key-value lists. Typed getters return nullopt when the stored value has another type, so callers
 * can fall back to a default. The file store collects changes in memory and writes them once per
 * event loop turn, on flush, or when it is destroyed. The tests therefore choose one of these
 * before they look at the disk, often by opening the same path a second time.
 */
#include "core/app_kernel/json_file_preferences_store.h"

#include "core/app_kernel/key_value_list.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. The bytes are on disk on return, since QFile closes
// itself at the end of the scope.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(PreferencesStore, ValueOfAnotherTypeReadsAsMissing) {
  MemoryPreferencesStore store({{"flag", "yes"},
                                {"whole", 3},
                                {"half", 2.5},
                                {"list", QJsonArray{"a", "b"}},
                                {"mixed", QJsonArray{"a", 1}}});
  EXPECT_EQ(store.getBool("flag"), std::nullopt);
  EXPECT_EQ(store.getString("flag"), "yes");
  EXPECT_EQ(store.getInt("whole"), 3);
  // JSON has a single number type, so 3 reads as an int and as a double, while 2.5 is refused as
  // an int instead of being rounded.
  EXPECT_EQ(store.getDouble("whole"), 3.0);
  EXPECT_EQ(store.getInt("half"), std::nullopt);
  EXPECT_EQ(store.getString("whole"), std::nullopt);
  EXPECT_EQ(store.getStringList("list"), (QStringList{"a", "b"}));
  EXPECT_EQ(store.getStringList("mixed"), QStringList{"a"}) << "only the foreign entry is skipped";
  EXPECT_EQ(store.getStringList("flag"), std::nullopt);
  EXPECT_EQ(store.getBool("absent"), std::nullopt);
}

TEST(JsonFilePreferencesStore, TypedValuesSurviveReopening) {
  QTemporaryDir dir;
  // The parent folders do not exist yet, so the store has to create them.
  const QString path = dir.filePath("nested/config/preferences.json");
  {
    auto store = JsonFilePreferencesStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->setBool("darkTheme", false));
    // This value does not fit a signed 32-bit int and the next one needs 33 bits, so integers must
    // pass through the file as 64-bit.
    EXPECT_TRUE(store->setInt("accent", 0xFF5865F2));
    EXPECT_TRUE(store->setInt("ptt_key", 0x100000801));
    EXPECT_TRUE(store->setDouble("textScale", 1.0));
    EXPECT_TRUE(store->setString("lang", "tr"));
    EXPECT_TRUE(store->setStringList("drafts", {"a=b", "c=d"}));
    EXPECT_TRUE(store->setString("gone", "x"));
    EXPECT_TRUE(store->remove("gone"));
  }
  // No event loop turn has run, so these values reach the file because the first store was
  // destroyed at the end of its scope.
  auto store = JsonFilePreferencesStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getBool("darkTheme"), false);
  EXPECT_EQ(store->getInt("accent"), 0xFF5865F2);
  EXPECT_EQ(store->getInt("ptt_key"), 0x100000801);
  EXPECT_EQ(store->getDouble("textScale"), 1.0);
  EXPECT_EQ(store->getString("lang"), "tr");
  EXPECT_EQ(store->getStringList("drafts"), (QStringList{"a=b", "c=d"}));
  EXPECT_FALSE(store->contains("gone"));
}

TEST(JsonFilePreferencesStore, DamagedFileIsKeptAsideNotOverwritten) {
  // Keeps time still, so the stamp in the file name is predictable and the second damaged file
  // below falls into the same second.
  ScopedVirtualClock clock;
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  // Cut off inside a string, so the parser has to reject it.
  const QByteArray damaged = R"({"darkTheme": false, "drafts": ["x=half)";
  writeAll(path, damaged);

  auto store = JsonFilePreferencesStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->keys().isEmpty());
  const QStringList aside = QDir(dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  const QString stamp = clock->now().toLocalTime().toString("yyyyMMdd-HHmmss");
  EXPECT_EQ(aside.first(), "preferences.json.corrupt-" + stamp);

  EXPECT_TRUE(store->setBool("compact", true));
  // Runs the queued write. The new file must appear under the original name while the set-aside
  // copy keeps its bytes.
  QCoreApplication::processEvents();
  EXPECT_EQ(readAll(dir.filePath(aside.first())), damaged);
  EXPECT_TRUE(QJsonDocument::fromJson(readAll(path)).isObject());

  // A second damaged file in the same second gets its own name.
  writeAll(path, "[1, 2]");
  // "[1, 2]" is valid JSON, but its root is not an object, so it counts as damaged too.
  ASSERT_TRUE(JsonFilePreferencesStore::open(path));
  EXPECT_EQ(QDir(dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Files).size(), 2);
}

TEST(JsonFilePreferencesStore, UnwritableFileReportsFailedWrites) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto store = JsonFilePreferencesStore::open(path);
  ASSERT_TRUE(store);
  // A folder where the file should be makes every atomic write fail.
  ASSERT_TRUE(QDir().mkpath(path));
  // The change is only queued here, so the failure shows up in flush.
  store->setBool("compact", true);
  EXPECT_FALSE(store->flush());
  EXPECT_TRUE(store->pending()) << "a failed write is tried again";
  // rmdir removes only an empty folder, so this also needs the failed write to have left nothing
  // inside.
  ASSERT_TRUE(QDir().rmdir(path));
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(JsonFilePreferencesStore::open(path)->getBool("compact"), true);
}

TEST(JsonFilePreferencesStore, ChangesOfOneTurnShareOneWriteAndNothingIsLostWithoutATurn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto store = JsonFilePreferencesStore::open(path);
  ASSERT_TRUE(store);
  // Seven lists set and one removed make eight changes, one write and six remaining keys.
  for (int i = 0; i < 7; ++i) store->setStringList(QStringLiteral("list%1").arg(i), {"a=b"});
  store->remove("list6");
  EXPECT_EQ(store->writeCount(), 0) << "nothing is written inside the turn";
  QCoreApplication::processEvents();
  EXPECT_EQ(store->writeCount(), 1);
  EXPECT_FALSE(store->pending());
  EXPECT_EQ(JsonFilePreferencesStore::open(path)->keys().size(), 6);
  QCoreApplication::processEvents();
  EXPECT_EQ(store->writeCount(), 1) << "no change, no write";

  // The store goes away (quit) right after a change, before any turn.
  store->setString("lang", "de");
  store.reset();
  EXPECT_EQ(JsonFilePreferencesStore::open(path)->getString("lang"), "de");
}

TEST(KeyValueList, RealsUseTheShortestTextWithAFraction) {
  struct Case {
    double value;
    const char* text;
  };
  // The sum needs all 17 digits to read back as the same double, and whole numbers keep a ".0".
  // The second loop compares exactly, so a rounded text would fail.
  const Case cases[] = {{1.0, "1.0"}, {0.35, "0.35"}, {2, "2.0"}, {0.1 + 0.2, "0.30000000000000004"}, {-1.5, "-1.5"}};
  for (const Case& c : cases) EXPECT_EQ(kv::formatReal(c.value), c.text) << c.value;
  for (const Case& c : cases) EXPECT_EQ(QString::fromLatin1(c.text).toDouble(), c.value);
}
