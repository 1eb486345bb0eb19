// The gazetteer over libgeonames (GLib), searched through an index of its own.
#include "places/gazetteer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <geonames.h>

#include "runtime/utf8.h"
#include "runtime/words.h"

namespace qv {
namespace {

std::string Text(const gchar* text) { return text ? std::string(text) : std::string(); }

Place PlaceAt(gint index) {
  Place place;
  GeonamesCity* city = geonames_get_city(index);
  if (!city) return place;
  place.name = Text(geonames_city_get_name(city));
  place.region = Text(geonames_city_get_state(city));
  place.country = Text(geonames_city_get_country(city));
  place.country_code = Text(geonames_city_get_country_code(city));
  place.zone = Text(geonames_city_get_timezone(city));
  place.latitude = geonames_city_get_latitude(city);
  place.longitude = geonames_city_get_longitude(city);
  place.population = geonames_city_get_population(city);
  geonames_city_free(city);
  return place;
}

// A text folded for comparison: compatibility decomposition, accents and
// other combining marks dropped, then Unicode case folding ("München" and
// "munchen" compare equal).  A text that is not UTF-8 is compared as it is.
std::string Folded(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> decomposed(
      g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_ALL), g_free);
  if (!decomposed) return std::string(text);
  std::string bare;
  for (const gchar* p = decomposed.get(); *p; p = g_utf8_next_char(p)) {
    if (g_unichar_ismark(g_utf8_get_char(p))) continue;
    bare.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
  }
  std::unique_ptr<gchar, decltype(&g_free)> folded(g_utf8_casefold(bare.c_str(), -1), g_free);
  return folded ? std::string(folded.get()) : bare;
}

// The whole gazetteer, read from the library once: the library's own query
// scans every place for each call (about 0.1 s), too slow for a search box
// that answers each keystroke.  The places are kept the most populous first;
// the index holds, for every word of every name, the folded name from that
// word on, sorted, so that the places with a word beginning with a text are
// one range of it.
struct Table {
  std::vector<Place> places;
  std::vector<std::pair<std::string, int>> words;  // folded name from a word on, place
};

bool WordStart(const std::string& name, std::size_t at) {
  if (at == 0) return true;
  const char before = name[at - 1];
  return (before == ' ' || before == '-' || before == '(' || before == '\'' || before == '/') &&
         name[at] != ' ';
}

const Table& TheTable() {
  static const Table table = [] {
    Table t;
    const gint count = geonames_get_n_cities();
    t.places.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (gint i = 0; i < count; ++i) t.places.push_back(PlaceAt(i));
    std::stable_sort(t.places.begin(), t.places.end(),
                     [](const Place& a, const Place& b) { return a.population > b.population; });
    for (int i = 0; i < static_cast<int>(t.places.size()); ++i) {
      const std::string name = Folded(t.places[static_cast<std::size_t>(i)].name);
      for (std::size_t at = 0; at < name.size(); ++at)
        if (WordStart(name, at)) t.words.emplace_back(name.substr(at), i);
    }
    std::sort(t.words.begin(), t.words.end());
    return t;
  }();
  return table;
}

// The indices of the places with a word beginning with `typed`, the most
// populous first.
std::vector<int> Matches(std::string_view typed) {
  std::vector<int> found;
  const std::string query = Folded(Trim(typed));
  if (query.empty()) return found;
  const Table& table = TheTable();
  auto it = std::lower_bound(table.words.begin(), table.words.end(), std::make_pair(query, -1));
  for (; it != table.words.end() && it->first.compare(0, query.size(), query) == 0; ++it)
    found.push_back(it->second);
  std::sort(found.begin(), found.end());  // the table's order: the most populous first
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

const Place& PlaceOf(int index) { return TheTable().places[static_cast<std::size_t>(index)]; }

// Whether a word of the folded `text` begins with the folded `beginning`.
bool WordBegins(const std::string& text, const std::string& beginning) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (WordStart(text, at) && text.compare(at, beginning.size(), beginning) == 0) return true;
  return false;
}

}  // namespace

PlaceQuery SplitPlaceQuery(std::string_view query) {
  const std::size_t comma = query.find(',');
  return {Trim(query.substr(0, comma)),
          comma == std::string_view::npos ? std::string_view() : Trim(query.substr(comma + 1))};
}

QualifierFit FitOfQualifier(const Place& place, std::string_view qualifier) {
  const std::string wanted = Folded(Trim(qualifier));
  if (wanted.empty()) return QualifierFit::kWhole;
  const std::string region = Folded(place.region);
  const std::string country = Folded(place.country);
  if (region == wanted || country == wanted || Folded(place.country_code) == wanted)
    return QualifierFit::kWhole;
  if (WordBegins(region, wanted) || WordBegins(country, wanted)) return QualifierFit::kBeginning;
  return QualifierFit::kNone;
}

int PlaceCount() { return static_cast<int>(TheTable().places.size()); }

std::vector<Place> SearchPlaces(std::string_view typed, std::size_t limit) {
  const PlaceQuery query = SplitPlaceQuery(typed);
  std::vector<Place> places;
  for (int i : Matches(query.name)) {
    if (places.size() >= limit) break;
    const Place& place = PlaceOf(i);
    if (FitOfQualifier(place, query.qualifier) != QualifierFit::kNone) places.push_back(place);
  }
  return places;
}

std::optional<Place> FindPlace(std::string_view query, std::string* why) {
  const auto [name, qualifier] = SplitPlaceQuery(query);
  auto refuse = [&](std::string reason) -> std::optional<Place> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (name.empty()) return refuse("no place named: the name is empty");

  const std::string wanted = Folded(name);
  std::vector<Place> namesakes;
  std::vector<Place> others;
  for (int i : Matches(name)) {
    const Place& place = PlaceOf(i);
    if (Folded(place.name) == wanted)
      namesakes.push_back(place);
    else if (others.size() < 3)
      others.push_back(place);
  }
  if (namesakes.empty()) {
    std::string reason = "no place named " + QuotedText(name) + " in the gazetteer";
    if (!others.empty()) {
      reason += " (names beginning so:";
      for (std::size_t i = 0; i < others.size(); ++i) reason += (i ? "; " : " ") + PlaceTitle(others[i]);
      reason += ")";
    }
    return refuse(reason);
  }
  if (qualifier.empty()) return namesakes.front();

  for (const Place& place : namesakes)
    if (FitOfQualifier(place, qualifier) == QualifierFit::kWhole) return place;
  std::string reason =
      "no place named " + QuotedText(name) + " in " + QuotedText(qualifier) + " (there are:";
  for (std::size_t i = 0; i < namesakes.size() && i < 5; ++i)
    reason += (i ? "; " : " ") + PlaceTitle(namesakes[i]);
  if (namesakes.size() > 5) reason += "; ...";
  return refuse(reason + ")");
}

std::string PlaceTitle(const Place& place) {
  std::string title = place.name;
  std::string last = place.name;
  for (const std::string* part : {&place.region, &place.country}) {
    if (part->empty() || *part == last) continue;
    title += ", " + *part;
    last = *part;
  }
  return title;
}

}  // namespace qv
