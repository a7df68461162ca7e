#include "census/census_checks.h"

#include "census/census_keys.h"
#include "census/painted_texts.h"

#include "core/app_kernel/l10n.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/status/app_layer.h"
#include "shared/status/page_layer.h"
#include "shared/theme/tone.h"
#include "shared/typography/script_fallbacks.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/overlay_panel.h"
#include "support/user_click.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <unicode/uchar.h>

#include <algorithm>

namespace tavrune::census {

namespace {

QString described(const QWidget* w) { return QString::fromStdString(testing::user_click_detail::describe(w)); }

// Widgets that are parts of another control (a spin box's field, a line
// edit's clear button, a tab bar's scroll arrows) belong to that control.
bool insideAControl(const QWidget* w, const QWidget* window);

bool isInteractiveKind(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) {
    return true;
  }
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  return false;
}

bool insideAControl(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (isInteractiveKind(p)) return true;
  }
  return false;
}

// The part of `w` a user sees, in the window's coordinates.
QRect seenPart(const QWidget* w) { return testing::user_click_detail::visibleInWindow(w, w->rect()); }

QRect wholeInWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// The sheet or drawer open over the window, the last one opened: its scrim
// takes every press, so what lies under it is out of the user's reach.
QWidget* topPanelOf(QWidget* window) {
  QWidget* top = nullptr;
  for (QObject* child : window->children()) {
    auto* panel = qobject_cast<OverlayPanel*>(child);
    if (panel && panel->isVisible()) top = panel;
  }
  return top;
}

// Whether `upper` is stacked over `w`: at their nearest common ancestor the
// branch of `upper` comes later among the children.
bool stackedOver(const QWidget* upper, const QWidget* w) {
  const QWidget* lowerBranch = w;
  for (const QWidget* p = w->parentWidget(); p; lowerBranch = p, p = p->parentWidget()) {
    if (!p->isAncestorOf(upper)) continue;
    const QWidget* upperBranch = upper;
    while (upperBranch->parentWidget() != p) upperBranch = upperBranch->parentWidget();
    return p->children().indexOf(const_cast<QWidget*>(upperBranch)) >
           p->children().indexOf(const_cast<QWidget*>(lowerBranch));
  }
  return false;
}

// A page's game or video shown over the whole window hides the page under
// it from the user's reach.
bool underAPageLayer(const QWidget* w, const QList<QWidget*>& layers) {
  for (const QWidget* layer : layers) {
    if (layer->isAncestorOf(w)) continue;
    if (seenPart(layer).contains(seenPart(w)) && stackedOver(layer, w)) return true;
  }
  return false;
}

// The visible, enabled interactive controls of `window` a user can reach,
// outside any hidden part of the tree.
QList<QWidget*> controlsOf(QWidget* window) {
  QList<QWidget*> found;
  for (QWidget* w : widgetsInReach(window)) {
    if (isInteractiveKind(w) && !insideAControl(w, window)) found << w;
  }
  return found;
}

// The scroll area whose viewport (or content) holds `w`, nearest first.
const QAbstractScrollArea* scrollerOf(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) {
      return area;
    }
  }
  return nullptr;
}

// Whether the scroll area can bring all of `w` into its viewport.
bool scrollableTo(const QAbstractScrollArea* area, const QWidget* w) {
  const QWidget* viewport = area->viewport();
  const QRect inViewport(w->mapTo(viewport, QPoint(0, 0)), w->size());
  const QScrollBar* h = area->horizontalScrollBar();
  const QScrollBar* v = area->verticalScrollBar();
  // What the bars can still move, either way, from where they stand.
  const int left = h->value() - h->minimum(), right = h->maximum() - h->value();
  const int up = v->value() - v->minimum(), down = v->maximum() - v->value();
  const QRect reach = viewport->rect().adjusted(-left, -up, right, down);
  return reach.contains(inViewport) && inViewport.width() <= viewport->width() &&
         inViewport.height() <= viewport->height();
}

bool isLayer(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (isAppLayer(p)) return true;
    if (p->isWindow()) break;
  }
  return false;
}

