#include "shared/typography/script_fallbacks.h"

#include "core/logging/app_logger.h"
#include "shared/typography/brand_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <iterator>

namespace tavrune {

namespace {

// Faces of symbols only (no letters of a script, so no script's own order
// changes), in the order the system lists them.
const char* const kSymbolFaces[] = {"Noto Sans Symbols2", "Noto Sans Symbols", "Segoe UI Symbol", "Apple Symbols"};
const char* const kEmojiFaces[] = {"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Twemoji", "Noto Emoji"};

// The names a font can ask for without naming an installed family.
const char* const kGenericFamilies[] = {"Sans Serif", "Serif", "Monospace", "sans-serif", "serif", "monospace"};

QStringList installedOf(const QStringList& installed, const char* const* names, int count, bool firstOnly) {
  QStringList found;
  for (int i = 0; i < count; ++i) {
    const QString name = QString::fromLatin1(names[i]);
    if (!installed.contains(name, Qt::CaseInsensitive)) continue;
    found << name;
    if (firstOnly) break;
  }
  return found;
}

// The installed family a font resolves to, read before any fallback is put
// behind a family.
QFont namingItsFamily(QFont font) {
  font.setFamilies({QFontInfo(font).family()});
  return font;
}

// Resolved when first asked for, not at start: resolving a generic name costs
// a look-up of the system's fallback faces, and the first screen shows no
// fixed-pitch text. The generic name's own fallbacks are set aside meanwhile,
// else it would resolve to the first face standing behind it.
QFont& fixedPitch() {
  static QFont font = [] {
    const QFont generic = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QStringList setAside;
    for (const QString& family : generic.families()) {
      const QStringList behind = QFont::substitutes(family);
      if (behind.isEmpty()) continue;
      setAside << family;
      QFont::removeSubstitutions(family);
    }
    QFont named = namingItsFamily(generic);
    if (!setAside.isEmpty()) {
      const QStringList behind = scriptFallbackFamilies();
      for (const QString& family : setAside) QFont::insertSubstitutions(family, behind);
    }
    return named;
  }();
  return font;
}

}  // namespace

QFont fixedPitchFont() { return fixedPitch(); }

QString colourEmojiFamily() {
  const QStringList found =
      installedOf(QFontDatabase::families(), kEmojiFaces, int(std::size(kEmojiFaces)), true);
  return found.isEmpty() ? QString() : found.first();
}

QFont textSymbolFont(QFont font) {
  QStringList families = font.families();
  if (families.isEmpty()) families << QFontInfo(font).family();
  families << installedOf(QFontDatabase::families(), kSymbolFaces, int(std::size(kSymbolFaces)), false);
  font.setFamilies(families);
  return font;
}

QStringList scriptFallbackFamilies() {
  const QStringList installed = QFontDatabase::families();
  QStringList families;
  if (installed.contains(QString::fromLatin1(kScriptBridgeFamily), Qt::CaseInsensitive)) {
    families << QString::fromLatin1(kScriptBridgeFamily);
  }
  families << installedOf(installed, kEmojiFaces, int(std::size(kEmojiFaces)), true);
  families << installedOf(installed, kSymbolFaces, int(std::size(kSymbolFaces)), false);
  // The app ships the Old Turkic face; the system's list, sorted by the
  // user's language, names it last.
  if (installed.contains(QString::fromLatin1(kOldTurkicFamily), Qt::CaseInsensitive)) {
    families << QString::fromLatin1(kOldTurkicFamily);
  }
  return families;
}

void installScriptFallbacks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  loadBrandFonts();
  if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/TavruneScriptBridge.ttf")) < 0) {
    AppLogger::instance().w(QStringLiteral("script bridge face not loaded"));
  }
  // A generic name stops finding its own family once families stand behind
  // the others (digits and signs then came from the symbol faces), so the
  // app's font names its installed family first (the fixed-pitch one does
  // when it is first asked for).
  QGuiApplication::setFont(namingItsFamily(QGuiApplication::font()));
  const QStringList behind = scriptFallbackFamilies();
  QStringList families = QFontDatabase::families();
  for (const char* generic : kGenericFamilies) families << QString::fromLatin1(generic);
  families << QGuiApplication::font().families() << QFontDatabase::systemFont(QFontDatabase::GeneralFont).families()
           << QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
  for (const QString& family : families) {
    QStringList own = behind;
    own.removeIf([&](const QString& f) { return f.compare(family, Qt::CaseInsensitive) == 0; });
    if (!own.isEmpty()) QFont::insertSubstitutions(family, own);
  }
}

}  // namespace tavrune
