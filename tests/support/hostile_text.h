#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace tavrune::testing {

// Service texts that look like markup: each must reach the screen as the
// characters it is.
inline QStringList hostileTexts() {
  return {
      QStringLiteral("<b>bold</b>"),
      QStringLiteral("<img src=\"/tmp/tavrune-no-such-fifo\">"),
      QStringLiteral("<a href=\"file:///etc/passwd\">open me</a>"),
      QStringLiteral("<"),
      QStringLiteral("a < b & c > d"),
  };
}

// What a tooltip or an AutoText label shows for `text`: Qt renders anything
// that looks like markup as rich text.
inline QString shownText(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

// What a notification server that reads the body as markup shows.
inline QString shownAsMarkup(const QString& body) {
  QTextDocument document;
  document.setHtml(body);
  return document.toPlainText();
}

}  // namespace tavrune::testing
