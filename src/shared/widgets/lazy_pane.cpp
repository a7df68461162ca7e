#include "shared/widgets/lazy_pane.h"

#include <QVBoxLayout>

namespace tavrune {

LazyPane::LazyPane(Build build, QWidget* parent) : QWidget(parent), build_(std::move(build)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
}

void LazyPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!build_) return;
  const Build build = std::move(build_);
  build_ = nullptr;
  content_ = build(this);
  layout()->addWidget(content_);
}

}  // namespace tavrune
