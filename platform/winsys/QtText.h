#pragma once

// The one crossing between the system's GBK texts and Qt's UTF-16 strings, through the
// code-page services (code page 936). Characters that GBK cannot hold come back as '?'.

#include <QString>
#include <string_view>

#include "platform/codepage/TextTypes.h"

[[nodiscard]] QString GbkToQString(std::string_view gbk);
[[nodiscard]] Text QStringToGbk(const QString& text);

// The same for the content of edit boxes: CR LF line ends of the system become Qt's LF and
// back, so a content reads back exactly as it was written.
[[nodiscard]] QString GbkLinesToQString(std::string_view gbk);
[[nodiscard]] Text QStringToGbkLines(const QString& text);
