// The place and zone actions of quorvel-batch: the boxes they type, their
// refusals (the whole file when a place or zone is unknown, the action when
// the boxes cannot hold the offset), the note of a change inside the run, and
// that a place followed by Output writes the file typing the same texts writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_session.h"
#include "tests/support/batch_run.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::BatchOutcome;

class PlaceActions : public ::testing::Test {
 protected:
  Outcome Run(const std::string& actions, bool dump = false) {
    return testing::RunBatchActions(actions, dump);
  }

  // The place-of-view boxes of a --dump listing: NAME -> text.
  static std::map<std::string, std::string> PlaceBoxes(const std::string& out) {
    // A listing line is split at its tabs: the first field is the control's name, the second its
    // text. Where no second tab follows, find gives npos and substr stops at the end of the line,
    // so the text is simply the rest. Boxes outside the eight names are dropped, which lets a test
    // compare the whole map with ==.
    std::map<std::string, std::string> boxes;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const std::string name = line.substr(0, line.find('\t'));
      if (name == "EDIT23" || name == "EDIT24" || name == "EDIT25" || name == "EDIT26" ||
          name == "EDIT27" || name == "EDIT28" || name == "EDIT30" || name == "EDIT31") {
        const std::size_t start = line.find('\t') + 1;
        boxes[name] = line.substr(start, line.find('\t', start) - start);
      }
    }
    return boxes;
  }

  testing::TempDir dir_{"quorvel-place-actions"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.File("config")};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
  testing::ScopedCurrentPath cwd_{dir_.path()};
};

// The zone's offset depends on the Date, so these lines stand before the action under test. On 15
// July Munich has +2:00 and California -7:00; a January date would give +1:00 and -8:00.
const char* kJuly = "EDIT32 = 2024\nCOMBO1 = Jul\nEDIT33 = 15\n";

