/*
 * Checks the bundled table of interface texts and its use by the sources. One helper reads the
 * embedded JSON and another parses it once for the tests that walk its entries, while the first
 * test reads the raw bytes to see what parsing would hide. Two further helpers strip comments from
 * C++ code and pull out keys passed as whole literals, and a test on a sample snippet pins what
 * they find. The last two tests compare keys with the table, one by scanning the source tree and
 * one from a list file, and both skip when no source directory is defined.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

// The resource lives in a static library; the initialiser must be named at global scope.
static void initCoreResources() { Q_INIT_RESOURCE(core_resources); }

namespace {

const QStringList kLanguages = {"tr", "en", "ar", "de", "ru"};

// The resource has to be registered before the open, or the path would not resolve. A failed open
// gives an empty array, which the first test reports as a missing resource.
QByteArray rawTable() {
  initCoreResources();
  QFile file(":/l10n/texts.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Parsed on first use and shared by the tests. Broken JSON turns into an empty object here, so the
// callers first assert a size above zero; otherwise their loops would pass without checking
// anything.
const QJsonObject& table() {
  static const QJsonObject parsed = QJsonDocument::fromJson(rawTable()).object();
  return parsed;
}

// A set, so neither order nor repetition counts: "{a} and {b}, {a}" gives {a} and {b}.
QSet<QString> placeholders(const QString& text) {
  static const QRegularExpression re("\\{[A-Za-z0-9_]+\\}");
  QSet<QString> found;
  for (auto it = re.globalMatch(text); it.hasNext();) found.insert(it.next().captured(0));
  return found;
}

// Drops comments but keeps string literals, so a commented-out call is not taken for a use.
QString withoutComments(const QString& code) {
  QString out;
  out.reserve(code.size());
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = code[i];
    // Past the last character this is a null QChar, which matches neither comment form and avoids
    // reading beyond the end.
    const QChar next = i + 1 < n ? code[i + 1] : QChar();
    if (c == '/' && next == '/') {
      while (i < n && code[i] != '\n') ++i;
      // The inner loop stops on the line break and the outer ++i then steps over it, so it is put
      // back by hand.
      out += '\n';
    } else if (c == '/' && next == '*') {
      i += 2;
      while (i + 1 < n && !(code[i] == '*' && code[i + 1] == '/')) ++i;
      ++i;
      out += ' ';
    } else if (c == '"' || c == '\'') {
      out += c;
      for (++i; i < n && code[i] != c; ++i) {
        out += code[i];
        // Copies the escaped character along with its backslash, so \" inside a literal does not
        // end it.
        if (code[i] == '\\' && i + 1 < n) out += code[++i];
      }
      if (i < n) out += code[i];
    } else {
      out += c;
    }
  }
  return out;
}

// Text keys passed as a whole literal to a lookup; composed keys ("kb_" + id) are not literals.
QStringList literalKeys(const QString& code) {
  // The word boundary keeps format( and at( from matching as t(. The closing parenthesis must
  // follow the literal directly, which leaves out t("kb_" + id).
  static const QRegularExpression call(
      "\\b(?:t|tr_key|trKey)\\(\\s*(?:QStringLiteral\\(\\s*|QLatin1String\\(\\s*|u8?)?"
      "\"([a-z][a-z0-9_]*)\"(?:_s|_L1)?\\s*\\)");
  // The key is the last argument here. The lazy part passes over a first argument with its own
  // parentheses, such as reply.value("error").toString(), but stops at a semicolon so a match
  // cannot run into the next statement.
  static const QRegularExpression fallback(
      "\\btServerError\\([^;]*?,\\s*(?:QStringLiteral\\(\\s*|u)?\"([a-z][a-z0-9_]*)\"\\s*\\)");
  const QString clean = withoutComments(code);
  QStringList keys;
  // Matches of the first pattern all come before those of the second, so the result is not
  // strictly in source order.
  for (const auto* re : {&call, &fallback}) {
    for (auto it = re->globalMatch(clean); it.hasNext();) keys << it.next().captured(1);
  }
  return keys;
}

}  // namespace

TEST(TextsTable, IsOneJsonObjectWithDistinctWellFormedKeys) {
  const QByteArray raw = rawTable();
  ASSERT_FALSE(raw.isEmpty()) << "resource :/l10n/texts.json is missing or empty";
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(raw, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString()
                                                   << " at offset " << error.offset;
  ASSERT_TRUE(doc.isObject());
  const QJsonObject obj = doc.object();
  EXPECT_GT(obj.size(), 0);

  // The parser keeps only the last of two equal keys, so count the keys in the text itself.
  static const QRegularExpression topKey("^  \"([^\"]+)\": \\{", QRegularExpression::MultilineOption);
  std::map<QString, int> seen;
  for (auto it = topKey.globalMatch(QString::fromUtf8(raw)); it.hasNext();) ++seen[it.next().captured(1)];
  for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << "duplicate key " << key.toStdString();
  // The pattern sees a key only when it is indented by exactly two spaces and its object opens on
  // the same line. A differing count means the layout has changed and some keys escaped the
  // duplicate check.
  EXPECT_EQ(static_cast<qsizetype>(seen.size()), obj.size());

  // The same form that literalKeys searches for; a key outside it would not be found in the
  // sources.
  static const QRegularExpression keyForm("^[a-z][a-z0-9_]*$");
  for (const QString& key : obj.keys()) EXPECT_TRUE(keyForm.match(key).hasMatch()) << key.toStdString();
}

TEST(TextsTable, EveryEntryHasFiveNonEmptyTextsThatAreNotTheKey) {
  const QJsonObject& obj = table();
  ASSERT_GT(obj.size(), 0);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string key = it.key().toStdString();
    ASSERT_TRUE(it.value().isObject()) << key;
    const QJsonObject entry = it.value().toObject();
    // This loop catches extra languages and the next one missing ones, so together they demand
    // exactly the five.
    for (const QString& lang : entry.keys()) {
      EXPECT_TRUE(kLanguages.contains(lang)) << key << ": unknown language " << lang.toStdString();
    }
    for (const QString& lang : kLanguages) {
      // A missing language reads as an undefined value, whose toString() is empty, so it fails the
      // first two checks below.
      const QJsonValue text = entry.value(lang);
      EXPECT_TRUE(text.isString()) << key << " lacks " << lang.toStdString();
      EXPECT_FALSE(text.toString().trimmed().isEmpty()) << key << " is empty in " << lang.toStdString();
      EXPECT_NE(text.toString(), it.key()) << key << " shows its own key in " << lang.toStdString();
    }
  }
}

TEST(TextsTable, PlaceholdersAgreeWithEnglish) {
  const QJsonObject& obj = table();
  ASSERT_GT(obj.size(), 0);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const QJsonObject entry = it.value().toObject();
    const QSet<QString> english = placeholders(entry.value("en").toString());
    for (const QString& lang : kLanguages) {
      const QSet<QString> other = placeholders(entry.value(lang).toString());
      // Compared in both directions: if English has {name} and another language {nmae}, the first
      // loop reports {name} as lacking and the second {nmae} as stray.
      for (const QString& p : english) {
        EXPECT_TRUE(other.contains(p)) << it.key().toStdString() << " (" << lang.toStdString()
                                       << ") lacks " << p.toStdString();
      }
      for (const QString& p : other) {
        EXPECT_TRUE(english.contains(p)) << it.key().toStdString() << " (" << lang.toStdString()
                                         << ") has a stray " << p.toStdString();
      }
    }
  }
}

TEST(TextsTable, LiteralKeyExtractionFindsCallsOnly) {
  const QString code = R"code(
    label->setText(t("save"));
    auto a = L10n::t(QStringLiteral("cancel"));
    auto b = L10n::instance().t(u"retry");
    auto c = tr_key("ok") + trKey("close");
    auto d = tServerError(reply.value("error").toString(), "bad_invite");
    auto e = t("kb_" + id);                 // composed at run time
    // t("commented_out")
    /* t("block_comment") */
    auto f = json::text(value);
    auto g = QString("t(\"inside_string\")");
    auto h = format("at(\"x\")");
  )code";
  const QStringList keys = literalKeys(code);
  // The list is compared in order: the five lookups come first, then the server error's fallback
  // key. Nothing from the comments, the composed key or the quoted calls may appear.
  EXPECT_EQ(keys, (QStringList{"save", "cancel", "retry", "ok", "close", "bad_invite"}));
}

