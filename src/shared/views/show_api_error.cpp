/*
 * Checks the status before the widget, so a successful request answers true even when its page is
 * already gone.
 */
#include "shared/views/show_api_error.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/snack_bar.h"

namespace tavrune {

bool showApiError(QWidget* context, int status) {
  if (status == 200) return true;
  if (!context) return false;
  showSnack(context, status == 403 ? t(QStringLiteral("no_perm")) : t(QStringLiteral("error_short")));
  return false;
}

}  // namespace tavrune
