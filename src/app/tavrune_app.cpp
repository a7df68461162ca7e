#include "app/tavrune_app.h"

#include "app/activity_filters.h"
#include "app/router_view.h"
#include "app/safe_focus_traversal.h"
#include "app/selectable_app_host.h"
#include "app/update_gate.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/revision_counter.h"
#include "core/router/router.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/calls/presentation/views/incoming_call_banner.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"
#include "features/voice/meetings/presentation/meeting_return_pill.h"
#include "features/voice/voice/presentation/views/voice_pip.h"
#include "shared/a11y/focus_flow.h"
#include "shared/dialogs/page_modal_dialogs.h"
#include "shared/status/service_status_banner.h"
#include "shared/status/window_layer.h"
#include "shared/widgets/text_context_menu.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cmath>

namespace tavrune {

namespace {

const QFont& platformFont() {
  static const QFont font = QApplication::font();
  return font;
}

QFont scaledFont(QFont font, double scale) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * scale);
  }
  return font;
}

void scaleTextTheme(TextTheme& t, double s) {
  for (QFont* f : {&t.displayLarge, &t.displayMedium, &t.displaySmall, &t.headlineLarge, &t.headlineMedium,
                   &t.titleLarge, &t.titleMedium, &t.bodyLarge, &t.bodyMedium, &t.bodySmall, &t.labelLarge,
                   &t.labelSmall}) {
    *f = scaledFont(*f, s);
  }
}

// The toolkit's own texts (dialog buttons, edit menus) in the UI language.
void loadToolkitTranslations(const QString& lang) {
  static QTranslator* translator = nullptr;
  if (translator) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
  }
  auto* next = new QTranslator();
  if (next->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(next);
    translator = next;
  } else {
    delete next;
  }
}

}  // namespace

void TavruneApp::applyAppSettings() {
  const QString lang = L10n::lang();
  QLocale::setDefault(QLocale(lang));
  QApplication::setLayoutDirection(lang == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
  loadToolkitTranslations(lang);
  const double scale = AppSettings::textScale > 0 ? AppSettings::textScale : 1.0;
  QApplication::setFont(scaledFont(platformFont(), scale));
  Theme theme = brandTheme(AppSettings::darkTheme);
  scaleTextTheme(theme.text, scale);
  applyTheme(theme);
}

TavruneApp::TavruneApp(Router& router, const PageRegistry& registry, QWidget* parent)
    : QWidget(parent), router_(&router), registry_(registry) {
  setObjectName(QStringLiteral("tavrune_app"));
  platformFont();
  qApp->installEventFilter(new PointerActivityFilter(this, this));
  FocusFlow::install(this);
  PageModalDialogs::install(this);
  installAppTextContextMenus();
  connect(&L10n::revision(), &RevisionCounter::changed, this, &TavruneApp::rebuild);
  connect(&brandRevision(), &RevisionCounter::changed, this, &TavruneApp::rebuild);
  build();
}

bool TavruneApp::focusNextPrevChild(bool next) { return SafeFocusTraversal::move(this, next); }

void TavruneApp::rebuild() {
  // A setting changes from inside a control's own handler (a language
  // chosen, a swatch clicked, a slider let go): the frame is built anew
  // once that handler has returned, never under it, where it would delete
  // the control whose slot is running. Changes of one turn build once.
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        rebuildQueued_ = false;
        build();
      },
      Qt::QueuedConnection);
}

void TavruneApp::build() {
  applyAppSettings();
  // Each page comes back where the user was in it.
  const RouterView::KeptStates kept = routerView_ ? routerView_->keptStates() : RouterView::KeptStates();
  qDeleteAll(layers_);
  layers_.clear();
  ++builds_;
  // Bottom to top; each layer covers only what it shows.
  routerView_ = new RouterView(*router_, registry_, this, kept);
  routerView_->setAutoFillBackground(true);
  new SelectableAppHost(routerView_);
  layers_ << routerView_;
  auto* pip = new VoicePip(VoiceSession::instance(), pipPlace_, this);
  connect(pip, &VoicePip::pushRequested, this, [router = router_](const QString& location) {
    if (router) router->push(location);
  });
  layers_ << pip;
  layers_ << new IncomingCallBanner(this);
  auto* pill = new MeetingReturnPill(VoiceSession::instance(), this);
  connect(pill, &MeetingReturnPill::openRequested, this, [router = router_](const QString& code) {
    if (router) openMeetingRoom(*router, code);
  });
  layers_ << pill;
  gate_ = new UpdateGate(this);
  banner_ = new ServiceStatusBanner(this);
  connect(banner_, &ServiceStatusBanner::shownChanged, this, &TavruneApp::placePages);
  layers_ << gate_ << banner_;
  // Layers the pages opened (a match) outlive the build: over the new pages,
  // under the new app-wide layers.
  routerView_->lower();
  routerView_->show();
  gate_->relayout();
  banner_->relayout();
  placePages();
}

QRect TavruneApp::pageArea() const {
  // Under the service strip, never beneath it: a page's top bar (its back
  // arrow above all) must stay reachable while the service is down.
  const int top = banner_ ? banner_->stripHeight() : 0;
  return rect().adjusted(0, top, 0, 0);
}

void TavruneApp::stackPageLayer(QWidget* layer) {
  // layers_ holds the pages first, then the app-wide layers.
  if (layers_.size() > 1) {
    layer->stackUnder(layers_.at(1));
  } else {
    layer->raise();
  }
}

void TavruneApp::placePages() {
  if (!routerView_) return;
  routerView_->setGeometry(pageArea());
  for (WindowLayer* layer : findChildren<WindowLayer*>(Qt::FindDirectChildrenOnly)) {
    if (!layers_.contains(layer)) layer->relayout();
  }
}

void TavruneApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layers have followed the new size already (their filters run first).
  placePages();
}

}  // namespace tavrune
