#include "runtime/program_info.h"

#ifndef QUORVEL_VERSION
#error "QUORVEL_VERSION must name the release (set by the build)"
#endif

namespace qv {

std::string_view ProgramVersion() { return QUORVEL_VERSION; }

std::string VersionText(std::string_view program) {
  return std::string(program) + " (quorvel) " + std::string(ProgramVersion()) +
         "\n"
         "Copyright (C) 2026 quorvel developers\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace qv
