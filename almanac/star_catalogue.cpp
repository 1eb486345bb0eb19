#include "almanac/star_catalogue.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace qv::almanac {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The copy supplies the terminating null that strtod needs and a view lacks. A blank or
// non-numeric field reads as 0.
double Number(std::string_view field) {
  return std::strtod(std::string(Trimmed(field)).c_str(), nullptr);
}

// One record: name, designation, equinox, RA h, m, s, Dec d, m, s (the sign on
// the degrees, also for "-00"), pm RA (mas/yr, times cos dec), pm Dec
// (mas/yr), radial velocity (km/s), parallax (mas), V magnitude, ...
std::optional<CatalogueEntry> ParseRecord(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (fields.size() < 14) return std::nullopt;
  CatalogueEntry entry;
  entry.name = std::string(Trimmed(fields[0]));
  entry.nomenclature = std::string(Trimmed(fields[1]));
  if (entry.name.empty()) return std::nullopt;
  CatalogueStar& s = entry.star;
  s.ra_hours = Number(fields[3]) + Number(fields[4]) / 60.0 + Number(fields[5]) / 3600.0;
  const std::string_view degrees = Trimmed(fields[6]);
  const double magnitude =
      std::abs(Number(degrees)) + Number(fields[7]) / 60.0 + Number(fields[8]) / 3600.0;
  s.dec_degrees = !degrees.empty() && degrees.front() == '-' ? -magnitude : magnitude;
  s.pm_ra_mas_per_year = Number(fields[9]);
  s.pm_dec_mas_per_year = Number(fields[10]);
  s.radial_velocity_km_s = Number(fields[11]);
  s.parallax_mas = Number(fields[12]);
  entry.magnitude = Number(fields[13]);
  return entry;
}

std::vector<CatalogueEntry> ReadCatalogue() {
  std::vector<CatalogueEntry> entries;
  std::ifstream in(std::string(EphemerisDataFolder()) + "/sefstars.txt");
  std::set<std::string, std::less<>> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::optional<CatalogueEntry> entry = ParseRecord(line);
    if (!entry) continue;
    // The set compares exact spelling, letter case included, and copies the name before the entry
    // is moved away.
    if (names.insert(entry->name).second) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

const std::vector<CatalogueEntry>& StarCatalogue() {
  static const std::vector<CatalogueEntry> catalogue = ReadCatalogue();
  return catalogue;
}

const CatalogueEntry* FindCatalogueStar(std::string_view name) {
  name = Trimmed(name);
  if (name.empty()) return nullptr;
  for (const CatalogueEntry& entry : StarCatalogue())
    if (SameName(entry.name, name)) return &entry;
  // A second pass, so that a traditional name anywhere in the list wins over a designation in an
  // earlier entry.
  for (const CatalogueEntry& entry : StarCatalogue())
    if (SameName(entry.nomenclature, name)) return &entry;
  return nullptr;
}

}  // namespace qv::almanac
