#include "shared/widgets/layout_aligned_text.h"

#include <QLabel>

namespace tavrune {

void alignWithLayout(QLabel* label) {
  if (!label) return;
  const Qt::Alignment side = label->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
  label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | side);
}

}  // namespace tavrune