// A button of the toolkit's own kinds, whose size hint is the room its
// text needs; a button that paints itself (a tile, a switch) lays out its
// own text.
bool drawsItsTextAsTheStyleDoes(const QAbstractButton* button) {
  const char* name = button->metaObject()->className();
  const auto* tool = qobject_cast<const QToolButton*>(button);
  if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return false;
  return qstrcmp(name, "QPushButton") == 0 || qstrcmp(name, "QToolButton") == 0 || qstrcmp(name, "QCheckBox") == 0 ||
         qstrcmp(name, "QRadioButton") == 0;
}

bool endsElided(const QString& text) { return text.endsWith(QChar(0x2026)); }

// The text a label shows as it is drawn: rich text as its plain words.
QString shownTextOf(const QLabel* label) {
  const QString text = label->text();
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text;
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText();
}

bool isRich(const QLabel* label) {
  return label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

bool ignorable(char32_t c) {
  return c == 0xFE0E || c == 0xFE0F || c == 0x200D || c == 0x200B || c == 0x200C || c == 0x200E || c == 0x200F ||
         c == 0x20E3 || c == 0x2028 || c == 0x2029 || c == 0x00AD || c == 0x2060 || (c >= 0xE0020 && c <= 0xE007F) ||
         QChar::isSpace(c) || c < 0x20 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// An emoji drawn as one: one shown in colour by default, or any emoji that a
// U+FE0F asks to be shown so.
bool wantsColour(char32_t c, char32_t next) {
  if (c < 0x80) return false;
  if (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)) return true;
  return next == 0xFE0F && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI);
}

bool isLatinOrDigit(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// What is wrong with the glyphs of `text` in `font`; empty when nothing.
QStringList glyphFaults(const QString& text, const QFont& font) {
  QStringList faults;
  if (text.isEmpty()) return faults;
  const QString own = QFontInfo(font).family();
  const QString colour = colourEmojiFamily();
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  const QList<uint> points = text.toUcs4();
  int at = 0;
  for (qsizetype i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    const int length = c > 0xFFFF ? 2 : 1;
    const int from = at;
    at += length;
    if (ignorable(c)) continue;
    const char32_t next = i + 1 < points.size() ? points[i + 1] : 0;
    const QList<QGlyphRun> runs = layout.glyphRuns(from, length);
    QString face;
    bool boxed = runs.isEmpty();
    for (const QGlyphRun& run : runs) {
      face = run.rawFont().familyName();
      if (!run.rawFont().isValid() || run.glyphIndexes().contains(0u)) boxed = true;
    }
    const QString letter = QString::fromUcs4(&c, 1);
    if (boxed) {
      faults << QStringLiteral("'%1' U+%2 has no glyph").arg(letter).arg(uint(c), 4, 16, QLatin1Char('0'));
    } else if (wantsColour(c, next) && face.compare(colour, Qt::CaseInsensitive) != 0) {
      faults << QStringLiteral("emoji '%1' from %2, not the colour face").arg(letter, face);
    } else if (isLatinOrDigit(c) && face.compare(own, Qt::CaseInsensitive) != 0) {
      faults << QStringLiteral("'%1' from %2, not its text's face %3").arg(letter, face, own);
    }
  }
  faults.removeDuplicates();
  return faults;
}

QString textOf(const QWidget* w) {
  // An elided label keeps the whole text and paints the lines it shows.
  if (const auto* elided = qobject_cast<const ElidedLabel*>(w)) return elided->shownLines().join(QLatin1Char('\n'));
  if (const auto* label = qobject_cast<const QLabel*>(w)) return shownTextOf(label);
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

bool near(QRgb p, const QColor& want, int tolerance) {
  return std::abs(qRed(p) - want.red()) <= tolerance && std::abs(qGreen(p) - want.green()) <= tolerance &&
         std::abs(qBlue(p) - want.blue()) <= tolerance;
}

// Whether the opaque pixel `p` is `ink` laid over `ground` at some coverage
// of at least half: a thin glyph's antialiased strokes never reach the
// ink itself, but lie on the line from the ground to it.
bool inkOver(QRgb p, const QColor& ink, const QColor& ground, int tolerance) {
  const double d[3] = {double(ink.red() - ground.red()), double(ink.green() - ground.green()),
                       double(ink.blue() - ground.blue())};
  const double e[3] = {double(qRed(p) - ground.red()), double(qGreen(p) - ground.green()),
                       double(qBlue(p) - ground.blue())};
  const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (length < 1) return near(p, ink, tolerance);
  const double coverage = (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / length;
  if (coverage < 0.5 || coverage > 1.2) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(e[i] - coverage * d[i]) > tolerance) return false;
  }
  return true;
}

// Whether `image` shows `want`: where the widget painted over its own
// `ground`, as `opaque` (the ink over that ground) at any coverage of half
// or more; where it painted over nothing, as `want` itself (a translucent
// ink keeps its colour there and carries its alpha apart).
bool holdsColour(const QImage& image, const QColor& want, const QColor& opaque, const QColor& ground, int tolerance) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = line[x];
      if (qAlpha(p) == 0) continue;
      if (qAlpha(p) < 250 ? near(p, want, tolerance) : near(p, opaque, tolerance) || inkOver(p, opaque, ground, tolerance)) {
        return true;
      }
    }
  }
  return false;
}

