#pragma once

class QPushButton;

namespace tavrune {

// While `busy`, `button` is disabled and shows a small spinner in place of
// its text; afterwards the text comes back and the button is enabled again.
void setButtonBusy(QPushButton* button, bool busy);

}  // namespace tavrune
