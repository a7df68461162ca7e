/*
 * Builds the appearance category of the settings and the safety-mode tile nested in it. Each
 * constructor ends in refresh(), which leads to build(), and build() reads the current settings
 * into new widgets. Input then flows the other way: the handlers write the in-memory setting or
 * its stored preference, or pass the value to the controller. Handlers whose change affects the
 * page itself, such as language and accent, call refresh() again. The safety tile listens to its
 * controller directly, so a change of mode refreshes that tile and not the whole category.
 */
#include "features/home/settings/presentation/sections/appearance_section.h"

#include "shared/a11y/colour_words.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/app_kernel/revision_counter.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/controllers/safety_mode_controller.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// A round colour button that only draws its state. Selection is fixed at construction and a click
// doesn't move the tick; the section builds new swatches through refresh() after the accent
// changes.
class AccentSwatch : public QAbstractButton {
 public:
  AccentSwatch(const QColor& colour, bool selected, QWidget* parent)
      : QAbstractButton(parent), colour_(colour), selected_(selected) {
    setFixedSize(34, 34);
    setCursor(Qt::PointingHandCursor);
    // A button among six, the current accent selected: not a check box.
    setAccessibleName(t(QStringLiteral("accent_color")));
    // The swatches share one accessible name, so the colour's description in words is what tells
    // them apart for a screen reader.
    setAccessibleDescription(swatchWords(colour));
    setAccessibleRole(this, QAccessible::Button);
    setAccessibleSelected(this, selected);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // The circle covers 2 to 32 in a 34-pixel square, leaving a two-pixel margin so the
    // antialiased edge isn't clipped.
    p.drawEllipse(QRectF(2, 2, 30, 30));
    if (selected_) {
      const QPixmap check = materialPixmap(QStringLiteral("check"), 18, Qt::white, devicePixelRatioF());
      // The pixmap's size is in device pixels while the painter works in logical ones, so it is
      // divided back before centring. At a ratio of 2, a 36-pixel tick measures 18, and (34 - 18)
      // / 2 puts it at 8. Without the division it would sit off centre on scaled screens.
      const QSizeF s = QSizeF(check.size()) / check.devicePixelRatio();
      p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), check);
    }
  }

 private:
  QColor colour_;
  bool selected_;
};

// Pairs of language code and the language's own name. The names don't go through t(), so users can
// find their language whatever the page is currently showing. The order here is the order in the
// menu.
const QList<QPair<QString, QString>>& languageNames() {
  static const QList<QPair<QString, QString>> names{{"tr", QString::fromUtf8("Türkçe")},
                                                    {"en", QStringLiteral("English")},
                                                    {"ar", QString::fromUtf8("العربية")},
                                                    {"de", QStringLiteral("Deutsch")},
                                                    {"ru", QString::fromUtf8("Русский")}};
  return names;
}

}  // namespace

SafetyModeTile::SafetyModeTile(SafetyModeController& controller, QWidget* parent)
    : SettingsSection(parent), controller_(&controller) {
  setObjectName(QStringLiteral("safety_mode_tile"));
  connect(&controller, &SafetyModeController::changed, this, &SafetyModeTile::refresh);
  // The controller sends a translation key, not finished text, so the wording follows the language
  // in use when the message appears.
  connect(&controller, &SafetyModeController::message, this, [this](const QString& key) { showSnack(this, t(key)); });
  // Called from this constructor because a virtual call made while the base class is being
  // constructed wouldn't reach this class's build().
  refresh();
}

void SafetyModeTile::build(QVBoxLayout* column) {
  if (!controller_) return;
  const SafetyModeController& c = *controller_;
  // An unknown mode is drawn as off through value_or(false), and enabled() decides whether it can
  // be switched. The handler only forwards the wish; the tile is redrawn when the controller emits
  // changed.
  column->addWidget(switchTile(QStringLiteral("safety_mode"), t(QStringLiteral("safety_mode")),
                               t(QStringLiteral("safety_mode_hint")), c.on().value_or(false), c.enabled(),
                               [this](bool v) {
                                 // The QPointer is checked again because the controller may have
                                 // been destroyed between building the tile and the click.
                                 if (controller_) controller_->set(v);
                               },
                               this));
}

