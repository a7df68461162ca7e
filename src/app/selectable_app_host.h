#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QLabel;
class QMouseEvent;
class QWidget;

namespace tavrune {

// Makes the text of every page selectable and copyable with the app's own
// text menu. A label that lets its text be selected takes the presses on it,
// so what it sits on (a row, a tile) would stop hearing them: a press that
// selects nothing (a click, a right click) goes on to what is under the
// label, as if the label were not there, while a drag selects. The copy keys
// copy the selected text, as the menu does, since the label never takes the
// keys from where the user types.
class SelectableAppHost : public QObject {
  Q_OBJECT
 public:
  // Watches the labels inside `page` for as long as `page` lives.
  explicit SelectableAppHost(QWidget* page);

  // Whether the host made `label`'s text selectable (rather than its page).
  static bool madeSelectable(const QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool inPage(const QWidget* widget) const;
  void makeSelectable(QLabel* label) const;
  bool release(QLabel* label, QMouseEvent* event);
  bool copyKeys(QEvent* event);

  QPointer<QWidget> page_;
  // The press the label took, to tell a click from a drag at its release.
  QPointer<QLabel> pressed_;
  // What took the press the host passed on, to hear its release.
  QPointer<QWidget> receiver_;
  // The label whose text the user last selected.
  QPointer<QLabel> selected_;
  QPoint pressAt_;
  bool resending_ = false;
};

}  // namespace tavrune
