#pragma once

#include <QWidget>

namespace tavrune {

class BolderixWordmark;

// The home header's mark: the small circular mark and the small wordmark.
class HomeBrandMark : public QWidget {
 public:
  explicit HomeBrandMark(QWidget* parent = nullptr);
  BolderixWordmark* wordmark() const { return wordmark_; }

 private:
  BolderixWordmark* wordmark_;
};

}  // namespace tavrune
