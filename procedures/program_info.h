// What quorvel's programs print for --version.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The release, from the build (CMake's project version), e.g. "1.0.0".
std::string_view ProgramVersion();

// The GNU-style --version text of `program` (its name, the package and the
// release on the first line, then the copyright and the licence), ending in a
// line break.
std::string VersionText(std::string_view program);

}  // namespace qv
