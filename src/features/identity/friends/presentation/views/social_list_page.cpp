/*
 * Builds the common frame of a list page and swaps what it shows. The scroll area answered by
 * socialListFrame is what replaceScrollBody fills, with a widget that socialListBody picks for the
 * current state. Bodies are made without a parent, because the scroll area takes ownership when
 * they are set.
 */
#include "features/identity/friends/presentation/views/social_list_page.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/lazy_row_list.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/views/loading_view.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

QScrollArea* socialListFrame(QWidget* page, const QString& title, const QString& scrollName,
                             std::function<void()> onBack) {
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(title, true, page, onBack));
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(scrollName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  column->addWidget(scroll, 1);
  return scroll;
}

QWidget* socialListBody(const SocialListBody& spec) {
  // Loading wins over the count, so a page still at count 0 shows the spinner and not the empty
  // text.
  if (spec.loading) {
    auto* body = loadingView(nullptr);
    return body;
  }
  if (spec.count == 0) {
    QLabel* note = socialCentredNote(L10n::t(spec.emptyKey), nullptr);
    note->setObjectName(spec.emptyKey);
    return note;
  }
  auto* list = new LazyRowList(spec.count, spec.row, spec.dividers, spec.margins);
  list->setObjectName(spec.listName);
  return list;
}

void replaceScrollBody(QScrollArea* scroll, QWidget* body) {
  // takeWidget gives ownership back, so the old body has to be deleted here; setWidget alone would
  // delete it at once.
  if (QWidget* old = scroll->takeWidget()) old->deleteLater();
  scroll->setWidget(body);
  // The spinner and the empty note fail this cast and need no wiring.
  if (auto* lazy = qobject_cast<LazyRowList*>(body)) lazy->attach(scroll);
}

}  // namespace tavrune
