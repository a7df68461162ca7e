#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace tavrune {

// Emoji the toolkit takes from a bitmap colour face (one picture per emoji,
// no outlines). It reads such a picture again, decoding it, each time it
// measures or shapes the emoji: some hundred times what a letter costs, and a
// message body is shaped at its first layout, a chip or a mark at its first
// paint. Bodies lay such an emoji out as a stand-in of the same advance in the
// body's own font (the same text, so breaks and hits stay where they were)
// and draw its picture over it; the advance and the picture are made once
// per emoji, font and density.

struct ColourEmojiRun {
  int from = 0;
  int length = 0;
};

// False when no character of `text` could come from an emoji face: such a
// text has no runs, whatever the font (which is then not needed).
bool mayHoldColourEmoji(QStringView text);

// The grapheme clusters of `text` that are one emoji (a character, perhaps
// asking for its colour form) which `font` takes from a bitmap colour face,
// in order. Sequences (joined, modified, flags) stay the toolkit's to lay out.
QList<ColourEmojiRun> colourEmojiRuns(const QString& text, const QFont& font);

// The advance of `cluster` in `font`, as the toolkit lays it out.
qreal colourEmojiAdvance(const QString& cluster, const QFont& font);

// `cluster` drawn in `font` at `dpr`, left to right from `offset` (a
// fraction of a device pixel, in sixteenths), its baseline
// `QFontMetricsF(font).ascent()` below that: placed on whole device pixels,
// it lands where the toolkit would draw it.
QImage colourEmojiPicture(const QString& cluster, const QFont& font, qreal dpr, QPoint sixteenths);

}  // namespace tavrune
