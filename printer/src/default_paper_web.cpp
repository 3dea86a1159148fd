// The paper of the user's locale in a build whose C library has no paper
// sizes of locales (the web build, where LANG is the browser's language,
// such as en_US.UTF-8): known by the locale's territory.
#include <cstdlib>

#include "zub/printer/paper.h"

namespace zub::printer {

Paper default_paper() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* name = std::getenv(variable); name != nullptr && *name != 0) return paper_of_locale_name(name);
  return Paper::a4;
}

}  // namespace zub::printer
