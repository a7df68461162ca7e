/*
 * Reads and switches the accent colour kept in AppSettings::accent.
 */
#include "shared/theme/brand.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/revision_counter.h"

#include <algorithm>

namespace tavrune {

QColor kBrand() { return QColor::fromRgba(AppSettings::accent); }

void setAccent(const QColor& colour) {
  const quint32 argb = colour.rgba();
  // The alpha counts in the match too.
  if (std::find(kAccentPresets.begin(), kAccentPresets.end(), argb) == kAccentPresets.end()) return;
  if (argb == AppSettings::accent) return;
  // Stored first, so a listener that reads kBrand() gets the new colour.
  AppSettings::accent = argb;
  brandRevision().raise();
}

RevisionCounter& brandRevision() {
  static RevisionCounter counter;
  return counter;
}

}  // namespace tavrune
