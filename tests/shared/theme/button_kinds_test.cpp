// The application style honours what the code says of a button's kind and
// of a text's colour, under the application style sheet.
#include "shared/theme/theme.h"
#include "shared/theme/tone.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

// The colour of most of `w` as drawn: the fill a button's text sits on.
QColor fillOf(QWidget* w) {
  const QImage image = w->grab().toImage();
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) std::tie(most, best) = std::make_pair(it.value(), it.key());
  }
  return QColor::fromRgb(best);
}

bool drawsColour(QWidget* w, const QColor& want) {
  const QImage image = w->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgb(image.pixel(x, y));
      if (std::abs(c.red() - want.red()) < 30 && std::abs(c.green() - want.green()) < 30 &&
          std::abs(c.blue() - want.blue()) < 30) {
        return true;
      }
    }
  }
  return false;
}

class ButtonKindsTest : public UiTest {};

}  // namespace

// "Add bot", "Tavrune bots", "Browse the directory": a flat button is not
// filled with the accent, so its accent icon shows.
TEST_F(ButtonKindsTest, AFlatButtonIsNotFilled) {
  auto* filled = new QPushButton(QStringLiteral("Add bot"), window());
  auto* flat = new QPushButton(QStringLiteral("Add bot"), window());
  flat->setFlat(true);
  filled->setGeometry(10, 10, 200, 40);
  flat->setGeometry(10, 60, 200, 40);
  filled->show();
  flat->show();
  QApplication::processEvents();
  const QColor brand = currentTheme().brand;
  EXPECT_EQ(fillOf(filled).rgb(), brand.rgb());
  EXPECT_NE(fillOf(flat).rgb(), brand.rgb()) << "a flat button is filled with the accent";
  EXPECT_TRUE(drawsColour(flat, brand)) << "a flat button's text is drawn in the accent";
}

// A dialog's Cancel and Close are not drawn as its primary button.
TEST_F(ButtonKindsTest, OnlyTheAcceptingButtonOfADialogIsFilled) {
  QDialog dialog(window());
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel(QStringLiteral("Add a bot"), &dialog));
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  QPushButton* next = buttons->addButton(QStringLiteral("Next"), QDialogButtonBox::AcceptRole);
  column->addWidget(buttons);
  dialog.show();
  QApplication::processEvents();
  const QColor brand = currentTheme().brand;
  EXPECT_EQ(fillOf(next).rgb(), brand.rgb());
  for (QPushButton* b : {cancel, close}) {
    EXPECT_NE(fillOf(b).rgb(), brand.rgb()) << b->text().toStdString() << " is drawn as the primary button";
    EXPECT_TRUE(drawsColour(b, brand)) << b->text().toStdString();
  }
}

// The trivia editor's right answer, a dimmed "Leave", a red "Delete": a
// tone is the colour drawn, where a palette lost to the style sheet.
TEST_F(ButtonKindsTest, ATonedTextIsDrawnInItsToneUnderTheStyleSheet) {
  auto* leave = new QPushButton(QStringLiteral("Leave"), window());
  auto* answer = new QLineEdit(QStringLiteral("Ankara"), window());
  auto* locked = new QLabel(QStringLiteral("Locked"), window());
  QFont bold = locked->font();
  bold.setPixelSize(20);
  bold.setBold(true);
  for (QWidget* w : std::initializer_list<QWidget*>{leave, answer, locked}) w->setFont(bold);
  leave->setGeometry(10, 10, 200, 40);
  answer->setGeometry(10, 60, 200, 40);
  locked->setGeometry(10, 110, 200, 40);
  const struct {
    QWidget* widget;
    Tone tone;
  } cases[] = {{leave, Tone::muted}, {answer, Tone::success}, {locked, Tone::danger}};
  for (const auto& c : cases) {
    setTone(c.widget, c.tone);
    c.widget->show();
  }
  QApplication::processEvents();
  for (const auto& c : cases) {
    EXPECT_TRUE(drawsColour(c.widget, toneColour(c.tone))) << c.widget->metaObject()->className();
    EXPECT_EQ(toneColourOf(c.widget), toneColour(c.tone));
  }
  setTone(leave, Tone::none);
  EXPECT_EQ(toneColourOf(leave), std::nullopt);
}
