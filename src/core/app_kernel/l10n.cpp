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

using Entry = QHash<QString, QString>;  // language -> text
using Table = QHash<QString, Entry>;

const QString kEnglish = QStringLiteral("en");

Table toTable(const QJsonObject& json) {
  Table table;
  table.reserve(json.size());
  for (auto it = json.begin(); it != json.end(); ++it) {
    const QJsonObject texts = it.value().toObject();
    Entry entry;
    for (auto text = texts.begin(); text != texts.end(); ++text) {
      if (text.value().isString()) entry.insert(text.key(), text.value().toString());
    }
    table.insert(it.key(), entry);
  }
  return table;
}

Table loadResourceTable() {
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
  return toTable(doc.object());
}

struct L10nState {
  std::optional<Table> table;
  QString lang = L10n::deviceLanguage();
};

L10nState& l10nState() {
  static L10nState s;
  return s;
}

const Table& table() {
  L10nState& s = l10nState();
  if (!s.table) s.table = loadResourceTable();
  return *s.table;
}

}  // namespace

QString L10n::t(const QString& key) {
  const Table& tbl = table();
  auto entry = tbl.constFind(key);
  if (entry == tbl.constEnd()) return key;
  auto text = entry->constFind(l10nState().lang);
  if (text != entry->constEnd()) return *text;
  text = entry->constFind(kEnglish);
  return text != entry->constEnd() ? *text : key;
}

QString L10n::lang() { return l10nState().lang; }

void L10n::setLang(const QString& code) {
  if (!languages().contains(code)) return;
  l10nState().lang = code;
  Prefs::setString(QStringLiteral("lang"), code);
  revision().raise();
}

void L10n::restoreLang(const QString& code) { l10nState().lang = code; }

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

void L10n::setTableForTesting(const QJsonObject& json) { l10nState().table = toTable(json); }

void L10n::resetForTesting() {
  L10nState& s = l10nState();
  s.table.reset();
  s.lang = deviceLanguage();
  revision().resetForTesting();
}

}  // namespace tavrune
