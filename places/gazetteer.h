// The gazetteer: the places of the GeoNames gazetteer (every city of more than
// 15,000 people, data CC BY 4.0, https://www.geonames.org/) shipped by the
// libgeonames library, searched by the beginning of a name.  Names, regions and
// countries come translated for the user's language where the library has a
// translation.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Place {
  std::string name;          // "Munich"
  std::string region;        // "Bavaria"; may be empty
  std::string country;       // "Germany"
  std::string country_code;  // "DE"
  std::string zone;          // the IANA time-zone name, "Europe/Berlin"
  double latitude = 0;       // decimal degrees, north positive
  double longitude = 0;      // decimal degrees, east positive
  unsigned population = 0;
};

// How many places the gazetteer holds.
int PlaceCount();

// The places with a word of their name beginning with `typed` (letter case
// and accents aside: "munchen" finds München), the most populous first, at
// most `limit` of them.  Nothing for an empty or blank text.  The first call
// reads the whole gazetteer (a fraction of a second); later ones use its index.
std::vector<Place> SearchPlaces(std::string_view typed, std::size_t limit = 50);

// A place by name: "Munich", "San Francisco, California",
// "San Francisco, Argentina".  The name must be a place's whole name (letter
// case aside); a region, country or country code after a comma picks among
// namesakes, otherwise the most populous is taken; letter case and accents
// aside, as in the search.  Nothing, with `why` set,
// when no place fits.
std::optional<Place> FindPlace(std::string_view query, std::string* why = nullptr);

// "Munich, Bavaria, Germany": the name, the region and the country, each left
// out where empty or the same as the part before it.
std::string PlaceTitle(const Place& place);

}  // namespace qv
