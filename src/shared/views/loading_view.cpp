/*
 * Places a 32-pixel spinner between two equal stretches, so it stays centred as the view is
 * resized.
 */
#include "shared/views/loading_view.h"

#include "shared/widgets/spinner.h"

#include <QVBoxLayout>

namespace tavrune {

QWidget* loadingView(QWidget* parent) {
  auto* view = new QWidget(parent);
  auto* box = new QVBoxLayout(view);
  box->addStretch(1);
  box->addWidget(new Spinner(32, view), 0, Qt::AlignCenter);
  box->addStretch(1);
  return view;
}

}  // namespace tavrune
