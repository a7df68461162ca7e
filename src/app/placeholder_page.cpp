#include "app/placeholder_page.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/app_bar.h"

#include <QVBoxLayout>

namespace tavrune {

PlaceholderPage::PlaceholderPage(const QString& titleKey, bool showBack, QWidget* parent)
    : QWidget(parent), title_(t(titleKey)) {
  setObjectName(QStringLiteral("placeholder_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(title_, showBack, this, [this] { Q_EMIT backRequested(); }));
  column->addStretch(1);
}

}  // namespace tavrune
