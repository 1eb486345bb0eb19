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

// A place as the user names it: "San Francisco, Argentina" is the name "San
// Francisco" and the qualifier "Argentina" (blanks around either dropped;
// no qualifier without a comma).
struct PlaceQuery {
  std::string_view name;
  std::string_view qualifier;
};
PlaceQuery SplitPlaceQuery(std::string_view query);

// How a qualifier fits a place, letter case and accents aside: kWhole when it
// is the place's region, country or country code (or empty), kBeginning when
// it is the beginning of a word of the region or the country ("Argen",
// "new" for "New South Wales"), kNone otherwise.  The one rule of the comma,
// for the search (any fit) and for FindPlace (a whole fit).
enum class QualifierFit { kNone, kBeginning, kWhole };
QualifierFit FitOfQualifier(const Place& place, std::string_view qualifier);

// The places with a word of their name beginning with the name part of
// `typed` (letter case and accents aside: "munchen" finds München) that the
// qualifier after a comma fits ("San Francisco, Argentina", also while it is
// being typed: "San Francisco, Arg"), the most populous first, at most
// `limit` of them.  Nothing for an empty or blank name.  The first call reads
// the whole gazetteer (a fraction of a second); later ones use its index.
std::vector<Place> SearchPlaces(std::string_view typed, std::size_t limit = 50);

// A place by name: "Munich", "San Francisco, California",
// "San Francisco, Argentina".  The name must be a place's whole name (letter
// case aside); a region, country or country code after a comma (a whole fit
// of FitOfQualifier) picks among namesakes, otherwise the most populous is
// taken; letter case and accents aside, as in the search.  Nothing, with `why` set,
// when no place fits.
std::optional<Place> FindPlace(std::string_view query, std::string* why = nullptr);

// "Munich, Bavaria, Germany": the name, the region and the country, each left
// out where empty or the same as the part before it.
std::string PlaceTitle(const Place& place);

}  // namespace qv
