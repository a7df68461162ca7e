#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavrune {

class RevisionCounter;

// The translation table (":/l10n/texts.json": key -> language -> text), the
// current language and the revision that makes the whole UI rebuild. Only
// the current language's texts are kept; a change of language reads the
// table again. Texts keep their placeholders ("{n}", "{code}"); callers fill
// them in.
class L10n {
 public:
  L10n() = delete;

  // The text of `key` in the current language, else in English, else the key.
  static QString t(const QString& key);

  static QString lang();
  // Switches the UI language for one of the five supported codes (stores it
  // and raises the revision); any other code changes nothing.
  static void setLang(const QString& code);
  // Takes the stored language at start-up as it is: no check, no write, no
  // revision. A code outside the five makes every lookup fall back to English.
  static void restoreLang(const QString& code);

  // Raised on every change that needs the whole UI rebuilt.
  static RevisionCounter& revision();

  // "tr", "en", "ar", "de", "ru".
  static const QStringList& languages();
  // The platform's language when it is one of the five, else "en".
  static QString deviceLanguage();

  // Replaces the table (the resource is then never read).
  static void setTableForTesting(const QJsonObject& table);
  // Device language, revision 0, and the table read again from the resource.
  static void resetForTesting();
};

// Short name for L10n::t.
inline QString t(const QString& key) { return L10n::t(key); }

}  // namespace tavrune
