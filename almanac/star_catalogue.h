// The named stars of the Swiss Ephemeris catalogue (sefstars.txt in the data
// folder), read once: for choosing a star by name and for listing the names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/almanac.h"

namespace qv::almanac {

struct CatalogueEntry {
  std::string name;          // traditional name: "Sirius"
  std::string nomenclature;  // Bayer or other designation: "alCMa"
  CatalogueStar star;        // its ICRS/J2000 data (1950 entries: as written)
  double magnitude = 0;      // the catalogue's visual (V) magnitude
};

// Every entry of the catalogue once, by traditional name, in the file's
// order (a name given twice keeps its first entry).  Empty when the file
// cannot be read.
const std::vector<CatalogueEntry>& StarCatalogue();

// An entry by its traditional name or its designation, letter case ignored
// ("sirius", "alCMa").
const CatalogueEntry* FindCatalogueStar(std::string_view name);

}  // namespace qv::almanac
