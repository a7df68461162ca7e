#pragma once

class QLabel;

namespace tavrune {

// Aligns a label that shows outside text (a service message, a transport
// error) with the layout's reading side. QLabel otherwise follows the text's
// own direction, so an English message sits on the left of an Arabic page.
void alignWithLayout(QLabel* label);

}  // namespace tavrune
