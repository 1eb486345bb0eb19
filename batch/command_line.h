// The command line of quorvel-batch.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

// The command line: quorvel-batch [--dump] ACTION-FILE | --help | --version.
// ACTION-FILE "-" reads the actions from `in`.  Output that `out` does not
// take (a failed write) is reported on `err`; a run that would have ended
// with 0 then ends with 2.
int BatchMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
              std::ostream& err);
// The same, standard input as `in`.
int BatchMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qv
