#pragma once

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace tavrune {

// One control of the voice page's bar: a round button around an icon, red
// for leaving, green while active, else dark grey; its label is the tooltip
// and the accessible name. A toggle reads as checked while what it names is
// on; a control that opens a panel or a page is a plain button.
class VoiceControlButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Tone { Normal, Red };
  enum class Press { Toggle, Opens };
  static constexpr int kSize = 44;

  VoiceControlButton(const QString& objectName, const QString& label, Tone tone = Tone::Normal,
                     QWidget* parent = nullptr, Press press = Press::Toggle);

  // `active` lights the button; a toggle reads `on` as its state, which is
  // `active` unless told otherwise (the deafen control is lit while the room
  // is heard, and on while it is not).
  void setLook(const QString& icon, bool active, std::optional<bool> on = std::nullopt);
  // A meeting's bar draws a toggle red while what it names is off, rather
  // than green while it is on.
  void setRedWhileOff(bool red);
  bool active() const { return active_; }
  // Whether the toggle's function is on, as set by the last look.
  bool on() const { return on_; }
  bool drawnRed() const { return tone_ == Tone::Red || (redWhileOff_ && !on_); }
  const QString& icon() const { return icon_; }

  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Tone tone_;
  QString icon_;
  bool active_ = false;
  bool on_ = false;
  bool redWhileOff_ = false;
};

}  // namespace tavrune
