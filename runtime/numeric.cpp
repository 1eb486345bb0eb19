#include "runtime/numeric.h"

#include <cfenv>
#include <cmath>

#include "runtime/runtime_error.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUORVEL_X87 1
#endif

namespace qv {
namespace {

// Forces `value` into memory here: the optimiser can neither fold the
// computation that produced it nor move that computation past what follows.
template <class T>
inline void Materialise(T& value) {
  asm volatile("" : "+m"(value) : : "memory");
}

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// False while a DeferredFaultTests object lives on this thread.
thread_local bool t_test_each_store = true;

}  // namespace

void ResetFpu() {
  // Linux' default environment is the x87 control word 0x037F (64-bit
  // precision, round to nearest, all exceptions masked) and MXCSR 0x1F80.
  std::fesetenv(FE_DFL_ENV);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void ClearFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

void CheckFaults(std::source_location where) {
  asm volatile("" : : : "memory");
  const int raised = std::fetestexcept(kFaultFlags);
  if (raised == 0) return;  // inexact, underflow and denormal stay ignored
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) Fail(5, Detail(Service::kNumeric, 1), where);
  if (raised & FE_DIVBYZERO) Fail(11, Detail(Service::kNumeric, 2), where);
  Fail(6, Detail(Service::kNumeric, 3), where);
}

// Whether invalid, division by zero or overflow is raised, in the x87 status
// word or in MXCSR (the three flags sit at bits 0, 2 and 3 in both).  Read
// inline: the checked store runs a hundred times per data line.
static inline bool FaultRaised() {
#ifdef QUORVEL_X87
  unsigned short status;
  unsigned int mxcsr;
  asm volatile("fnstsw %0" : "=am"(status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  return ((status | mxcsr) & 0x0Du) != 0;
#else
  return std::fetestexcept(kFaultFlags) != 0;
#endif
}

float Store(Wide value, std::source_location where) {
  Materialise(value);
  float result = static_cast<float>(value);  // x87 fstp: overflow sets the flag
  Materialise(result);
  if (t_test_each_store && FaultRaised()) CheckFaults(where);
  return result;
}

Wide Checked(Wide value, std::source_location where) {
  Materialise(value);
  if (t_test_each_store && FaultRaised()) CheckFaults(where);
  return value;
}

DeferredFaultTests::DeferredFaultTests() : previous_(t_test_each_store) { t_test_each_store = false; }
DeferredFaultTests::~DeferredFaultTests() { t_test_each_store = previous_; }

bool FaultPending() {
  asm volatile("" : : : "memory");
  return FaultRaised();
}

#ifdef QUORVEL_X87

// fsin, fcos and fptan refuse arguments of magnitude 2^63 or more (C2 set,
// operand unchanged); such arguments are reduced by the library first.
static bool InRange(Wide x) { return std::fabs(x) < 0x1p63L; }

Wide Sin(Wide x) {
  if (!InRange(x)) x = std::remainder(x, 2 * 3.14159265358979323846264338327950288L);
  Wide r;
  asm("fsin" : "=t"(r) : "0"(x));
  return r;
}

Wide Cos(Wide x) {
  if (!InRange(x)) x = std::remainder(x, 2 * 3.14159265358979323846264338327950288L);
  Wide r;
  asm("fcos" : "=t"(r) : "0"(x));
  return r;
}

Wide Tan(Wide x) {
  if (!InRange(x)) x = std::remainder(x, 3.14159265358979323846264338327950288L);
  Wide one, partial;
  asm("fptan" : "=t"(one), "=u"(partial) : "0"(x));
  return partial / one;
}

Wide Atan(Wide x) {
  // fpatan: st(1) <- atan(st(1) / st(0)), then pop.
  Wide r;
  asm("fpatan" : "=t"(r) : "0"(1.0L), "u"(x) : "st(1)");
  return r;
}

Wide Sqrt(Wide x) {
  Wide r;
  asm("fsqrt" : "=t"(r) : "0"(x));
  return r;
}

static Wide Log2Times(Wide magnitude, Wide factor) {
  // fyl2x: st(1) <- st(1) * log2(st(0)), then pop.
  Wide r;
  asm("fyl2x" : "=t"(r) : "0"(magnitude), "u"(factor) : "st(1)");
  return r;
}

static Wide TwoToFractionMinusOne(Wide fraction) {
  Wide r;
  asm("f2xm1" : "=t"(r) : "0"(fraction));
  return r;
}

static Wide Scale(Wide value, Wide whole) {
  Wide r;
  asm("fscale" : "=t"(r) : "0"(value), "u"(whole));
  return r;
}

#else  // portable fallback

Wide Sin(Wide x) { return std::sin(x); }
Wide Cos(Wide x) { return std::cos(x); }
Wide Tan(Wide x) { return std::tan(x); }
Wide Atan(Wide x) { return std::atan(x); }
Wide Sqrt(Wide x) { return std::sqrt(x); }
static Wide Log2Times(Wide magnitude, Wide factor) { return factor * std::log2(magnitude); }
static Wide TwoToFractionMinusOne(Wide fraction) { return std::exp2(fraction) - 1; }
static Wide Scale(Wide value, Wide whole) { return std::ldexp(value, static_cast<int>(whole)); }

#endif

#ifdef QUORVEL_X87

// Whole numbers by frndint alone.  truncl and floorl switch the rounding mode
// with two control-word loads around frndint, which stall the unit; here
// frndint rounds in the current mode to one of the two whole numbers next to
// x, and one step of 1 (exact below 2^64; at and above 2^63 every value is
// already whole) moves a result on the wrong side back.  The results equal
// truncl and floorl bit for bit, signed zeros included, in any rounding mode;
// the tests are the quiet comparisons, so a NaN raises nothing here either.
static inline Wide RoundInMode(Wide x) {
  Wide r;
  asm("frndint" : "=t"(r) : "0"(x));
  return r;
}

// x cut toward zero (truncl).
static inline Wide CutTowardZero(Wide x) {
  const bool negative = std::signbit(x);
  const Wide magnitude = negative ? -x : x;
  Wide r = RoundInMode(magnitude);
  if (__builtin_isgreater(r, magnitude)) r = r - 1;
  return negative ? -r : r;
}

Wide FloorValue(Wide x) {
  Wide r = RoundInMode(x);
  if (__builtin_isgreater(r, x)) r = r - 1;
  return r;
}

// fisttp (SSE3) stores its operand cut toward zero as an integer in one
// step, whatever the rounding mode, and is several times faster than
// frndint.  Until the processor has been asked (and on one without SSE3)
// the frndint sequence above serves.
const bool kHasFisttp = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse3") != 0;
}();

// x cut toward zero as a 64-bit integer, for |x| < 2^62 (false otherwise,
// NaN included, and nothing raised).  Exact: only the inexact flag is set.
static inline bool CutToInteger(Wide x, std::int64_t& whole) {
  if (!kHasFisttp || !__builtin_isless(std::fabs(x), 0x1p62L)) return false;
  asm("fisttpll %0" : "=m"(whole) : "t"(x) : "st");
  return true;
}

#else

static inline Wide CutTowardZero(Wide x) { return std::trunc(x); }
static inline bool CutToInteger(Wide, std::int64_t&) { return false; }
Wide FloorValue(Wide x) { return std::floor(x); }

#endif

std::int32_t RoundToInt(Wide x, std::source_location where) {
  if (x == 0) return 0;
  Wide t = x > 0 ? x + 0.5L : x - 0.5L;
  std::int64_t whole;
  if (CutToInteger(t, whole)) {
    // The same range test on the same whole value.
    if (whole < -2147483648LL || whole > 2147483647LL) Fail(6, Detail(Service::kNumeric, 4), where);
    return static_cast<std::int32_t>(whole);
  }
  t = CutTowardZero(t);
  if (!(t >= -2147483648.0L && t <= 2147483647.0L)) Fail(6, Detail(Service::kNumeric, 4), where);
#ifdef QUORVEL_X87
  // t is whole and in range: fistp stores it exactly in any rounding mode,
  // without the control-word switch of a truncating conversion.
  std::int32_t result;
  asm("fistpl %0" : "=m"(result) : "t"(t) : "st");
  return result;
#else
  return static_cast<std::int32_t>(t);
#endif
}

Wide PowerValue(Wide a, Wide b, std::source_location where) {
  if (b == 0) return 1;
  if (a == 0) return 0;
  const Wide y = Log2Times(std::fabs(a), b);
  std::int64_t cut;
  Wide whole;
  if (CutToInteger(y, cut)) {
    // The whole part as a wide value; a zero keeps the sign of y, as truncl's.
    whole = cut != 0 ? static_cast<Wide>(cut) : (std::signbit(y) ? -0.0L : 0.0L);
  } else {
    whole = CutTowardZero(y);
  }
  const Wide fraction = y - whole;
  Wide result = Scale(TwoToFractionMinusOne(fraction) + 1, whole);
  if (a < 0) {
    const double exponent = static_cast<double>(b);
    if (exponent != std::trunc(exponent)) {
      // The result would be the largest finite extended value, which no
      // double can hold: the operation ends in an overflow.
      Fail(6, Detail(Service::kNumeric, 5), where);
    }
    if (std::fmod(exponent, 2.0) != 0) result = -result;
  }
  return result;
}

int Sign(Wide x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

int TableIndex(Wide x, int count, std::source_location where) {
  const std::int32_t index = RoundToInt(x, where);
  if (index < 0 || index >= count) Fail(9, Detail(Service::kTable, 1), where);
  return index;
}

}  // namespace qv
