#pragma once

#include <QWidget>

namespace tavrune {

// The sign-in page's logo block: the circular mark over the product name,
// "Tav" in the accent colour and "rune" in gold.
class TavruneLogo : public QWidget {
 public:
  explicit TavruneLogo(QWidget* parent = nullptr);
};

}  // namespace tavrune
