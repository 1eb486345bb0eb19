// The one typing rule (form/typing_rule.h) on the real boxes of the control
// table, the tabulated boxes' names and the reader of the target kind.
#include "form/typing_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "form/control_table.h"
#include "form/memory_form.h"
#include "procedures/target_kind.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

const ControlEntry& Box(const char* name) {
  const ControlEntry* entry = FindControlEntry(name);
  EXPECT_NE(entry, nullptr) << name;
  return *entry;
}

// Expected values: the control table's notes (EDIT33: at most 2, digits only;
// EDIT32: at most 5; EDIT28: at most 64) and the rule's order of reasons.
TEST(TypingRule, RefusesControlCharactersThenNonDigitsThenTooManyCharacters) {
  const std::string e_acute = "\xC3\xA9";       // U+00E9, two bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes
  std::string sixty_four_e, sixty_four_clefs;
  for (int i = 0; i < 64; ++i) sixty_four_e += e_acute, sixty_four_clefs += clef;
  struct Case {
    const char* box;
    std::string text;
    TypingProblem expected;
  } cases[] = {
      {"EDIT33", "", TypingProblem::kNone},
      {"EDIT33", "31", TypingProblem::kNone},
      {"EDIT33", "3a", TypingProblem::kNotADigit},
      {"EDIT33", "-1", TypingProblem::kNotADigit},
      {"EDIT33", e_acute, TypingProblem::kNotADigit},  // a letter beyond ASCII is no digit
      {"EDIT33", "123", TypingProblem::kTooLong},
      {"EDIT33", "1\t", TypingProblem::kControlCharacter},  // before the digits-only reason
      {"EDIT33", "a\t", TypingProblem::kControlCharacter},
      {"EDIT32", "-2008", TypingProblem::kNone},  // signs are typed where digits-only is not set
      {"EDIT32", "200\x7F", TypingProblem::kControlCharacter},
      {"EDIT32",
       std::string("20\0"
                   "8",
                   4),
       TypingProblem::kControlCharacter},
      {"EDIT28", sixty_four_e, TypingProblem::kNone},  // 64 characters in 128 bytes
      {"EDIT28", sixty_four_e + "x", TypingProblem::kTooLong},
      {"EDIT28", sixty_four_clefs, TypingProblem::kNone},  // a character beyond U+FFFF counts once
      {"EDIT28", sixty_four_clefs + clef, TypingProblem::kTooLong},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypingRefusal(Box(c.box), c.text), c.expected) << c.box << " \"" << c.text << "\"";
}

TEST(TypingRule, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("abc"), 3u);
  EXPECT_EQ(CharacterCount("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);  // two CJK characters, six bytes
}

// Expected values: the glossary of the tabulated rows (EDIT1 RA hours of the
// Previous Date ... EDIT20 distance of the Third Date).
TEST(TabulatedBox, NamesTheBoxesRowByRow) {
  EXPECT_EQ(TabulatedBox(0, 0), "EDIT1");
  EXPECT_EQ(TabulatedBox(0, 4), "EDIT5");
  EXPECT_EQ(TabulatedBox(1, 0), "EDIT6");
  EXPECT_EQ(TabulatedBox(2, 3), "EDIT14");
  EXPECT_EQ(TabulatedBox(3, 4), "EDIT20");
  for (int row = 0; row < kTabulatedRows; ++row)
    for (int column = 0; column < kTabulatedColumns; ++column)
      EXPECT_EQ(Box(TabulatedBox(row, column).c_str()).kind, ControlKind::kTextBox);
}

// The radio group normally has one button on; with several on (a form set
// directly), Fixed Star wins over Sun, Sun over Planet, as the output run has
// always read them.
TEST(TargetKindOf, ReadsFixedStarFirstThenSunThenPlanet) {
  testing::FakePlatform platform;
  MemoryForm form(platform, nullptr);
  AddMainFormControls(form);
  auto set = [&](bool moon, bool sun, bool planet, bool star) {
    form.Control("RADIO1").on = moon;
    form.Control("RADIO2").on = sun;
    form.Control("RADIO7").on = planet;
    form.Control("RADIO3").on = star;
  };
  set(true, false, false, false);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kMoon);
  set(false, true, false, false);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kSun);
  set(false, false, true, false);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kPlanet);
  set(false, true, true, true);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kFixedStar);
  set(false, true, true, false);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kSun);
  set(false, false, false, false);
  EXPECT_EQ(TargetKindOf(form), TargetKind::kMoon);
}

}  // namespace
}  // namespace qv
