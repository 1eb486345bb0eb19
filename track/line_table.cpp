#include "track/line_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/user_file_write.h"

#include "runtime/civil_calendar.h"

namespace qv::track {
namespace {

constexpr long long kMinutesPerDay = 1440;

// A number in the fewest digits that read back as the same double.
void AppendNumber(std::string& out, double value) {
  // to_chars ignores the locale, so the decimal point can't become a comma and split the cell. It
  // writes no terminating null, hence the append by range.
  char text[32];
  const auto [end, status] = std::to_chars(text, text + sizeof text, value);
  if (status == std::errc()) out.append(text, end);
}

void AppendField(std::string& out, const Field& field) {
  out += ',';
  if (field.kind == FieldKind::kNumber) AppendNumber(out, field.value);
}

void AppendTwo(std::string& out, long value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// "2009-01-10T09:00" (or "--01-10T09:00" without a year).
void AppendDateTime(std::string& out, std::optional<int> year, int month, long day, long minute_of_day) {
  char text[24];
  if (year)
    std::snprintf(text, sizeof text, "%04d-", *year);
  else
    std::snprintf(text, sizeof text, "--");
  out += text;
  AppendTwo(out, month);
  out += '-';
  AppendTwo(out, day);
  out += 'T';
  AppendTwo(out, minute_of_day / 60);
  out += ':';
  AppendTwo(out, minute_of_day % 60);
}

}  // namespace

std::optional<int> ParseZone(std::string_view text) {
  // "+H:MM" or "-H:MM": a sign, one or two digits of hours up to 14 (the
  // zones of the world run from -12:00 to +14:00), a colon, two digits of
  // minutes up to 59.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() < 5 || text.size() > 6 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const std::size_t colon = text.size() - 3;
  if (text[colon] != ':' || !digit(text[colon + 1]) || !digit(text[colon + 2])) return std::nullopt;
  int hours = 0;
  for (std::size_t i = 1; i < colon; ++i) {
    if (!digit(text[i])) return std::nullopt;
    hours = hours * 10 + (text[i] - '0');
  }
  const int minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
  if (hours > 14 || minutes > 59) return std::nullopt;
  return (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

std::string ZoneText(int minutes) {
  std::string text = minutes < 0 ? "-" : "+";
  // AppendTwo needs a value that isn't negative, so the sign is split off first: -330 gives "-",
  // then 330 / 60 = 5 and 330 % 60 = 30.
  const int m = minutes < 0 ? -minutes : minutes;
  AppendTwo(text, m / 60);
  text += ':';
  AppendTwo(text, m % 60);
  return text;
}

std::string LinesCsv(const OutputFile& file, CoordinateOption frame, const Calendar& calendar) {
  const bool equatorial = frame == CoordinateOption::kEquatorial;
  std::string out = equatorial ? "local,utc,right_ascension_deg,true_azimuth_deg,declination_deg"
                               : "local,utc,direction_deg,true_azimuth_deg,elevation_deg";
  out += ",cotangent,diameter,diameter_unit,refraction_arcmin,distance,distance_unit\r\n";
  out.reserve(file.samples.size() * 96 + out.size());
  const std::string offset = calendar.zone_minutes ? ZoneText(*calendar.zone_minutes) : "";
  std::optional<int> year = calendar.year;
  int previous_month = file.samples.empty() ? 0 : file.samples.front().month;
  for (const Sample& s : file.samples) {
    if (year && s.month < previous_month) ++*year;
    previous_month = s.month;
    const long day = std::lround(s.day);
    const long minute_of_day = std::lround(s.hour * 60 + s.minute);
    AppendDateTime(out, year, s.month + 1, day, minute_of_day);
    out += offset;
    out += ',';
    if (year && calendar.zone_minutes) {
      // The stamp's date counted in days (an impossible date such as Feb/31
      // runs on into March, as the program's own date arithmetic does), the
      // UTC minute from it, and the UTC date back from the whole days.
      const long long utc = (DaysFromCivil(*year, s.month + 1) + day - 1) * kMinutesPerDay +
                            minute_of_day - *calendar.zone_minutes;
      const long long utc_day =
          utc >= 0 ? utc / kMinutesPerDay : -((-utc + kMinutesPerDay - 1) / kMinutesPerDay);
      int utc_year = 0, utc_month = 0, utc_date = 0;
      CivilFromDays(utc_day, utc_year, utc_month, utc_date);
      AppendDateTime(out, utc_year, utc_month, utc_date,
                     static_cast<long>(utc - utc_day * kMinutesPerDay));
      out += 'Z';
    }
    out += ',';
    AppendNumber(out, s.direction);
    out += ',';
    if (!equatorial) {
      char azimuth[16];
      std::snprintf(azimuth, sizeof azimuth, "%.2f", TrueAzimuth(frame, s.direction));
      out += azimuth;
    }
    out += ',';
    AppendNumber(out, s.elevation);
    AppendField(out, s.cotangent);
    AppendField(out, s.diameter);
    out += ',';
    out += s.diameter_unit;
    AppendField(out, s.refraction);
    AppendField(out, s.distance);
    out += ',';
    out += s.distance_unit;
    out += "\r\n";
  }
  return out;
}

bool SaveLinesCsv(const OutputFile& file, CoordinateOption frame, const Calendar& calendar,
                  const std::filesystem::path& path, std::string& reason) {
  const UserFileWritten written = WriteUserFile(path.string(), LinesCsv(file, frame, calendar));
  if (!written) reason = written.reason;
  return written.ok;
}

}  // namespace qv::track
