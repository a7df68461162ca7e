#pragma once

#include <QWidget>

namespace tavrune {

// The stand-in for a page whose subsystem has not landed yet: an app bar
// with the route's title over an empty page.
class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  // `titleKey` goes through L10n; `showBack` adds the app bar's back button.
  PlaceholderPage(const QString& titleKey, bool showBack, QWidget* parent = nullptr);

  QString title() const { return title_; }

 Q_SIGNALS:
  void backRequested();

 private:
  QString title_;
};

}  // namespace tavrune
