#include "app/desktop_motion.h"

#include "core/time/clock.h"
#include "shared/responsive/responsive_context.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrune;

// The desktop's "no animations" stops the app's motion and the caret's
// blink (a steady caret repaints nothing while the app idles); "animations
// on" gives the toolkit's blink back.
TEST(DesktopMotion, NoAnimationsStillsTheCaretAndAnimationsOnGiveItsBlinkBack) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int blink = hints->cursorFlashTime();
  ASSERT_GT(blink, 0) << "the toolkit blinks its caret by default";
  const struct {
    bool enabled;
    bool disabledAfter;
    int flashAfter;
    int durationAfter;
  } steps[] = {{false, true, 0, 0}, {true, false, blink, 200}, {false, true, 0, 0}, {true, false, blink, 200}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.enabled ? "animations on" : "animations off");
    applyDesktopAnimations(step.enabled);
    EXPECT_EQ(platformDisablesAnimations(), step.disabledAfter);
    EXPECT_EQ(hints->cursorFlashTime(), step.flashAfter);
    EXPECT_EQ(animDuration(200), step.durationAfter);
  }
}

namespace {

// A window whose text field has the focus, with the user's key on it.
struct FocusedField {
  QWidget window;
  QWidget* field = nullptr;
  // Where the field draws its caret, and on what.
  std::function<QRect()> caret;
  QWidget* surface = nullptr;

  void key() { QTest::keyClick(field, Qt::Key_Shift); }

  // Whether the caret shows now: anything but the field's plain background
  // round it (the field is empty).
  bool caretShown() const {
    const QImage image = surface->grab(caret().adjusted(-3, 0, 3, 0)).toImage();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != image.pixel(0, 0)) return true;
      }
    }
    return false;
  }
};

std::unique_ptr<FocusedField> lineEdit() {
  auto f = std::make_unique<FocusedField>();
  auto* edit = new QLineEdit(&f->window);
  // The caret well inside the frame, which the look round it leaves out.
  edit->setTextMargins(12, 0, 0, 0);
  f->field = edit;
  f->surface = edit;
  f->caret = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  return f;
}

std::unique_ptr<FocusedField> plainTextEdit() {
  auto f = std::make_unique<FocusedField>();
  auto* edit = new QPlainTextEdit(&f->window);
  f->field = edit;
  f->surface = edit->viewport();
  f->caret = [edit] { return edit->cursorRect(); };
  return f;
}

}  // namespace

// The blink follows the desktop and the user's input together: it stops
// kCaretBlinkTimeoutMs after the last key or click and comes back at the
// next one, while the desktop animates; with the desktop's animations off a
// key brings nothing back, and animations turned on while the user rests
// wait for the next key.
TEST(DesktopMotion, TheCaretBlinksWhileTheDesktopAnimatesAndTheUserTypes) {
  QStyleHints* hints = QGuiApplication::styleHints();
  applyDesktopAnimations(true);
  const int blink = hints->cursorFlashTime();
  ASSERT_GT(blink, 0);
  ScopedVirtualClock clock;
  auto field = lineEdit();
  field->window.show();
  auto owner = std::make_unique<QObject>();
  stillCaretBetweenInputs(owner.get());
  const struct {
    const char* what;
    std::function<void()> step;
    int flashAfter;
  } steps[] = {
      {"started", [] {}, blink},
      {"almost a rest later", [&] { clock->advance(kCaretBlinkTimeoutMs - 1); }, blink},
      {"a rest later", [&] { clock->advance(1); }, 0},
      {"a key", [&] { field->key(); }, blink},
      {"a rest after the key", [&] { clock->advance(kCaretBlinkTimeoutMs); }, 0},
      {"a click", [&] { QTest::mouseClick(field->field, Qt::LeftButton); }, blink},
      {"the desktop's animations off", [] { applyDesktopAnimations(false); }, 0},
      {"a key without animations", [&] { field->key(); }, 0},
      {"a rest without animations", [&] { clock->advance(kCaretBlinkTimeoutMs); }, 0},
      {"animations on during the rest", [] { applyDesktopAnimations(true); }, 0},
      {"the next key", [&] { field->key(); }, blink},
      {"a rest", [&] { clock->advance(kCaretBlinkTimeoutMs); }, 0},
      {"the watcher gone", [&] { owner.reset(); }, blink},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    EXPECT_EQ(hints->cursorFlashTime(), s.flashAfter);
  }
}

// When the blink stops, the caret stays shown, whatever phase the blink was
// in, and the next key sets it blinking again; in a single-line field and in
// the multi-line one the composer uses.
TEST(DesktopMotion, TheCaretStaysShownWhenItsBlinkStopsAndBlinksAgainAtTheNextKey) {
  applyDesktopAnimations(true);
  ASSERT_GT(QGuiApplication::styleHints()->cursorFlashTime(), 0);
  const struct {
    const char* what;
    std::function<std::unique_ptr<FocusedField>()> make;
  } fields[] = {{"single line", lineEdit}, {"multi-line", plainTextEdit}};
  for (const auto& kind : fields) {
    SCOPED_TRACE(kind.what);
    ScopedVirtualClock clock;
    auto field = kind.make();
    auto* column = new QVBoxLayout(&field->window);
    column->addWidget(field->field);
    field->window.resize(300, 120);
    field->window.show();
    field->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field->window));
    field->field->setFocus();
    QObject owner;
    stillCaretBetweenInputs(&owner);
    // The blink's own phase runs on the wall clock: wait until it has the
    // caret hidden, then let the user rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->caretShown(); }));
    clock->advance(kCaretBlinkTimeoutMs);
    ASSERT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->caretShown()) << "the blink stopped with the caret hidden";
    field->key();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !field->caretShown(); })) << "the caret does not blink after a key";
  }
}
