#include "shared/profile/profile_header.h"
#include "shared/theme/brand.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrune {

QWidget* botTag(QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("botTag"));
  auto* row = new QHBoxLayout(holder);
  // A spacer item mirrors with the layout (margins do not), so the gap stays
  // on the reading-direction start side.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addSpacing(6);
  auto* label = new QLabel(QStringLiteral("BOT"), holder);
  label->setObjectName(QStringLiteral("botTagLabel"));
  QFont f = label->font();
  f.setPixelSize(9);
  f.setWeight(QFont::ExtraBold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  label->setFont(f);
  label->setContentsMargins(5, 1, 5, 1);
  label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 4px; }").arg(kBrand().name()));
  row->addWidget(label);
  holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return holder;
}

}  // namespace tavrune