TEST(TextsTable, EveryLiteralKeyInTheSourcesExists) {
#ifndef TAVRUNE_SOURCE_DIR
  GTEST_SKIP() << "TAVRUNE_SOURCE_DIR is not defined for this test build";
#else
  QDir root(QStringLiteral(TAVRUNE_SOURCE_DIR));
  // Without a src folder the given directory itself is scanned.
  if (root.exists("src")) root.cd("src");
  ASSERT_TRUE(root.exists()) << root.path().toStdString();
  const QJsonObject& obj = table();
  ASSERT_GT(obj.size(), 0);

  // Counted so that a tree without any matching file fails instead of passing with nothing
  // checked.
  int files = 0;
  QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    ++files;
    for (const QString& key : literalKeys(QString::fromUtf8(file.readAll()))) {
      EXPECT_TRUE(obj.contains(key)) << root.relativeFilePath(file.fileName()).toStdString()
                                     << " looks up the missing key \"" << key.toStdString() << "\"";
    }
  }
  EXPECT_GT(files, 0) << "no sources found under " << root.path().toStdString();
#endif
}

// Every key the client looks up by a fixed text, however the code hands it to
// the table (a literal at the call, a row of a table, a value passed along),
// has its entry: the list beside this test names them all.
TEST(TextsTable, EveryFixedKeyOfTheClientHasAnEntry) {
#ifndef TAVRUNE_SOURCE_DIR
  GTEST_SKIP() << "TAVRUNE_SOURCE_DIR is not defined for this test build";
#else
  QFile list(QStringLiteral(TAVRUNE_SOURCE_DIR "/tests/core/l10n/fixed_text_keys.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << list.fileName().toStdString();
  const QJsonObject& obj = table();
  QStringList keys;
  for (const QByteArray& line : list.readAll().split('\n')) {
    // Trimming also removes a carriage return, and blank lines are skipped.
    const QString key = QString::fromUtf8(line).trimmed();
    if (!key.isEmpty()) keys << key;
  }
  // Pins the length of the list: adding or removing a key there means changing this number too.
  EXPECT_EQ(keys.size(), 1384);
  // The set drops repeats, so one key listed twice makes it one smaller than the list.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "a key is listed twice";
  for (const QString& key : keys) EXPECT_TRUE(obj.contains(key)) << "no entry for \"" << key.toStdString() << "\"";
#endif
}
