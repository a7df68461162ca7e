#pragma once

class QWidget;

namespace tavrune {

// What a page shows while its first load runs: a spinner in the middle of
// the space it is given.
QWidget* loadingView(QWidget* parent);

}  // namespace tavrune
