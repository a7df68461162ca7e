#pragma once

#include <QVariant>

namespace tavrune {

// A page that keeps where the user was in it (a category, a tab) when the
// root view builds every page anew (a language, text-size or accent
// change): the router keeps the location, the page its own place in it.
class KeptPageState {
 public:
  virtual ~KeptPageState() = default;

  // What the new page of the same location needs to show the same place.
  virtual QVariant keptState() const = 0;
  // Called on the new page, right after it was built.
  virtual void restoreKeptState(const QVariant& state) = 0;
};

}  // namespace tavrune
