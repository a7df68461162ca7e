/*
 * Lays the mark and the wordmark side by side in one fixed-size row widget, which owns both as
 * their Qt parent.
 */
#include "shared/widgets/branding/home_brand_mark.h"

#include "shared/widgets/branding/bolderix_wordmark.h"
#include "shared/widgets/branding/tavrune_mark.h"

#include <QHBoxLayout>

namespace tavrune {

HomeBrandMark::HomeBrandMark(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("homeBrandMark"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  // Leading 6, trailing 14, in reading order.
  row->setContentsMargins(6, 0, 14, 0);
  // With no automatic spacing, the explicit 8 is the only gap between them.
  row->setSpacing(0);
  row->addWidget(new TavruneMarkView(26, this), 0, Qt::AlignVCenter);
  row->addSpacing(8);
  wordmark_ = new BolderixWordmark(false, this);
  row->addWidget(wordmark_, 0, Qt::AlignVCenter);
}

}  // namespace tavrune
