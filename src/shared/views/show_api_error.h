#pragma once

class QWidget;

namespace tavrune {

// For a request function's HTTP status: 200 answers true and shows nothing;
// any other status shows "no_perm" (403) or "error_short" as a snack bar and
// answers false. A null context (the page is gone) answers false silently.
bool showApiError(QWidget* context, int status);

}  // namespace tavrune
