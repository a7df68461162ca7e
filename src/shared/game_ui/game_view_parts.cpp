/*
 * Makes labels and cards whose fonts are set on the widget and whose colours come from
 * stylesheets.
 */
#include "shared/game_ui/game_view_parts.h"

#include <QColor>
#include <QFrame>
#include <QLabel>

namespace tavrune {

QLabel* gameText(const QString& text, int px, QFont::Weight weight, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  if (name) label->setObjectName(QLatin1String(name));
  QFont f = label->font();
  f.setPixelSize(px);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

QLabel* gameColourText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent) {
  QLabel* label = gameText(text, px, bold ? QFont::Bold : QFont::Normal, parent);
  // HexArgb keeps the alpha: white at alpha 128 is written as #80ffffff.
  label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour.name(QColor::HexArgb)));
  return label;
}

QFrame* gameCard(const char* name, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QLatin1String(name));
  // The #name selector keeps the border and fill off child widgets. It also ties the look to the
  // object name, so renaming the card later would lose the style.
  card->setStyleSheet(QStringLiteral("#%1{background:#26282C;border:1px solid rgba(255,255,255,22);border-radius:10px;}")
                          .arg(QLatin1String(name)));
  return card;
}

}  // namespace tavrune