// The colour that fills most of `image`: what the text is drawn over.
QColor groundOf(const QImage& image) {
  QHash<QRgb, int> counts;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); y += 2) {
    for (int x = 0; x < argb.width(); x += 2) ++counts[argb.pixel(x, y) | 0xFF000000u];
  }
  QRgb best = 0xFF000000u;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  }
  return QColor::fromRgb(best);
}

QColor over(const QColor& ink, const QColor& ground) {
  const double a = ink.alphaF();
  return QColor::fromRgbF(float(ink.redF() * a + ground.redF() * (1 - a)), float(ink.greenF() * a + ground.greenF() * (1 - a)),
                          float(ink.blueF() * a + ground.blueF() * (1 - a)));
}

// A colour as a style sheet writes it: a name, "#rgb", "#rrggbb",
// "rgb(r, g, b)" or "rgba(r, g, b, a)" (a from 0 to 255, or 0.0 to 1.0).
std::optional<QColor> sheetColour(const QString& value) {
  const QString v = value.trimmed();
  static const QRegularExpression rgb(QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)(%?)\s*)?\)$)"));
  if (const QRegularExpressionMatch m = rgb.match(v); m.hasMatch()) {
    QColor c(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (m.capturedLength(4) > 0) {
      const double a = m.captured(4).toDouble();
      c.setAlphaF(float(m.capturedLength(5) > 0 ? a / 100 : m.captured(4).contains(QLatin1Char('.')) ? a : a / 255));
    }
    return c;
  }
  const QColor named = QColor::fromString(v);
  if (named.isValid()) return named;
  return std::nullopt;
}

// Whether a style sheet selector names `w` itself, in every state.
bool selectsItself(const QString& selector, const QWidget* w) {
  for (QString part : selector.split(QLatin1Char(','))) {
    part = part.trimmed();
    if (part.isEmpty() || part.contains(QLatin1Char(':')) || part.contains(QLatin1Char(' ')) || part.contains(QLatin1Char('['))) continue;
    if (part == QLatin1String("*")) return true;
    const qsizetype hash = part.indexOf(QLatin1Char('#'));
    const QString type = hash < 0 ? part : part.left(hash);
    const QString name = hash < 0 ? QString() : part.mid(hash + 1);
    const bool typeFits = type.isEmpty() || w->inherits(type.toLatin1().constData()) ||
                          QLatin1String(w->metaObject()->className()).endsWith(QStringLiteral("::") + type);
    if (typeFits && (name.isEmpty() || name == w->objectName())) return true;
  }
  return false;
}

// The text colour `w`'s own style sheet gives it, when it gives one.
std::optional<QColor> ownSheetColour(const QWidget* w) {
  const QString sheet = w->styleSheet();
  if (sheet.isEmpty()) return std::nullopt;
  static const QRegularExpression colour(QStringLiteral(R"((?<![-\w])color\s*:\s*([^;}]+))"));
  std::optional<QColor> found;
  const auto take = [&](const QString& declarations) {
    for (auto it = colour.globalMatch(declarations); it.hasNext();) {
      if (std::optional<QColor> c = sheetColour(it.next().captured(1))) found = c;
    }
  };
  if (!sheet.contains(QLatin1Char('{'))) {
    take(sheet);
    return found;
  }
  static const QRegularExpression rule(QStringLiteral(R"(([^{}]*)\{([^}]*)\})"));
  for (auto it = rule.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (selectsItself(m.captured(1), w)) take(m.captured(2));
  }
  return found;
}

