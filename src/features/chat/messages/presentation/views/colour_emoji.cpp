#include "features/chat/messages/presentation/views/colour_emoji.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// Only the GUI thread lays out and paints rows. A hold that is full starts
// afresh; what is in view is made again as it is drawn.
constexpr qsizetype kHoldLimit = 1024;

template <typename Key, typename Value>
Value* heldOrNew(QHash<Key, Value>& hold, const Key& key, bool& fresh) {
  auto it = hold.find(key);
  fresh = it == hold.end();
  if (fresh) {
    if (hold.size() >= kHoldLimit) hold.clear();
    it = hold.insert(key, Value{});
  }
  return &*it;
}

// Characters that take the face of the character before them.
bool joins(char32_t c) {
  return c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
}

// The code point at `i` (a whole pair when it starts one).
char32_t codePointAt(QStringView text, qsizetype i) {
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
  }
  return text[i].unicode();
}

// Below this no character is drawn from an emoji face by any font the rows use.
bool mayBeEmoji(char32_t c) { return c >= 0x2000; }

// A face of colour pictures per glyph: its strikes are indexed by a CBLC
// (or sbix) table; the pictures themselves are in CBDT, many megabytes.
bool bitmapColourFace(const QRawFont& face) {
  static QHash<QString, bool> known;
  bool fresh = false;
  bool* colour = heldOrNew(known, face.familyName() + QLatin1Char('/') + face.styleName(), fresh);
  if (fresh) *colour = !face.fontTable("CBLC").isEmpty() || !face.fontTable("sbix").isEmpty();
  return *colour;
}

struct CharKey {
  QString families;
  char32_t c = 0;
  bool operator==(const CharKey&) const = default;
};
size_t qHash(const CharKey& k, size_t seed) { return qHashMulti(seed, k.families, k.c); }

// Whether `font` draws `c` from a bitmap colour face, found once per
// character and list of families (shaping it once).
bool fromColourFace(char32_t c, const QFont& font) {
  static QHash<CharKey, bool> known;
  bool fresh = false;
  bool* colour = heldOrNew(known, CharKey{font.families().join(QLatin1Char(',')), c}, fresh);
  if (fresh) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    *colour = !runs.isEmpty() && bitmapColourFace(runs.first().rawFont());
  }
  return *colour;
}

struct ClusterKey {
  QString cluster;
  QFont font;
  qreal dpr = 0;  // 0: the advance only
  int sixteenthsX = 0;
  int sixteenthsY = 0;
  bool operator==(const ClusterKey&) const = default;
};
size_t qHash(const ClusterKey& k, size_t seed) {
  return qHashMulti(seed, k.cluster, k.font, k.dpr, k.sixteenthsX, k.sixteenthsY);
}

}  // namespace

bool mayHoldColourEmoji(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return mayBeEmoji(c.unicode()) || c.isSurrogate(); });
}

QList<ColourEmojiRun> colourEmojiRuns(const QString& text, const QFont& font) {
  QList<ColourEmojiRun> runs;
  // Most lines hold no character an emoji face could draw.
  if (!mayHoldColourEmoji(text)) return runs;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  int from = 0;
  for (int to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
    const char32_t first = codePointAt(text, from);
    const int firstLength = QChar::requiresSurrogates(first) ? 2 : 1;
    const int length = to - from;
    const bool single = length == firstLength || (length == firstLength + 1 && text[from + firstLength] == QChar(0xFE0F));
    if (single && mayBeEmoji(first) && !joins(first) && fromColourFace(first, font)) runs.append({from, length});
    from = to;
  }
  return runs;
}

qreal colourEmojiAdvance(const QString& cluster, const QFont& font) {
  static QHash<ClusterKey, qreal> known;
  bool fresh = false;
  qreal* advance = heldOrNew(known, ClusterKey{cluster, font, 0}, fresh);
  if (fresh) *advance = QFontMetricsF(font).horizontalAdvance(cluster);
  return *advance;
}

QImage colourEmojiPicture(const QString& cluster, const QFont& font, qreal dpr, QPoint sixteenths) {
  static QHash<ClusterKey, QImage> drawn;
  bool fresh = false;
  QImage* picture = heldOrNew(drawn, ClusterKey{cluster, font, dpr, sixteenths.x(), sixteenths.y()}, fresh);
  if (fresh) {
    const QFontMetricsF fm(font);
    const QSizeF size(std::ceil(colourEmojiAdvance(cluster, font)) + 2, std::ceil(fm.height()) + 2);
    *picture = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture->setDevicePixelRatio(dpr);
    picture->fill(Qt::transparent);
    QPainter p(picture);
    p.setFont(font);
    p.setLayoutDirection(Qt::LeftToRight);
    const QPointF offset = QPointF(sixteenths) / (16 * dpr);
    p.drawText(offset + QPointF(0, fm.ascent()), cluster);
  }
  return *picture;
}

}  // namespace tavrune
