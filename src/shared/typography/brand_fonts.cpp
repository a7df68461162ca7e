#include "shared/typography/brand_fonts.h"

#include "core/logging/app_logger.h"

#include <QFile>
#include <QFontDatabase>

// The resource lives in a static library; the initialiser must be named at global scope.
static void initUiResources() { Q_INIT_RESOURCE(ui_resources); }

namespace tavrune {

namespace {

void addFont(const QString& path) {
  if (!QFile::exists(path)) return;
  if (QFontDatabase::addApplicationFont(path) < 0) {
    AppLogger::instance().w(QStringLiteral("font not loaded: ") + path);
  }
}

}  // namespace

void loadBrandFonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  initUiResources();
  addFont(QStringLiteral(":/fonts/cinzel-latin-400-normal.ttf"));
  addFont(QStringLiteral(":/fonts/cinzel-latin-700-normal.ttf"));
  // Shipped with the app: few systems carry an Old Turkic face. Windows also
  // has its historic-scripts face, which the family list falls back to.
  addFont(QStringLiteral(":/fonts/NotoSansOldTurkic-Regular.ttf"));
}

QStringList runeFontFamilies() {
  return {QString::fromLatin1(kOldTurkicFamily), QString::fromLatin1(kOldTurkicFallbackFamily)};
}

}  // namespace tavrune
