#include "core/app_kernel/l10n.h"

#include "core/app_kernel/prefs.h"
#include "core/app_kernel/revision_counter.h"
#include "core/logging/app_logger.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLocale>

#include <optional>

// The table lives in the resources of a static library, which the linker
// registers only on request; Q_INIT_RESOURCE must be used outside a namespace.
static void initCoreResources() { Q_INIT_RESOURCE(core_resources); }

namespace tavrune {

namespace {

// key -> text in the current language, or in English where it has none.
// Only one language is held: the whole table of five costs several times
// the file's size in memory and is read again on a switch.
using Texts = QHash<QString, QString>;

const QString kEnglish = QStringLiteral("en");

Texts textsIn(const QJsonObject& table, const QString& lang) {
  Texts texts;
  texts.reserve(table.size());
  for (auto it = table.begin(); it != table.end(); ++it) {
    const QJsonObject entry = it.value().toObject();
    QJsonValue text = entry.value(lang);
    if (!text.isString()) text = entry.value(kEnglish);
    if (text.isString()) texts.insert(it.key(), text.toString());
  }
  texts.squeeze();
  return texts;
}

QJsonObject readResourceTable() {
  initCoreResources();
  QFile file(QStringLiteral(":/l10n/texts.json"));
  if (!file.open(QIODevice::ReadOnly)) {
    AppLogger::instance().w(QStringLiteral("Translation table missing; texts show their keys"));
    return {};
  }
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (!doc.isObject()) {
    AppLogger::instance().w(QStringLiteral("Translation table unreadable: ") + error.errorString());
    return {};
  }
  return doc.object();
}

struct L10nState {
  // The current language's texts, read on first use after each change of
  // the language or the table.
  std::optional<Texts> texts;
  // A table set by a test stays for every language; none: the resource.
  std::optional<QJsonObject> testTable;
  QString lang = L10n::deviceLanguage();
};

L10nState& l10nState() {
  static L10nState s;
  return s;
}

const Texts& texts() {
  L10nState& s = l10nState();
  if (!s.texts) s.texts = textsIn(s.testTable ? *s.testTable : readResourceTable(), s.lang);
  return *s.texts;
}

void useLanguage(const QString& code) {
  L10nState& s = l10nState();
  if (s.lang == code) return;
  s.lang = code;
  s.texts.reset();
}

}  // namespace

QString L10n::t(const QString& key) {
  const Texts& all = texts();
  auto text = all.constFind(key);
  return text != all.constEnd() ? *text : key;
}

QString L10n::lang() { return l10nState().lang; }

void L10n::setLang(const QString& code) {
  if (!languages().contains(code)) return;
  useLanguage(code);
  Prefs::setString(QStringLiteral("lang"), code);
  revision().raise();
}

void L10n::restoreLang(const QString& code) { useLanguage(code); }

RevisionCounter& L10n::revision() {
  static RevisionCounter counter;
  return counter;
}

const QStringList& L10n::languages() {
  static const QStringList codes = {QStringLiteral("tr"), QStringLiteral("en"), QStringLiteral("ar"),
                                    QStringLiteral("de"), QStringLiteral("ru")};
  return codes;
}

QString L10n::deviceLanguage() {
  const QString code = QLocale::languageToCode(QLocale::system().language());
  return languages().contains(code) ? code : kEnglish;
}

void L10n::setTableForTesting(const QJsonObject& json) {
  L10nState& s = l10nState();
  s.testTable = json;
  s.texts.reset();
}

void L10n::resetForTesting() {
  L10nState& s = l10nState();
  s.testTable.reset();
  s.texts.reset();
  s.lang = deviceLanguage();
  revision().resetForTesting();
}

}  // namespace tavrune
