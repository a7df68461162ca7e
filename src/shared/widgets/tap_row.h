#pragma once

#include <QWidget>

#include <functional>

namespace tavrune {

// A list row that runs its tap action on a left click released inside it: the
// clickable rows of the lists (search hits, inbox entries, saved messages,
// mentions, members, settings links). A row without an action is inert and
// keeps the arrow cursor. A row with an action is a button: in the Tab
// chain, run by Enter and Space and by assistive technology's press. The
// action may delete the row.
class TapRow : public QWidget {
 public:
  explicit TapRow(QWidget* parent = nullptr);
  TapRow(std::function<void()> onTap, QWidget* parent);

  // Sets the action and shows the pointing hand over the row.
  void setOnTap(std::function<void()> onTap);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace tavrune
