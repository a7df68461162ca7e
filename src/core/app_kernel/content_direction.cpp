/*
 * Scans the text by code point and stops at the first character that falls in a right-to-left or
 * left-to-right range. "12 abc" passes over the digits and the space, then "a" decides.
 */
#include "core/app_kernel/content_direction.h"

namespace tavrune {

namespace {

bool rightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool leftToRight(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x00C0 && c <= 0x024F) ||
         (c >= 0x0400 && c <= 0x04FF);
}

}  // namespace

Qt::LayoutDirection contentDirection(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text.at(i).unicode();
    // A lone surrogate stands for itself and decides nothing.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      // The pair takes two places in the string, so its low half is skipped too.
      ++i;
    }
    if (rightToLeft(c)) return Qt::RightToLeft;
    if (leftToRight(c)) return Qt::LeftToRight;
  }
  return Qt::LeftToRight;
}

}  // namespace tavrune