AppearanceSection::AppearanceSection(SafetyModeController* safety, QWidget* parent)
    : SettingsSection(parent), safety_(safety) {
  setObjectName(QStringLiteral("appearance_section"));
  refresh();
}

void AppearanceSection::build(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("appearance")), this));

  auto* langRow = new QHBoxLayout;
  QLabel* langLabel = settingsPlainLabel(t(QStringLiteral("language")) + QLatin1Char(':'), this);
  langRow->addWidget(langLabel);
  auto* lang = new QComboBox(this);
  // Named by its label, not by the language it shows.
  langLabel->setBuddy(lang);
  lang->setObjectName(QStringLiteral("language_menu"));
  lang->setAccessibleName(t(QStringLiteral("language")));
  setAccessibleRole(lang, QAccessible::ComboBox);
  for (const auto& [code, name] : languageNames()) lang->addItem(name, code);
  // The code kept as item data is matched, not the visible name. If the current language isn't in
  // the list, the combo box stays on its first entry.
  for (int i = 0; i < lang->count(); ++i) {
    if (lang->itemData(i).toString() == L10n::lang()) lang->setCurrentIndex(i);
  }
  // The activated signal comes only from a user's choice, so selecting an entry in code can't
  // trigger a language change.
  connect(lang, &QComboBox::activated, this, [this, lang](int index) {
    L10n::setLang(lang->itemData(index).toString());
    // The labels already on the page were translated when they were built, so the section is built
    // again to pick up the new language.
    refresh();
  });
  langRow->addWidget(lang);
  langRow->addStretch(1);
  column->addLayout(langRow);

  // The static field serves the running application and the preference keeps the choice for later,
  // so both are written. Nothing else in this section depends on the value, hence no refresh().
  column->addWidget(switchTile(QStringLiteral("compact_view"), t(QStringLiteral("compact_view")), QString(),
                               AppSettings::compact, true,
                               [](bool v) {
                                 AppSettings::compact = v;
                                 Prefs::setBool(QStringLiteral("compact"), v);
                               },
                               this));

  column->addWidget(settingsHeading(t(QStringLiteral("accent_color")), this));
  auto* swatches = new QHBoxLayout;
  swatches->setSpacing(6);
  for (quint32 argb : kAccentPresets) {
    // fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would ignore. The
    // comparison below uses packed values, so it doesn't depend on how either colour is stored
    // internally.
    const QColor colour = QColor::fromRgba(argb);
    auto* swatch = new AccentSwatch(colour, kBrand().rgba() == colour.rgba(), this);
    // The name is the preset as eight hexadecimal digits padded with zeros: 0x00ff0000 becomes
    // accent_00ff0000.
    swatch->setObjectName(QStringLiteral("accent_%1").arg(argb, 8, 16, QLatin1Char('0')));
    connect(swatch, &QAbstractButton::clicked, this, [this, colour, argb] {
      // Stored before the theme follows: the accent's change rebuilds the frame.
      Prefs::setInt(QStringLiteral("accent"), qint64(argb));
      setAccent(colour);
      refresh();
    });
    swatches->addWidget(swatch);
  }
  swatches->addStretch(1);
  column->addLayout(swatches);

