// The places room and the place fill: the zone offsets against an independent
// reference (GNU date over the same tzdata, tests/core/data/zone_offsets.tsv,
// written by tools/zone_reference.sh), the gazetteer's choice among
// namesakes, the comment text, the note of an offset change inside the run,
// the refusals, and the location file that loads back into the same texts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/memory_form.h"
#include "places/gazetteer.h"
#include "places/place_texts.h"
#include "places/time_zone.h"
#include "procedures/location_loader.h"
#include "procedures/place_fill.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

// The comment box's typing limit, which the place's comment keeps to.
const std::size_t kCommentLimit = static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit);

struct ReferenceRow {
  std::string query, zone, date, z, colons_z;  // %z "+0545", %::z "+05:45:00"
  int year = 0, month = 0, day = 0;
};

std::vector<ReferenceRow> ReferenceRows() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/tests/core/data/zone_offsets.tsv");
  std::vector<ReferenceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceRow row;
    std::getline(fields, row.query, '\t');
    std::getline(fields, row.zone, '\t');
    std::getline(fields, row.date, '\t');
    std::getline(fields, row.z, '\t');
    std::getline(fields, row.colons_z, '\t');
    std::sscanf(row.date.c_str(), "%d-%d-%d", &row.year, &row.month, &row.day);
    rows.push_back(row);
  }
  return rows;
}

// The boxes the reference's "+0545" gives by the sign rule: "+5" and "45".
ZoneBoxTexts BoxesOfReference(const std::string& z) {
  return {z.substr(0, 1) + std::to_string(std::stoi(z.substr(1, 2))), z.substr(3, 2)};
}

TEST(ZoneReferenceTest, OffsetsAtMidnightUtcAreWhatGnuDatePrints) {
  const std::vector<ReferenceRow> rows = ReferenceRows();
  ASSERT_GE(rows.size(), 15u);
  for (const ReferenceRow& row : rows) {
    SCOPED_TRACE(row.zone + " " + row.date);
    const std::optional<UnixSeconds> midnight = MidnightUtc(row.year, row.month, row.day);
    ASSERT_TRUE(midnight);
    std::string why;
    const std::optional<ZoneFill> fill = ZoneFillFor(row.zone, {*midnight, 1}, &why);
    if (row.colons_z.substr(7) != "00") {
      // A local mean time with seconds: refused, with the offset in the reason.
      EXPECT_FALSE(fill);
      EXPECT_NE(why.find(row.colons_z.substr(0, 1) +
                         std::to_string(std::stoi(row.colons_z.substr(1, 2))) + row.colons_z.substr(3)),
                std::string::npos)
          << why;
      continue;
    }
    ASSERT_TRUE(fill) << why;
    EXPECT_EQ(fill->boxes, BoxesOfReference(row.z));
    if (row.query == "-") continue;
    const std::optional<Place> place = FindPlace(row.query, &why);
    ASSERT_TRUE(place) << why;
    EXPECT_EQ(place->zone, row.zone);
    const std::optional<PlaceFill> place_fill =
        PlaceFillFor(*place, {*midnight, 1}, kCommentLimit, &why);
    ASSERT_TRUE(place_fill) << why;
    EXPECT_EQ(place_fill->zone.boxes, BoxesOfReference(row.z));
  }
}

TEST(ZoneTest, BoxesOfOffsetsAndTheirRefusals) {
  struct Case {
    int seconds;
    const char* hours;
    const char* minutes;
  };
  for (const Case& c : std::vector<Case>{{32400, "+9", "00"},
                                         {0, "+0", "00"},
                                         {-12600, "-3", "30"},
                                         {20700, "+5", "45"},
                                         {-1800, "-0", "30"},
                                         {50400, "+14", "00"}}) {
    const std::optional<ZoneBoxTexts> boxes = ZoneBoxesFromOffset(c.seconds);
    ASSERT_TRUE(boxes) << c.seconds;
    EXPECT_EQ(boxes->hours, c.hours);
    EXPECT_EQ(boxes->minutes, c.minutes);
  }
  std::string why;
  EXPECT_FALSE(ZoneBoxesFromOffset(19270, &why));
  EXPECT_EQ(why, "the offset +5:21:10 is not whole minutes: the time-zone boxes hold hours and minutes");
  EXPECT_FALSE(ZoneAt("Europe/Munich", 0, &why));
  EXPECT_EQ(why, "no time zone named \"Europe/Munich\"");
  EXPECT_FALSE(IsKnownZone(""));
  EXPECT_TRUE(IsKnownZone("Asia/Tokyo"));
  EXPECT_GT(ZoneNames().size(), 300u);
}