// The text colour the code gave `w`, when it gave one. The style sheet's
// polish writes its own colour over a palette set on the widget and keeps
// the code's to put back: unpolished for a moment, the widget shows the
// colour the code asked for.
std::optional<QColor> givenTextColour(QWidget* w) {
  if (const std::optional<QColor> tone = toneColourOf(w)) return tone;
  if (const std::optional<QColor> own = ownSheetColour(w)) return own;
  if (!w->testAttribute(Qt::WA_SetPalette)) return std::nullopt;
  const QPalette::ColorRole role = w->foregroundRole();
  QStyle* style = w->style();
  style->unpolish(w);
  const QColor own = w->palette().color(QPalette::Active, role);
  style->polish(w);
  const QColor parents = w->parentWidget() ? w->parentWidget()->palette().color(QPalette::Active, role)
                                           : QApplication::palette(w).color(QPalette::Active, role);
  if (own == QApplication::palette(w).color(QPalette::Active, role) || own == parents) return std::nullopt;
  return own;
}

}  // namespace

QSet<QString> textKeysShownAsThemselves() {
  QFile file(QStringLiteral(":/l10n/texts.json"));
  QSet<QString> keys;
  if (!file.open(QIODevice::ReadOnly)) return keys;
  const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (L10n::t(it.key()) != it.key()) keys.insert(it.key());
  }
  return keys;
}

QList<QWidget*> widgetsInReach(QWidget* window) {
  QList<QWidget*> found;
  QWidget* panel = topPanelOf(window);
  QList<QWidget*> layers;
  for (PageLayer* layer : window->findChildren<PageLayer*>()) {
    if (layer->isVisible()) layers << layer;
  }
  for (QWidget* w : (panel ? panel : window)->findChildren<QWidget*>()) {
    if (underAPageLayer(w, layers)) continue;
    if (!w->isVisible() || !w->isEnabled() || w->window() != window) continue;
    if (seenPart(w).isEmpty()) continue;
    found << w;
  }
  return found;
}

QList<Finding> overlappingControls(QWidget* window) {
  QList<Finding> found;
  const QList<QWidget*> controls = controlsOf(window);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const QRect a = seenPart(controls[i]);
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
      const QRect both = a & seenPart(controls[j]);
      if (both.width() > 1 && both.height() > 1) {
        found << Finding{QStringLiteral("overlap"), described(controls[i]),
                         QStringLiteral("overlaps %1 by %2x%3").arg(described(controls[j])).arg(both.width()).arg(both.height())};
      }
    }
  }
  return found;
}

QList<Finding> cutControls(QWidget* window) {
  QList<Finding> found;
  for (QWidget* w : controlsOf(window)) {
    const QRect whole = wholeInWindow(w, window);
    if (!window->rect().contains(whole)) {
      if (!scrollerOf(w, window)) {
        found << Finding{QStringLiteral("outside"), described(w), QStringLiteral("lies outside the window")};
      }
      continue;
    }
    if (seenPart(w) == whole) continue;
    const QAbstractScrollArea* area = scrollerOf(w, window);
    if (area && scrollableTo(area, w)) continue;
    found << Finding{QStringLiteral("cut"), described(w),
                     area ? QStringLiteral("cut, and its scroll area cannot bring it into view")
                          : QStringLiteral("cut by a parent that does not scroll it")};
  }
  return found;
}

QList<Finding> coveringLayers(QWidget* window) {
  QList<Finding> found;
  QList<QWidget*> layers;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isVisible() && isAppLayer(w) && w->window() == window) layers << w;
  }
  for (QWidget* layer : layers) {
    const QRect covering = seenPart(layer);
    for (QWidget* control : controlsOf(window)) {
      if (isLayer(control)) continue;
      const QRect both = covering & seenPart(control);
      if (both.width() > 1 && both.height() > 1) {
        found << Finding{QStringLiteral("covered"), described(control), QStringLiteral("under the layer %1").arg(described(layer))};
      }
    }
  }
  return found;
}

