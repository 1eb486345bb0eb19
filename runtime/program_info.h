// The release of quorvel, defined once (CMake's project version, handed to
// this file by the build), and what its three programs print for --version;
// the window's Help > About shows the same release.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The release, e.g. "1.0.0".
std::string_view ProgramVersion();

// The GNU-style --version text of `program` (its name, the package and the
// release on the first line, then the copyright and the licence), ending in a
// line break.
std::string VersionText(std::string_view program);

}  // namespace qv
