#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "catalog/Record.h"

// Per-unit figures of a step's machine at the step's configuration.
//
// The step record feeds these through its fields `m` (the model, looked up
// by the caller or by the name overloads), `css` (setting [mm]), `ch`
// (chamber index) and `po` (motor option index).
namespace vude::catalog {

struct StepSetting {
  std::optional<double> css;  // setting [mm]; absent = lower end of the range
  int ch = 0;                 // chamber index; clamped to the chamber list
  int po = 0;                 // motor option index; clamped to the option list
};

// [low, high] per unit [t/h]:
// chambers -> the chamber table at `css`; motor options -> that option;
// a setting range (not impact) -> the rated range spread over the setting
// range with exponent 0.6, low = 70 % of high; otherwise `q` unchanged
// ([0, 0] when the record has none).
Range capacityAt(const Record& r, const StepSetting& s);
std::optional<Range> capacityAt(std::string_view m, const StepSetting& s);

// [min, max] of the setting [mm]: the chamber table's first and last setting,
// else `c`; nothing when the model has no adjustable setting.
std::optional<Range> settingRange(const Record& r, const StepSetting& s);

// Largest feed lump [mm]: the chamber's `f`, 50 for an HPGR, else `f`.
std::optional<double> maxFeedOf(const Record& r, const StepSetting& s);

// The power text that counts for the step: the motor option's text, else the
// record's text up to the first "/" and, for a range, its upper end.
std::string stepPowerText(const Record& r, const StepSetting& s);

// The HPGR's largest feed does not depend on the model [mm].
inline constexpr double kHpgrMaxFeedMm = 50;

}  // namespace vude::catalog
