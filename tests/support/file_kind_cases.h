// Output files of every coordinate option and every kind of body, for the
// tests of the rule that tells them from the file (track/file_kind.h): the
// Moon, the Sun, Mars over 10 days, Sirius and Polaris, in
// "Zenithal(South=0deg)", "Zenithal(Normal)" and "Equatorial", with
// refraction on and off, every 1, 10 and 60 minutes, from 70 degrees south to
// 70 degrees north.  The rows come from the ephemeris (`fill`), the latitude
// is typed; quorvel-batch writes each file into the current folder, in this
// process.
#pragma once

#include <string>

#include "astro/coordinate_option.h"
#include "astro/target_kind.h"
#include "tests/support/batch_run.h"

namespace qv::testing {

struct KindCase {
  const char* name;  // the file's stem
  TargetKind body;
  const char* fill;  // after "fill": "" (the Moon, the Sun), "mars", "star Sirius"
  const char* date;  // year, month, day as typed: "2026 Dec 18"
  int latitude;      // degrees
  CoordinateOption option;
  bool refraction;
  int step;  // minutes
  int days;  // the tabular interval
};

inline constexpr CoordinateOption kSouth = CoordinateOption::kZenithSouth;
inline constexpr CoordinateOption kNormal = CoordinateOption::kZenithNormal;
inline constexpr CoordinateOption kEquatorial = CoordinateOption::kEquatorial;

// Each body in each option with refraction on and off; the steps and the
// latitudes (the equator, the tropics, 35 and 45 degrees, 70 degrees where
// Polaris stands high and the June Sun never sets) shared out among them.
inline constexpr KindCase kKindCases[] = {
    {"moon-south-35", TargetKind::kMoon, "", "2026 Dec 18", 35, kSouth, true, 10, 1},
    {"moon-south-0", TargetKind::kMoon, "", "2026 Dec 18", 0, kSouth, true, 60, 1},
    {"moon-south-s70", TargetKind::kMoon, "", "2026 Dec 18", -70, kSouth, false, 1, 1},
    {"moon-normal-0", TargetKind::kMoon, "", "2026 Dec 18", 0, kNormal, true, 60, 1},
    {"moon-normal-70", TargetKind::kMoon, "", "2026 Dec 18", 70, kNormal, false, 10, 1},
    {"moon-eq-s45", TargetKind::kMoon, "", "2026 Dec 18", -45, kEquatorial, true, 60, 1},
    {"moon-eq-10", TargetKind::kMoon, "", "2026 Dec 18", 10, kEquatorial, false, 1, 1},
    {"sun-south-s10", TargetKind::kSun, "", "2026 Jun 21", -10, kSouth, true, 60, 1},
    {"sun-south-45", TargetKind::kSun, "", "2026 Jun 21", 45, kSouth, false, 10, 1},
    {"sun-normal-70", TargetKind::kSun, "", "2026 Jun 21", 70, kNormal, true, 1, 1},
    {"sun-normal-s35", TargetKind::kSun, "", "2026 Jun 21", -35, kNormal, false, 60, 1},
    {"sun-eq-0", TargetKind::kSun, "", "2026 Jun 21", 0, kEquatorial, true, 10, 1},
    {"sun-eq-s70", TargetKind::kSun, "", "2026 Jun 21", -70, kEquatorial, false, 60, 1},
    {"mars-south-70", TargetKind::kPlanet, "mars", "2026 Mar 10", 70, kSouth, true, 60, 10},
    {"mars-south-0", TargetKind::kPlanet, "mars", "2026 Mar 10", 0, kSouth, false, 10, 10},
    {"mars-normal-s45", TargetKind::kPlanet, "mars", "2026 Mar 10", -45, kNormal, true, 1, 10},
    {"mars-normal-35", TargetKind::kPlanet, "mars", "2026 Mar 10", 35, kNormal, false, 60, 10},
    {"mars-eq-s10", TargetKind::kPlanet, "mars", "2026 Mar 10", -10, kEquatorial, true, 60, 10},
    {"mars-eq-45", TargetKind::kPlanet, "mars", "2026 Mar 10", 45, kEquatorial, false, 10, 10},
    {"sirius-south-45", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", 45, kSouth, true, 1, 1},
    {"sirius-south-s70", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", -70, kSouth, false, 60, 1},
    {"sirius-normal-s10", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", -10, kNormal, true, 10,
     1},
    {"sirius-normal-0", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", 0, kNormal, false, 1, 1},
    {"sirius-eq-70", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", 70, kEquatorial, true, 10, 1},
    {"sirius-eq-s35", TargetKind::kFixedStar, "star Sirius", "2026 Jan 5", -35, kEquatorial, false, 60,
     1},
    {"polaris-south-70", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 70, kSouth, true, 10, 1},
    {"polaris-south-0", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 0, kSouth, true, 60, 1},
    {"polaris-south-s45", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", -45, kSouth, false, 1,
     1},
    {"polaris-normal-10", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 10, kNormal, true, 60,
     1},
    {"polaris-normal-45", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 45, kNormal, false, 1,
     1},
    {"polaris-normal-s70", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", -70, kNormal, false, 10,
     1},
    {"polaris-eq-0", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 0, kEquatorial, true, 1, 1},
    {"polaris-eq-45", TargetKind::kFixedStar, "star Polaris", "2026 Oct 1", 45, kEquatorial, false, 60,
     1},
};

// The action file of a case: the form as it opens (Zenithal(South=0deg),
// refraction and parallax on), then the date, the kind, the rows, the
// latitude, the option, the step and the run.
inline std::string KindActions(const KindCase& c) {
  const std::string date = c.date;
  const std::size_t first = date.find(' '), second = date.rfind(' ');
  std::string a = "EDIT32 = " + date.substr(0, first) + "\nCOMBO1 = " + date.substr(first + 1, 3) +
                  "\nEDIT33 = " + date.substr(second + 1) + "\nEDIT21 = " + std::to_string(c.days) +
                  "\n";
  switch (c.body) {
    case TargetKind::kMoon: a += "click RADIO1\n"; break;
    case TargetKind::kSun: a += "click RADIO2\n"; break;
    case TargetKind::kPlanet: a += "click RADIO7\n"; break;
    case TargetKind::kFixedStar: a += "click RADIO3\n"; break;
  }
  a += std::string("fill") + (*c.fill ? " " : "") + c.fill + "\n";
  a += "EDIT25 = " + std::to_string(c.latitude) + "\nEDIT26 = 0\n";
  a += c.option == kEquatorial ? "click RADIO4\n"
       : c.option == kNormal   ? "click RADIO5\n"
                               : "click RADIO6\n";
  if (!c.refraction) a += "click CHECK1\n";
  a += "COMBO2 = " + std::to_string(c.step) + "\nEDIT29 = " + std::string(c.name) +
       ".txt\nclick BUTTON3\n";
  return a;
}

// Writes the file of every case into the current folder; empty, or what
// went wrong.
inline std::string WriteKindCases() {
  for (const KindCase& c : kKindCases) {
    const BatchOutcome outcome = RunBatchActions(KindActions(c));
    if (outcome.code != 0)
      return std::string(c.name) + ": quorvel-batch " + std::to_string(outcome.code) + " " + outcome.err;
  }
  return "";
}

}  // namespace qv::testing
