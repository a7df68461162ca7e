#pragma once

#include <QWidget>

namespace tavrune {

// A view stacked over every page: it follows its parent's size and covers
// only the rectangle it asks for, so the pages below keep their input
// wherever the layer shows nothing. Layers stack in the order they were
// created.
class WindowLayer : public QWidget {
  Q_OBJECT
 public:
  explicit WindowLayer(QWidget* parent);

  // Places the layer again (after its content changed).
  void relayout();

 protected:
  // The part of `area` (the parent's rectangle) the layer covers; an empty
  // rectangle hides it.
  virtual QRect layerRect(const QRect& area) const = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavrune
