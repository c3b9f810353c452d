#pragma once
// The fitter's version and its date, as the banner and the fit report print them.
namespace drom::cpld {

inline constexpr char kFitVersion[] = "1.8.7.8";
inline constexpr char kFitVersionDate[] = "02-05-03";

}  // namespace drom::cpld