#ifdef Q_OS_WIN
  // This setting belongs to Windows, so the page offers only a note and a button that opens the
  // system's camera settings.
  column->addWidget(settingsSmallText(t(QStringLiteral("blur_bg_os")), this));
  auto* blur = outlinedButton(QStringLiteral("blur_bg_os_open"), QString(), t(QStringLiteral("blur_bg_os_open")),
                              [] { QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:camera"))); }, this);
  column->addWidget(blur, 0, Qt::AlignLeading);
#endif

  // The pointer is null without a session and also once the controller is destroyed; either way
  // the heading goes along with the tile.
  if (safety_) {
    column->addWidget(settingsHeading(t(QStringLiteral("safety_title")), this));
    column->addWidget(new SafetyModeTile(*safety_, this));
  }

  column->addWidget(settingsHeading(t(QStringLiteral("accessibility")), this));
  column->addWidget(switchTile(QStringLiteral("reduce_motion"), t(QStringLiteral("reduce_motion")),
                               t(QStringLiteral("reduce_motion_sub")), AppSettings::reduceMotion, true,
                               [](bool v) {
                                 AppSettings::reduceMotion = v;
                                 Prefs::setBool(QStringLiteral("reduceMotion"), v);
                               },
                               this));

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(settingsPlainLabel(t(QStringLiteral("text_size")) + QLatin1Char(':'), this));
  // The slider counts in percent, one step per stop, so what assistive
  // technology reads as its value is the percentage the page shows.
  const auto percentOf = [](double scale) { return static_cast<int>(std::lround(scale * 100)); };
  const auto stopOf = [](int percent) { return textScaleStop(percent / 100.0); };
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName(QStringLiteral("text_size_slider"));
  slider->setAccessibleName(t(QStringLiteral("text_size")));
  // kTextScaleSteps is the index of the last stop, so the range runs from the first stop to the
  // last inclusive.
  slider->setRange(percentOf(textScaleAtStop(0)), percentOf(textScaleAtStop(kTextScaleSteps)));
  // One key press moves by the distance between the first two stops. With stops at 90 and 100,
  // say, the step is 10. Where a step lands off a stop, the valueChanged handler settles it.
  slider->setSingleStep(percentOf(textScaleAtStop(1)) - percentOf(textScaleAtStop(0)));
  slider->setPageStep(slider->singleStep());
  // The stored scale is passed through the stops first, so a value between two of them still puts
  // the slider on a real stop. This happens before the handlers are connected and so changes no
  // setting.
  slider->setValue(percentOf(textScaleAtStop(textScaleStop(AppSettings::textScale))));
  QLabel* percent = settingsPlainLabel(textScalePercent(textScaleAtStop(stopOf(slider->value()))), this);
  percent->setObjectName(QStringLiteral("text_size_value"));
  percent->setWordWrap(false);
  slider->setAccessibleDescription(percent->text());
  connect(slider, &QSlider::valueChanged, this, [slider, percent, percentOf, stopOf](int value) {
    // While dragging, only the field, the label and the description follow. Settling calls
    // setValue(), which enters this handler once more: with stops at 100 and 110, a value of 103
    // that maps to 100 sets 100, and the second pass finds value and stop equal and ends there.
    AppSettings::textScale = textScaleAtStop(stopOf(value));
    percent->setText(textScalePercent(AppSettings::textScale));
    slider->setAccessibleDescription(percent->text());
    // A drag between stops settles on the nearest one.
    if (const int onStop = percentOf(AppSettings::textScale); onStop != value) slider->setValue(onStop);
  });
  // The whole application re-renders with the new scale only on release.
  auto commit = [slider, stopOf] {
    AppSettings::textScale = textScaleAtStop(stopOf(slider->value()));
    Prefs::setDouble(AppSettings::textScale);
    L10n::revision().raise();
  };
  // actionTriggered is emitted before the slider's value takes the new position, so committing
  // directly would use the old value. The queued call runs after the update and is dropped if the
  // slider is gone by then. SliderMove is left out because a drag emits it continuously and ends
  // in sliderReleased.
  connect(slider, &QSlider::sliderReleased, this, commit);
  connect(slider, &QSlider::actionTriggered, this, [slider, commit](int action) {
    // Keyboard and page steps have no release; they commit at once.
    if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(slider, commit, Qt::QueuedConnection);
  });
  sizeRow->addWidget(slider, 1);
  sizeRow->addWidget(percent);
  column->addLayout(sizeRow);
}

}  // namespace tavrune
