#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tavrune {

// One control of a drawing surface's toolbar, painted: a colour dot, a
// width dot or a round icon button. It carries its label for the screen
// reader and as its tooltip, and shows whether it is the one chosen.
class SurfaceToolButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Kind { Colour, Width, Icon };

  // Colour: `colour` fills a circle of `diameter`; Width: a white dot of
  // `diameter` in the cell; Icon: the glyph `icon` in a circle.
  static SurfaceToolButton* colourDot(QColor colour, int cell, const QString& label, QWidget* parent);
  static SurfaceToolButton* widthDot(double diameter, int cell, const QString& label, QWidget* parent);
  static SurfaceToolButton* iconButton(const QString& icon, int cell, const QString& label, QWidget* parent);

  void setChosen(bool chosen);
  bool chosen() const { return chosen_; }
  QSize sizeHint() const override { return {cell_, cell_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SurfaceToolButton(Kind kind, int cell, const QString& label, QWidget* parent);

  Kind kind_;
  int cell_;
  QColor colour_;
  double diameter_ = 0;
  QString icon_;
  bool chosen_ = false;
};

}  // namespace tavrune