// Central European summer time ends on 2024 October 27 at 01:00 UTC.  A run
// of h days from 0h UTC of the Date covers [Date, Date + h days).
TEST(ZoneTest, AChangeInsideTheRunIsTold) {
  const UnixSeconds oct20 = *MidnightUtc(2024, 10, 20);
  const UnixSeconds oct27 = *MidnightUtc(2024, 10, 27);
  EXPECT_EQ(ZoneFillFor("Europe/Berlin", {oct27, 1})->note,
            "Europe/Berlin: daylight saving ends at 2024-10-27 01:00 UTC, inside the run (local time "
            "+1:00 from then); the output keeps +2:00 for the whole run");
  EXPECT_EQ(ZoneFillFor("Europe/Berlin", {oct20, 7})->note, "");
  EXPECT_NE(ZoneFillFor("Europe/Berlin", {oct20, 8})->note.find("daylight saving ends"),
            std::string::npos);
  EXPECT_NE(
      ZoneFillFor("Europe/Berlin", {*MidnightUtc(2024, 3, 31), 1})->note.find("daylight saving begins"),
      std::string::npos);
  EXPECT_EQ(ZoneFillFor("Asia/Tokyo", {oct27, 99})->note, "");
}

TEST(GazetteerTest, NamesakesAndRefusals) {
  EXPECT_EQ(PlaceCount(), 24361);
  std::string why;
  struct Case {
    const char* query;
    const char* region;
    const char* zone;
  };
  for (const Case& c : std::vector<Case>{
           {"Munich", "Bavaria", "Europe/Berlin"},
           {"munich", "Bavaria", "Europe/Berlin"},
           {"San Francisco", "California", "America/Los_Angeles"},
           {"San Francisco, California", "California", "America/Los_Angeles"},
           {"San Francisco , Argentina", "Cordoba Province", "America/Argentina/Cordoba"},
           {"San Francisco, PH", "Central Luzon", "Asia/Manila"},
       }) {
    const std::optional<Place> place = FindPlace(c.query, &why);
    ASSERT_TRUE(place) << c.query << ": " << why;
    EXPECT_EQ(place->region, c.region) << c.query;
    EXPECT_EQ(place->zone, c.zone) << c.query;
  }
  EXPECT_FALSE(FindPlace("Xyzzyq", &why));
  EXPECT_EQ(why, "no place named \"Xyzzyq\" in the gazetteer");
  EXPECT_FALSE(FindPlace("Munic", &why));  // a beginning is not a name
  EXPECT_EQ(
      why.rfind(
          "no place named \"Munic\" in the gazetteer (names beginning so: Munich, Bavaria, Germany; ",
          0),
      0u)
      << why;
  EXPECT_FALSE(FindPlace("San Francisco, Narnia", &why));
  EXPECT_EQ(
      why.rfind("no place named \"San Francisco\" in \"Narnia\" (there are: San Francisco, California, "
                "United States of America; San Francisco, Cordoba Province, Argentina",
                0),
      0u)
      << why;

  // The search: the most populous first, the limit kept, nothing for blanks.
  const std::vector<Place> found = SearchPlaces("San", 5);
  ASSERT_EQ(found.size(), 5u);
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i - 1].population, found[i].population);
  EXPECT_TRUE(SearchPlaces("  ").empty());
  // A word inside the name begins a match too; case and accents aside.
  ASSERT_FALSE(SearchPlaces("sao pau", 1).empty());
  EXPECT_EQ(SearchPlaces("sao pau", 1)[0].name, "São Paulo");
  ASSERT_FALSE(SearchPlaces("francisco", 1).empty());
  EXPECT_EQ(SearchPlaces("francisco", 1)[0].name.rfind("San Francisco", 0), 0u);
}

