#include "plan/bodies.h"

#include <sstream>

#include "almanac/almanac.h"
#include "almanac/star_catalogue.h"
#include "runtime/user_file_read.h"
#include "runtime/words.h"

namespace qv::plan {
namespace {

// "05:35:17.3,-05:23:28" (and the proper motions after a blank) as the
// fill's star coordinates take them.
std::optional<almanac::CatalogueStar> Coordinates(std::string_view ra, std::string_view dec,
                                                  std::string_view pm_ra, std::string_view pm_dec,
                                                  std::string* why) {
  std::string text = std::string(Trim(ra)) + " " + std::string(Trim(dec));
  if (!Trim(pm_ra).empty() || !Trim(pm_dec).empty())
    text += " " + std::string(Trim(pm_ra)) + " " + std::string(Trim(pm_dec));
  return ParseStarCoordinates(text, why);
}

BodySpec StarByCoordinates(std::string name, const almanac::CatalogueStar& star) {
  BodySpec asked;
  asked.name = std::move(name);
  asked.body.kind = FillBody::Kind::kCatalogueStar;
  asked.body.star = star;
  return asked;
}

// The cells of one CSV line (RFC 4180 quotes: "a, b" and "" for a quote).
std::optional<std::vector<std::string>> CsvCells(std::string_view line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"' && Trim(cells.back()).empty()) {
      cells.back().clear();
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  for (std::string& cell : cells) cell = std::string(Trim(cell));
  return cells;
}

}  // namespace

std::optional<BodySpec> ParseBody(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<BodySpec> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return fail("an empty body name");
  BodySpec asked;
  asked.name = std::string(trimmed);
  if (almanac::SameName(trimmed, "sun")) {
    asked.body.kind = FillBody::Kind::kSun;
    return asked;
  }
  if (almanac::SameName(trimmed, "moon")) {
    asked.body.kind = FillBody::Kind::kMoon;
    return asked;
  }
  if (const std::optional<almanac::Body> planet = almanac::PlanetByName(trimmed)) {
    asked.body.kind = FillBody::Kind::kPlanet;
    asked.body.planet = *planet;
    return asked;
  }
  // NAME=RA,DEC or RA,DEC: a star by its coordinates.
  const std::size_t comma = trimmed.find(',');
  if (comma != std::string_view::npos) {
    const std::size_t equals = trimmed.find('=');
    std::string_view coordinates = trimmed;
    std::string name(trimmed);
    if (equals != std::string_view::npos && equals < comma) {
      name = std::string(Trim(trimmed.substr(0, equals)));
      coordinates = Trim(trimmed.substr(equals + 1));
      if (name.empty()) return fail("\"" + std::string(trimmed) + "\": no name before \"=\"");
    }
    const std::size_t split = coordinates.find(',');
    if (coordinates.find(',', split + 1) != std::string_view::npos)
      return fail("\"" + std::string(trimmed) + "\" is not RA,DEC (05:35:17.3,-05:23:28)");
    std::string reason;
    const std::optional<almanac::CatalogueStar> star =
        Coordinates(coordinates.substr(0, split), coordinates.substr(split + 1), "", "", &reason);
    if (!star) return fail("\"" + std::string(trimmed) + "\": " + reason);
    return StarByCoordinates(std::move(name), *star);
  }
  if (const almanac::CatalogueEntry* entry = almanac::FindCatalogueStar(trimmed)) {
    asked.body.kind = FillBody::Kind::kNamedStar;
    asked.body.star_name = entry->name;
    asked.catalogue_magnitude = entry->magnitude;
    return asked;
  }
  return fail("unknown body \"" + std::string(trimmed) +
              "\" (sun, moon, mercury ... pluto, a star of the catalogue, or RA,DEC)");
}

std::optional<std::vector<BodySpec>> ParseTargetList(std::string_view text, std::string_view file_name,
                                                     std::string* why) {
  std::vector<BodySpec> bodies;
  int number = 0;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<BodySpec>> {
      if (why) *why = std::string(file_name) + ":" + std::to_string(number) + ": " + reason;
      return std::nullopt;
    };
    const std::optional<std::vector<std::string>> cells = CsvCells(trimmed);
    if (!cells) return fail("a quote is not closed");
    const bool header = first && almanac::SameName((*cells)[0], "name");
    first = false;
    if (header) continue;
    if (cells->size() != 3 && cells->size() != 5)
      return fail("not name, ra, dec[, pm_ra, pm_dec] but " + std::to_string(cells->size()) + " cells");
    if ((*cells)[0].empty()) return fail("no name");
    std::string reason;
    const std::optional<almanac::CatalogueStar> star =
        cells->size() == 5 ? Coordinates((*cells)[1], (*cells)[2], (*cells)[3], (*cells)[4], &reason)
                           : Coordinates((*cells)[1], (*cells)[2], "", "", &reason);
    if (!star) return fail(reason);
    bodies.push_back(StarByCoordinates((*cells)[0], *star));
  }
  return bodies;
}

std::optional<std::vector<BodySpec>> ReadTargetList(const std::filesystem::path& file,
                                                    std::string* why) {
  // Read as the program reads every file the user names: a regular file
  // only, never waited for (a FIFO), of a few MB at most.
  const std::string name = file.string();
  std::string bytes;
  UserFileError error;
  if (!ReadUserFile(name, UserFileKind::kActions, bytes, error)) {
    if (why) *why = UserFileMessage(FileNameInMessage(name), error);
    return std::nullopt;
  }
  return ParseTargetList(bytes, FileNameInMessage(name), why);
}

}  // namespace qv::plan
