/*
 * Small text helpers for avatars, colours, message nonces and length limits, independent of each
 * other.
 */
#include "core/format_helpers/text_helpers.h"

#include "core/time/clock.h"

#include <QTextBoundaryFinder>

namespace tavrune {

QString avatarInitial(const std::optional<QString>& name) {
  const QString text = name.value_or(QString());
  if (text.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = graphemes.toNextBoundary();
  return text.left(end > 0 ? end : text.size()).toUpper();
}

quint32 hexColor(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return kHexColorFallback;
  QString digits = *text;
  const qsizetype hash = digits.indexOf(QLatin1Char('#'));
  // Only the first "#" goes; a second one makes the parse fail and gives the fallback.
  if (hash >= 0) digits.remove(hash, 1);
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok, 16);
  if (!ok) return kHexColorFallback;
  // Leading alpha digits are dropped and full opacity set: "80FF0000" gives 0xFFFF0000.
  return 0xFF000000u | static_cast<quint32>(value & 0xFFFFFFu);
}

QString newNonce() {
  static qint64 counter = 0;
  // The clock counts milliseconds; the microsecond digits only keep the form.
  const qint64 micros = Clock::instance().nowMs() * 1000;
  // The counter keeps nonces made within the same millisecond apart.
  return QStringLiteral("n%1-%2").arg(micros).arg(counter++);
}

QString cutToUnits(const QString& text, qsizetype units) {
  if (units <= 0) return {};
  if (text.size() <= units) return text;
  qsizetype cut = units;
  // Reading at(cut) is in range because the text is longer than `units`. A pair cut at 1 leaves an
  // empty text.
  if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) --cut;
  return text.left(cut);
}

}  // namespace tavrune
