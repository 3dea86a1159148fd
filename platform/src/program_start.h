// DOS program start (EXEC): a program file started as a child process,
// without arguments, with this program's environment, in the current
// directory, and waited for.  The child continues the session (session.h),
// handed over before its start and taken back after its end.  Both it and
// zub start their programs with run_child (child_process.h).
#pragma once

#include <filesystem>
#include <string>

#include "session.h"
#include "zub/platform/child_process.h"
#include "zub/platform/pc.h"

namespace zub::platform {

// Starts `program` in `directory`, handing over `session`; on return,
// `session` holds what the child gave back (or what was handed over, when
// the child gave nothing back).  `program_name` and `dos_name` name the
// two programs in messages.
ProgramResult start_program(const std::filesystem::path& program, const std::filesystem::path& directory,
                            Session& session, const std::string& program_name, std::string_view dos_name);

}  // namespace zub::platform
