#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;

namespace tavrune {

// Where the keyboard focus goes when the widget holding it can no longer
// hold it (hidden, turned off while it works, deleted: a sheet, layer or
// dialog closed, a list built again) and when a page comes to the front, so
// that the next key lands where the user continues. In order: the widget
// itself once it is back in the same turn, the widgets that held the focus
// before it (the control that opened the sheet, a game's world under a
// closed layer, the field a button acted for; one the user acted on before
// the ones Tab only passed over on the way), the same control built anew
// (found by its object names), then the page's entry (its first text field,
// else its first control past the back arrow); with none of them there, the
// pressed control that shows again first (a button given back once the
// service answered). Focus the user or the page
// moved meanwhile is left alone. Multi-line fields hand Tab on instead of
// typing it. One per application.
class FocusFlow : public QObject {
  Q_OBJECT
 public:
  static constexpr int kHistory = 32;

  // Installs the flow on the running application for as long as `owner`
  // lives (the app's root view); once.
  static FocusFlow& install(QObject* owner);
  static FocusFlow* installed();

  // The page now in front: the page's own focus stays, else the focus goes
  // back to the control of this page that held it last, else to its entry.
  // `pages` is the stack the page is in: focus held outside it (a ringing
  // call, a layer over the pages) is not taken away.
  void pageShown(QWidget* page, QWidget* pages);

  // Where a keyboard user starts on `page`.
  static QWidget* entryOf(QWidget* page);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QWidget> widget;
    QString path;  // object names from the window down, to find it rebuilt
    QPointer<QWidget> window;
    // Acted on (a key other than Tab, a click) while it held the focus:
    // what closes next was most likely opened from it.
    bool pressed = false;
  };

  explicit FocusFlow(QObject* owner);
  void onFocusChanged(QWidget* old, QWidget* now);
  void record(QWidget* now);
  void markPressed(QObject* target);
  void settleLater(QWidget* substitute, int hops);
  void settle();
  void takePendingEntry();
  // `opener` is told whether the widget is one the user pressed.
  QWidget* fromHistory(QWidget* within, QWidget* skip, bool* opener = nullptr) const;
  void awaitRebuilt(QWidget* gone);
  void takeAwaited(QPointer<QWidget> shown);
  QWidget* rebuiltAwaited() const;
  bool awaitedGone() const;
  void takeStranded(QPointer<QWidget> shown);

  QList<Held> history_;
  QPointer<QWidget> page_;
  QPointer<QWidget> pages_;
  QPointer<QWidget> substitute_;
  // A page whose entry was no field yet (its content still loading), and
  // where the focus went meanwhile: its one field, once shown, takes it.
  QPointer<QWidget> pendingPage_;
  QPointer<QWidget> pendingFocus_;
  // The control the focus was on when it went away with its part of the
  // page (a frame built again once a guild's data came): by names, so the
  // focus goes back to it when it shows anew, unless someone moved it first.
  QString awaitedPath_;
  QPointer<QWidget> awaited_;
  // Nothing could take the focus when it was displaced (the control that
  // opened what closed is itself away until the service answers): the
  // first pressed control of the history to show again takes it, unless
  // the user moved on.
  bool stranded_ = false;
  QPointer<QWidget> strandedFocus_;
  bool placing_ = false;
  bool substituteSet_ = false;
  bool pageSettle_ = false;
  bool queued_ = false;
  int hops_ = 0;
  int tries_ = 0;
};

}  // namespace tavrune