TEST_F(PlaceActions, PlacesAndZonesTypeTheBoxes) {
  struct Case {
    const char* action;
    std::map<std::string, std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"place Munich",
       {{"EDIT23", "+11"},
        {"EDIT24", "34.5"},
        {"EDIT25", "+48"},
        {"EDIT26", "8.24"},
        {"EDIT27", "0"},
        {"EDIT28", "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)"},
        {"EDIT30", "+2"},
        {"EDIT31", "00"}}},
      {"place \"San Francisco, California\"",
       {{"EDIT23", "-122"},
        {"EDIT24", "25.1"},
        {"EDIT25", "+37"},
        {"EDIT26", "46.4"},
        {"EDIT27", "0"},
        {"EDIT28", "San Francisco, California (America/Los_Angeles, PDT -7:00)"},
        {"EDIT30", "-7"},
        {"EDIT31", "00"}}},
      {"place \"San Francisco, Argentina\"",
       {{"EDIT23", "-62"},
        {"EDIT24", "4.95"},
        {"EDIT25", "-31"},
        {"EDIT26", "25.6"},
        {"EDIT27", "0"},
        {"EDIT28", "San Francisco (America/Argentina/Cordoba, -3:00)"},  // whole parts dropped
        {"EDIT30", "-3"},
        {"EDIT31", "00"}}},
      {"place Kathmandu\nzone America/St_Johns",
       {{"EDIT23", "+85"},
        {"EDIT24", "19.2"},
        {"EDIT25", "+27"},
        {"EDIT26", "42.1"},
        {"EDIT27", "0"},
        // "zone" names its zone in the comment "place" wrote.
        {"EDIT28", "Kathmandu, Bagmati Province, Nepal (America/St_Johns, NDT -2:30)"},
        {"EDIT30", "-2"},
        {"EDIT31", "30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const Outcome outcome = Run(std::string(kJuly) + c.action + "\n", true);
    EXPECT_EQ(outcome.code, kBatchOk) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(PlaceBoxes(outcome.out), c.boxes);
  }
}

TEST_F(PlaceActions, UnknownPlacesAndZonesMakeTheFileBad) {
  // The output click of line 1 never runs: the file is refused whole.
  const Outcome outcome =
      Run("EDIT29 = out.txt\nclick BUTTON3\nplace Xyzzyq\nzone Europe/Munich\nplace\nzone\n"
          "place \"San Francisco, Narnia\"\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  // Each bad line is reported, in file order, rather than the first alone. Where the name exists
  // but the region does not, the message lists the namesakes so that the user can pick one.
  EXPECT_EQ(outcome.err,
            "actions.txt:3: no place named \"Xyzzyq\" in the gazetteer\n"
            "actions.txt:4: no time zone named \"Europe/Munich\"\n"
            "actions.txt:5: \"place\" names no place (place NAME, place \"NAME, REGION\")\n"
            "actions.txt:6: \"zone\" names no time zone (zone Europe/Berlin)\n"
            "actions.txt:7: no place named \"San Francisco\" in \"Narnia\" (there are: San Francisco, "
            "California, "
            "United States of America; San Francisco, Cordoba Province, Argentina; San Francisco, "
            "Central Luzon, "
            "Philippines; San Francisco, Caraga, Philippines; San Francisco, Morazán, El Salvador)\n");
  EXPECT_FALSE(fs::exists("out.txt"));
}

// Kolkata's offset in 1880 is 19270 seconds: 5 h 21 min is 19260, and the 10 seconds left over fit
// neither box. This depends on the Date, so it shows up when the action runs, not when the file is
// read.
TEST_F(PlaceActions, AnOffsetTheBoxesCannotHoldIsARefusedAction) {
  const Outcome outcome =
      Run("EDIT32 = 1880\nCOMBO1 = Jan\nEDIT33 = 1\nplace Kolkata\nEDIT29 = out.txt\n", true);
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_EQ(outcome.err,
            "actions.txt:4: Kolkata, State of West Bengal, India: Asia/Kolkata at 0h UTC of the Date: "
            "the offset "
            "+5:21:10 is not whole minutes: the time-zone boxes hold hours and minutes\n");
  EXPECT_EQ(PlaceBoxes(outcome.out)["EDIT23"], "+135");  // nothing typed
}

TEST_F(PlaceActions, AChangeInsideTheRunIsANote) {
  const Outcome outcome = Run("EDIT32 = 2024\nCOMBO1 = Oct\nEDIT33 = 27\nzone Europe/Berlin\n");
  // The note does not change the result code. The run starts at 0h UTC, one hour before the
  // change, so +2:00 is the offset it keeps.
  EXPECT_EQ(outcome.code, kBatchOk);
  EXPECT_EQ(outcome.err,
            "actions.txt:4: Europe/Berlin: daylight saving ends at 2024-10-27 01:00 UTC, inside the run "
            "(local "
            "time +1:00 from then); the output keeps +2:00 for the whole run\n");
}

// The fill is typing and nothing else: Output after "place" writes the bytes
// Output after typing the same texts writes.
TEST_F(PlaceActions, OutputAfterAPlaceIsOutputAfterTypingItsTexts) {
  const std::string star =
      "EDIT32 = 2024\nCOMBO1 = Jan\nEDIT33 = 15\nclick RADIO3\nEDIT6 = 6\nEDIT7 = 45\nEDIT8 = "
      "-16\nEDIT9 = 43\n"
      "COMBO2 = 10\n";
  for (const char* place : {"Munich", "Kathmandu", "\"St. John's\"", "Honolulu", "\"Buenos Aires\""}) {
    SCOPED_TRACE(place);
    // The loop's turns share one directory. Without the removal, a run that wrote nothing would
    // leave the files of the turn before to be compared.
    fs::remove("placed.txt");
    fs::remove("typed.txt");
    const Outcome placed = Run(star + "place " + place + "\nEDIT29 = placed.txt\nclick BUTTON3\n", true);
    ASSERT_EQ(placed.code, kBatchOk) << placed.err;
    std::string typed = star;
    // The second run types what the first one's listing shows, so the comparison needs no expected
    // texts of its own and holds for any place added to the loop.
    for (const auto& [box, text] : PlaceBoxes(placed.out)) typed += box + " = \"" + text + "\"\n";
    const Outcome by_hand = Run(typed + "EDIT29 = typed.txt\nclick BUTTON3\n");
    ASSERT_EQ(by_hand.code, kBatchOk) << by_hand.err;
    const std::string bytes = testing::ReadFile("placed.txt");
    // Two empty files would be equal too; the size check keeps such a pair from passing.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == testing::ReadFile("typed.txt"));
  }
}

}  // namespace
}  // namespace qv
