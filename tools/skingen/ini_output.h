// The skin's INI files, written as the program's INI module reads them: UTF-8, CRLF line ends,
// one "key=value" a line, every key of every table present.
#pragma once

#include <QString>

#include "platform/language.h"

namespace skingen {

using korvane::Language;

// Writes skin_main.ini, skin_color.ini, skin_advance.ini and LBWarning.ini into `directory`, with
// the texts in `language`.
bool WriteSkinInis(const QString& directory, Language language);

}  // namespace skingen
