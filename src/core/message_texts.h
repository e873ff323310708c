// The texts of the numbered errors and warnings in each language.
#pragma once

#include "core/diagnostics.h"
#include "core/message_language.h"

// The code's message text in a language (that of the run unless named), ""
// for a number that is no code. The warnings include those of --lint.
const char* errorText(int code, Language language = messageLanguage);
const char* warningText(int code, Language language = messageLanguage);
