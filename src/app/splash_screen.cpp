/*
 * Fills its own background and centres one spinner in it; layout and spinner are children, freed
 * with the widget.
 */
#include "app/splash_screen.h"

#include "shared/widgets/spinner.h"

#include <QVBoxLayout>

namespace tavrune {

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("splash_screen"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new Spinner(40, this), 0, Qt::AlignCenter);
}

}  // namespace tavrune
