// The numeric model.
//
// Every stored number is an IEEE 754 single (float).  Every expression is
// evaluated as a wide value, the x87 80-bit extended format (long double with
// g++ on x86-64: 64-bit significand, round to nearest), and rounded to single
// when it is stored.  Beware: g++ computes an expression of float operands in
// single precision (SSE) -- widen the operands first with W().
//
// Numeric faults.  Every store goes through Store(), which tests and clears the
// sticky floating-point flags: invalid operation -> run-time error 5, otherwise
// division by zero -> 11, otherwise overflow -> 6.  Underflow, denormal and
// inexact are ignored.  Checked() does the same for a wide value that is used
// without being stored (a comparison, a picture write).
//
// The transcendental operations are the processor's x87 instructions on the
// wide value (fsin, fcos, fptan, fpatan, fsqrt, fyl2x, f2xm1, fscale); a
// portable fallback from <cmath> serves other processors.
//
// The rules every numeric statement of the program follows:
//
//  1. Literal widths.  A literal with fewer than 8 significant digits is a
//     single, otherwise a double; it takes part in the wide expression as that
//     value, widened exactly.  So 0.575 is written W(0.575f), never 0.575 or
//     0.575L: the three are different numbers (0.5749999880...,
//     0.57499999999999995559... and 0.57499999999999999998...), and an
//     elevation stored as 0.575f is below the second and the third but not
//     below the first, so it would get a different output field.  6.646065556
//     has 10 digits and is written static_cast<Wide>(6.646065556).  Whole
//     numbers (24, 180, 1000) are exact in every width and are written bare.
//  2. The order of operations is part of the result.  (e / 180) * pi,
//     e * pi / 180 and e * (pi / 180) can round differently in the wide
//     format, and a factor worked out beforehand (0.0174533f for pi / 180)
//     rounds once more.  Do not tidy one form into another, do not hoist a common factor,
//     and give a literal a name only where it is used, keeping its width.
//  3. Where a fault is reported.  A run-time error carries the module and line
//     of the statement that caused it (std::source_location, captured as a
//     default argument at the checked operation).  A helper that only wraps a
//     checked operation (Store, Checked, RoundToInt, TableIndex, a file or
//     picture call) takes `std::source_location where =
//     std::source_location::current()` itself and passes it on, so that the
//     fault is reported at the caller's statement, not inside the helper.  A
//     routine made of statements of its own (DATECUL, GSTH, SETDATE, ...)
//     reports at its own statements.
#pragma once

#include <cfenv>
#include <cstdint>
#include <source_location>

namespace qv {

using Wide = long double;

// Widens a stored single to a wide value (exact).
constexpr Wide W(float x) { return static_cast<Wide>(x); }

// Smallest magnitudes that round to infinity in single and double precision:
// the midpoints above the largest finite values (2^128 - 2^104 and
// 2^1024 - 2^971), which tie to infinity because the largest finite
// significand is odd.  A wide value at or beyond one does not fit that width.
inline constexpr Wide kSingleLimit = 0x1.ffffffp127L;
inline constexpr Wide kDoubleLimit = 0x1.fffffffffffff8p1023L;

// Floating-point unit start-up state: precision 64 bits, round to nearest,
// every exception masked (they only set the sticky flags); flags cleared.
void ResetFpu();

// Clears the sticky flags, so that arithmetic done outside the program's own
// statements (the toolkit's) cannot leak a flag into them.
void ClearFaults();

// Keeps the floating-point environment (the x87 control and status words with
// their sticky flags, and MXCSR) across a call into the window toolkit, and
// puts it back when it goes out of scope.  A file dialog or a message box
// runs its own event loop and arithmetic inside the procedure that opened it;
// a flag left by that arithmetic would otherwise be reported by the program's
// next checked store as a fault the program never made.
class KeepFloatingPointEnvironment {
 public:
  KeepFloatingPointEnvironment() { std::fegetenv(&saved_); }
  ~KeepFloatingPointEnvironment() { std::fesetenv(&saved_); }
  KeepFloatingPointEnvironment(const KeepFloatingPointEnvironment&) = delete;
  KeepFloatingPointEnvironment& operator=(const KeepFloatingPointEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

// For the program's arithmetic reached between its statements (a menu, a
// dialog answering the user, an action of the batch player): the caller's
// environment is kept, and the sticky flags are cleared for the scope, so that
// the checked stores see only flags of their own and not the toolkit's.
class FreshFaultFlags {
 public:
  FreshFaultFlags() { ClearFaults(); }

 private:
  KeepFloatingPointEnvironment keep_;
};

// Tests and clears the sticky flags, raising 5, 11 or 6 as described above.
void CheckFaults(std::source_location where = std::source_location::current());

// The checked store: rounds `value` to single (nearest, ties to even) and tests
// the flags.  A wide value beyond the single range is an overflow (error 6).
float Store(Wide value, std::source_location where = std::source_location::current());

// Tests the flags raised while computing `value` and returns it unchanged.
Wide Checked(Wide value, std::source_location where = std::source_location::current());

// Deferred fault tests.  While a DeferredFaultTests object lives on a thread,
// Store() and Checked() of that thread only round and pass values on; the
// sticky flags keep whatever the work raises, and the owner asks FaultPending()
// once at the end of a stretch of work (one moment of an output run).  The
// values are the same bits as with a test at every store: a test reads and
// clears the flags but changes no operand, and only a raised flag stops the
// work.  When FaultPending() is true the stretch is to be done again with a
// test at every store, which names the failing statement.
class DeferredFaultTests {
 public:
  DeferredFaultTests();
  ~DeferredFaultTests();
  DeferredFaultTests(const DeferredFaultTests&) = delete;
  DeferredFaultTests& operator=(const DeferredFaultTests&) = delete;

 private:
  bool previous_;
};

// Whether invalid, division by zero or overflow is raised (x87 or SSE); the
// flags are left as they are.
bool FaultPending();

// x87 operations on the wide value.  Arguments of sine, cosine and tangent are
// taken as they are; only a magnitude of 2^63 or more, which the instructions
// refuse, is first reduced modulo 2*pi (fprem1).
Wide Sin(Wide x);
Wide Cos(Wide x);
Wide Tan(Wide x);   // fptan, then the quotient of its two results
Wide Atan(Wide x);  // fpatan of (x, 1)
Wide Sqrt(Wide x);  // fsqrt; a negative argument sets the invalid flag

// Greatest whole number not above x, as a wide value.
Wide FloorValue(Wide x);

// Rounds half away from zero: +0.5 (or -0.5) in extended precision, then cut
// toward zero.  Error 6 when the result does not fit a 32-bit signed integer.
std::int32_t RoundToInt(Wide x, std::source_location where = std::source_location::current());

// a raised to b, in extended precision, through the base-2 logarithm and
// exponential instructions:  b = 0 gives 1, a = 0 gives 0 (also for b < 0);
// otherwise 2^(b*log2|a|), negated for a < 0 and odd whole b; a negative a with
// a b that is not whole raises error 6.
Wide PowerValue(Wide a, Wide b, std::source_location where = std::source_location::current());

// -1, 0 or 1; 0 for zero of either sign.
int Sign(Wide x);

// Table index through RoundToInt, with error 9 outside 0 .. count-1.
int TableIndex(Wide x, int count, std::source_location where = std::source_location::current());

}  // namespace qv