TEST(PlaceTextsTest, Comment) {
  const Place munich = *FindPlace("Munich");
  const UnixSeconds july = *MidnightUtc(2024, 7, 15);
  EXPECT_EQ(PlaceComment(munich, *ZoneAt(munich.zone, july), kCommentLimit),
            "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)");
  const Place kathmandu = *FindPlace("Kathmandu");
  EXPECT_EQ(PlaceComment(kathmandu, *ZoneAt(kathmandu.zone, july), kCommentLimit),
            "Kathmandu, Bagmati Province, Nepal (Asia/Kathmandu, +5:45)");
  // The region repeating the name is left out.
  EXPECT_EQ(PlaceComment(*FindPlace("Tokyo"), *ZoneAt("Asia/Tokyo", july), kCommentLimit),
            "Tokyo, Japan (Asia/Tokyo, JST +9:00)");

  // Longer than the box: the title is cut at a word, the zone stays whole;
  // characters are counted, not bytes.
  Place long_place;
  long_place.name = "Ciudad Nezahualcóyotl Oriente";
  long_place.region = "Estado de México Región Oriente";
  long_place.country = "Mexico";
  long_place.zone = "America/Mexico_City";
  const std::string comment = PlaceComment(long_place, *ZoneAt(long_place.zone, july), kCommentLimit);
  EXPECT_EQ(comment, "Ciudad Nezahualcóyotl Oriente (America/Mexico_City, CST -6:00)");
  EXPECT_EQ(PlaceComment(long_place, *ZoneAt(long_place.zone, july), 80),
            "Ciudad Nezahualcóyotl Oriente, Estado de México (America/Mexico_City, CST -6:00)");
  EXPECT_EQ(PlaceComment(long_place, *ZoneAt(long_place.zone, july), 40),
            "Ciudad (America/Mexico_City, CST -6:00)");
}

TEST(PlaceTextsTest, CoordinatesAreTheLoadersConversionOfTheDecimalField) {
  EXPECT_EQ(CoordinateField(48.13743), "48.13743");
  EXPECT_EQ(CoordinateField(-122.41942), "-122.41942");
  EXPECT_EQ(CoordinateField(135.0), "135");
  const Place munich = *FindPlace("Munich");
  const std::optional<PlaceFill> fill =
      PlaceFillFor(munich, {*MidnightUtc(2024, 1, 15), 1}, kCommentLimit);
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->longitude, DegreesMinutesFromField("11.57549"));
  EXPECT_EQ(fill->latitude, DegreesMinutesFromField("48.13743"));
  EXPECT_EQ(fill->longitude, (DegreesMinutesText{"+11", "34.5"}));
  EXPECT_EQ(fill->latitude, (DegreesMinutesText{"+48", "8.24"}));
}

class PlaceFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddMainFormControls(form);
    StartUp(form);
  }
  void TearDown() override { CloseFiles({}); }

  void SetDate(const std::string& year, int month, const std::string& day,
               const std::string& interval = "1") {
    form.Control("EDIT32").text = year;
    form.Control("COMBO1").selected = month - 1;
    form.Control("EDIT33").text = day;
    form.Control("EDIT21").text = interval;
  }

  std::map<std::string, std::string> Boxes() const {
    std::map<std::string, std::string> texts;
    for (const char* name :
         {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT27", "EDIT28", "EDIT30", "EDIT31"})
      texts[name] = form.Text(name);
    return texts;
  }

  testing::FakePlatform platform;
  MemoryForm form{platform, nullptr};
  testing::TempDir dir{"quorvel-places"};
};

TEST_F(PlaceFormTest, FillTypesTheBoxesAndLeavesTheAltitude) {
  SetDate("2024", 7, "15");
  form.Control("EDIT27").text = "520";
  const PlaceFillPlanResult result = PlanPlaceFill(form, *FindPlace("Munich"));
  ASSERT_TRUE(result.plan) << result.error;
  ApplyPlaceFill(form, *result.plan);
  EXPECT_EQ(Boxes(), (std::map<std::string, std::string>{
                         {"EDIT23", "+11"},
                         {"EDIT24", "34.5"},
                         {"EDIT25", "+48"},
                         {"EDIT26", "8.24"},
                         {"EDIT27", "520"},
                         {"EDIT28", "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)"},
                         {"EDIT30", "+2"},
                         {"EDIT31", "00"}}));

  // The zone alone changes only its two boxes.
  const PlaceFillPlanResult zone = PlanZoneFill(form, "America/St_Johns");
  ASSERT_TRUE(zone.plan) << zone.error;
  ApplyPlaceFill(form, *zone.plan);
  EXPECT_EQ(form.Text("EDIT30"), "-2");
  EXPECT_EQ(form.Text("EDIT31"), "30");
  EXPECT_EQ(form.Text("EDIT23"), "+11");

  EXPECT_EQ(PlanZoneFill(form, "Mars/Olympus").error, "no time zone named \"Mars/Olympus\"");
  SetDate("2023", 2, "29");
  EXPECT_EQ(PlanPlaceFill(form, *FindPlace("Munich")).error,
            "the Date 2023/Feb/29 is no calendar day, so the zone's offset on it is not known");
  SetDate("1880", 1, "1");
  EXPECT_EQ(
      PlanPlaceFill(form, *FindPlace("Kolkata")).error,
      "Kolkata, State of West Bengal, India: Asia/Kolkata at 0h UTC of the Date: the offset +5:21:10 is "
      "not whole minutes: the time-zone boxes hold hours and minutes");
}

// Every place of the reference table, and texts typed by hand, written as a
// location file and loaded back by INILOAD give the same texts.
TEST_F(PlaceFormTest, SavedLocationFileLoadsBackIntoTheSameTexts) {
  std::vector<LocationBoxes> cases;
  for (const ReferenceRow& row : ReferenceRows()) {
    if (row.query == "-" || row.colons_z.substr(7) != "00") continue;
    const std::optional<PlaceFill> fill = PlaceFillFor(
        *FindPlace(row.query), {*MidnightUtc(row.year, row.month, row.day), 1}, kCommentLimit);
    ASSERT_TRUE(fill) << row.query;
    cases.push_back({fill->longitude, fill->latitude, fill->zone.boxes, fill->comment, "35"});
  }
  cases.push_back({{"+139", "41.9"}, {"-0", ".599"}, {"+9", "00"}, "Roof: terrace, \"north\"", " 12 "});
  cases.push_back({{"-179", "59.9"}, {"+89", "59.9"}, {"-12", "00"}, "", ""});
  cases.push_back({{"+0", "0"}, {"-0", "30"}, {"+5:4", "5"}, "x,y", "1,5"});
  int file = 0;
  for (const LocationBoxes& boxes : cases) {
    SCOPED_TRACE(boxes.comment);
    const LocationFileText written = LocationFileFor(boxes);
    EXPECT_EQ(written.note, "");
    std::string path = dir.Write("place" + std::to_string(++file) + ".ini", written.text);
    INILOAD(form, path);
    const LocationBoxes loaded = LocationBoxesOf(form);
    EXPECT_EQ(loaded.longitude, boxes.longitude);
    EXPECT_EQ(loaded.latitude, boxes.latitude);
    EXPECT_EQ(loaded.zone, boxes.zone);
    EXPECT_EQ(loaded.comment, boxes.comment);
    EXPECT_EQ(loaded.altitude, boxes.altitude);
  }
  // The layout of the worked example, its skipped fields as there.
  EXPECT_EQ(
      LocationFileFor({{"+139", "46.0"}, {"+35", "40.8"}, {"+9", "00"}, "Roof terrace", "40"}).text,
      "0,0\r\n0,0\r\n0,0\r\nHome,139.7675,35.680833333\r\n-,-\r\n+9,00\r\n-,0,-\r\n-,-\r\n"
      "Roof terrace\r\n-\r\n-\r\n-\r\n-\r\n0\r\n40\r\n");
  // The window's first minutes texts: "00.00" is no text the loader writes.
  form.Control("EDIT23").text = "+135";
  form.Control("EDIT24").text = "00.00";
  form.Control("EDIT25").text = "+35";
  form.Control("EDIT26").text = "00.00";
  EXPECT_EQ(LocationFileFor(LocationBoxesOf(form)).note,
            "the longitude loads as +135 0; the latitude loads as +35 0");
}

}  // namespace
}  // namespace qv
