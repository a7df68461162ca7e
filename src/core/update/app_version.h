#pragma once

#include <QString>

namespace tavrune {

// The version text the service sees in version checks, crash reports and
// analytics (version 1.0.0, build 1).
inline const QString kAppVersionText = QStringLiteral("1.0.0+1");

// "windows" on the desktop target; elsewhere the kernel's name, so reports
// from development machines do not pass for Windows clients.
QString appPlatformText();
// The platform text, a space and the operating system's version.
QString appOsText();

}  // namespace tavrune