QList<Finding> unfitTexts(QWidget* window, const QSet<QString>& keys) {
  QList<Finding> found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window || seenPart(w).isEmpty()) continue;
    const QString text = textOf(w);
    if (text.trimmed().isEmpty()) continue;
    if (keys.contains(text)) {
      found << Finding{QStringLiteral("key"), described(w), QStringLiteral("shows the text key \"%1\"").arg(text)};
    }
    if (endsElided(text)) continue;
    if (qobject_cast<ElidedLabel*>(w)) {
      // Each line it paints either fits or ends in the ellipsis.
      const QFontMetrics metrics(w->font());
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!endsElided(line) && metrics.horizontalAdvance(line) > w->contentsRect().width() + 1) {
          found << Finding{QStringLiteral("unfit"), described(w), QStringLiteral("\"%1\" is cut").arg(line.left(40))};
        }
      }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->pixmap().isNull() || label->movie()) continue;
      const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1) {
          found << Finding{QStringLiteral("unfit"), described(w),
                           QStringLiteral("\"%1\" needs %2 px of height, has %3").arg(text.left(40)).arg(needed).arg(label->height())};
        }
        continue;
      }
      const QFontMetrics metrics(label->font());
      int widest = 0;
      for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
      if (isRich(label)) widest = std::min(widest, label->sizeHint().width());
      if (widest > box.width() + 1) {
        found << Finding{QStringLiteral("unfit"), described(w),
                         QStringLiteral("\"%1\" needs %2 px, has %3, and does not end in \u2026").arg(text.left(40)).arg(widest).arg(box.width())};
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && drawsItsTextAsTheStyleDoes(button)) {
      const int needed = button->sizeHint().width();
      if (needed > button->width() + 1) {
        found << Finding{QStringLiteral("unfit"), described(w),
                         QStringLiteral("\"%1\" needs %2 px, has %3, and does not end in \u2026").arg(text.left(40)).arg(needed).arg(button->width())};
      }
    }
  }
  return found;
}

QList<Finding> wrongGlyphs(QWidget* window) {
  QList<Finding> found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window || seenPart(w).isEmpty()) continue;
    // A rich label may set faces of its own in its markup.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && isRich(label)) continue;
    for (const QString& fault : glyphFaults(textOf(w), w->font())) {
      found << Finding{QStringLiteral("glyph"), described(w), fault};
    }
  }
  return found;
}

QList<Finding> wrongColours(QWidget* window) {
  QList<Finding> found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || w->window() != window || seenPart(w).isEmpty()) continue;
    if (textOf(w).trimmed().isEmpty()) continue;
    const std::optional<QColor> given = givenTextColour(w);
    if (!given) continue;
    const QImage drawn = w->grab().toImage();
    const QColor ground = groundOf(drawn);
    const QColor want = given->alpha() < 255 ? over(*given, ground) : *given;
    if (!holdsColour(drawn, *given, want, ground, 40)) {
      found << Finding{QStringLiteral("colour"), described(w),
                       QStringLiteral("given %1, not drawn in it").arg(given->name(QColor::HexArgb))};
    }
  }
  return found;
}

QList<Finding> unreachableControls(QWidget* window) {
  QList<Finding> found;
  QSet<const QWidget*> chain;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (chain.contains(w)) break;
    chain.insert(w);
  }
  for (QWidget* w : controlsOf(window)) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face || face->text(QAccessible::Name).trimmed().isEmpty()) {
      found << Finding{QStringLiteral("unnamed"), described(w), QStringLiteral("has no accessible name")};
    }
    const QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    if ((target->focusPolicy() & Qt::TabFocus) && chain.contains(target)) continue;
    // A row of buttons may keep one Tab stop and walk the rest by arrows.
    if (!areOnScreenKeys(w) && !reachedByArrows(w, chain)) {
      found << Finding{QStringLiteral("untabbable"), described(w), QStringLiteral("Tab never reaches it")};
    }
  }
  return found;
}

QList<Finding> inspect(QWidget* window, const QSet<QString>& keys) {
  QList<Finding> all;
  all << overlappingControls(window) << cutControls(window) << coveringLayers(window) << unfitTexts(window, keys)
      << wrongGlyphs(window) << wrongColours(window) << unreachableControls(window) << cutPaintedTexts(window)
      // Last: these press keys, which move the keyboard and may scroll.
      << tapTargetsOutOfReach(window) << unreachablePieces(window);
  return all;
}

QString tableOf(const QString& heading, const QList<Finding>& findings) {
  QString table;
  for (const Finding& f : findings) {
    table += QStringLiteral("%1 | %2 | %3 | %4\n").arg(heading, f.rule, f.where, f.detail);
  }
  return table;
}

}  // namespace tavrune::census
