// The gazetteer over libgeonames (GLib): the library keeps its table of places
// in memory once loaded and answers a query with the indices of the matches.
#include "places/gazetteer.h"

#include <algorithm>
#include <memory>

#include <geonames.h>

namespace qv {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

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

// Every place the library matches for `typed`, the most populous first.
std::vector<Place> Matches(std::string_view typed, std::size_t limit) {
  const std::string query(Trim(typed));
  std::vector<Place> places;
  if (query.empty()) return places;
  guint count = 0;
  GError* error = nullptr;
  gint* indices =
      geonames_query_cities_sync(query.c_str(), GEONAMES_QUERY_DEFAULT, &count, nullptr, &error);
  if (error) g_error_free(error);
  if (!indices) return places;
  places.reserve(count);
  for (guint i = 0; i < count; ++i) places.push_back(PlaceAt(indices[i]));
  g_free(indices);
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.population > b.population; });
  if (places.size() > limit) places.resize(limit);
  return places;
}

// A text folded for comparison: Unicode case folding of the NFC form.
std::string Folded(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> normal(
      g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_DEFAULT_COMPOSE),
      g_free);
  if (!normal) return std::string(text);  // not UTF-8: compared as it is
  std::unique_ptr<gchar, decltype(&g_free)> folded(g_utf8_casefold(normal.get(), -1), g_free);
  return folded ? std::string(folded.get()) : std::string(text);
}

}  // namespace

int PlaceCount() { return geonames_get_n_cities(); }

std::vector<Place> SearchPlaces(std::string_view typed, std::size_t limit) {
  return Matches(typed, limit);
}

std::optional<Place> FindPlace(std::string_view query, std::string* why) {
  const std::size_t comma = query.find(',');
  const std::string_view name = Trim(query.substr(0, comma));
  const std::string_view qualifier =
      comma == std::string_view::npos ? std::string_view() : Trim(query.substr(comma + 1));
  auto refuse = [&](std::string reason) -> std::optional<Place> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (name.empty()) return refuse("no place named: the name is empty");

  const std::string wanted = Folded(name);
  std::vector<Place> namesakes;
  std::vector<Place> others;
  for (Place& place : Matches(name, static_cast<std::size_t>(-1))) {
    if (Folded(place.name) == wanted)
      namesakes.push_back(std::move(place));
    else if (others.size() < 3)
      others.push_back(std::move(place));
  }
  if (namesakes.empty()) {
    std::string reason = "no place named \"" + std::string(name) + "\" in the gazetteer";
    if (!others.empty()) {
      reason += " (names beginning so:";
      for (std::size_t i = 0; i < others.size(); ++i) reason += (i ? "; " : " ") + PlaceTitle(others[i]);
      reason += ")";
    }
    return refuse(reason);
  }
  if (qualifier.empty()) return namesakes.front();

  const std::string where = Folded(qualifier);
  for (const Place& place : namesakes)
    if (Folded(place.region) == where || Folded(place.country) == where ||
        Folded(place.country_code) == where)
      return place;
  std::string reason =
      "no place named \"" + std::string(name) + "\" in \"" + std::string(qualifier) + "\" (there are:";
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
