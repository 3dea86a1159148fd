// The paper of the user's locale, from the C library's locale data.
#include <langinfo.h>
#include <locale.h>

#include <cstdint>

#include "zub/printer/paper.h"

namespace zub::printer {

Paper default_paper() {
  // A locale object of its own, so that the program's global locale is left
  // alone.  The C library looks at LC_ALL, then LC_PAPER, then LANG.
  const locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return Paper::a4;
  // The paper dimensions come back as numbers in place of the string.
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  ::freelocale(locale);
  return paper_from_millimetres(width, height);
}

}  // namespace zub::printer
