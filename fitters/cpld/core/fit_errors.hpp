#pragma once
// The fitter's error numbers: the run's error number is its exit code. Any module sets it;
// where several causes set one, the last one set wins. POSIX keeps the low 8 bits of an exit
// status, so 302 arrives as 46, 402 and 403 as 146 and 147, 501 to 507 as 245 to 251; none of
// them becomes 0.
namespace drom::cpld::fit_error {

inline constexpr int kFits = 0;
inline constexpr int kMinimizerFatal = 1;  // the two-level minimizer's fatal end
inline constexpr int kMemoryFull = 3;
inline constexpr int kInterrupted = 4;  // SIGINT, SIGTERM, SIGHUP
inline constexpr int kFileOpen = 5;
inline constexpr int kKitAbort = 6;  // the kit ended a command without a code
inline constexpr int kFault = 7;     // a fault signal, or no design after reading or mapping
inline constexpr int kFatalMessage = 99;
inline constexpr int kUsage = 101;
inline constexpr int kNoFit = 102;
inline constexpr int kInputNotFound = 201;
inline constexpr int kInputNotRead = 301;
inline constexpr int kReadFailed = 302;  // also a bad user pin assignment, an EDIF parse error
inline constexpr int kLogicCells = 402;
inline constexpr int kRegisters = 403;
inline constexpr int kRouting = 501;
inline constexpr int kUimVariable = 502;
inline constexpr int kPartition = 503;
inline constexpr int kPlacement = 504;
inline constexpr int kFuseMap = 506;
inline constexpr int kJedec = 507;

}  // namespace drom::cpld::fit_error
