#pragma once

#include <QObject>

namespace tavrune {

// Every dialog of the window shown modal (open(), exec(), a toolkit's own
// dialog) is made modal to the pages instead, under a PageModalVeil: the
// app-wide layers over the pages (a ringing call, the service strip, the
// voice window) keep taking clicks while it waits for its answer. A dialog
// with no pages under it keeps its modality.
class PageModalDialogs : public QObject {
  Q_OBJECT
 public:
  // Watches the whole application for as long as `owner` lives.
  static void install(QObject* owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace tavrune
