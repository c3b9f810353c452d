// A stand-in for a fitter in the launcher tests. It appends its current directory and
// its arguments (argv[0] first), one a line, to "fake_fitter.log" in the directory it
// runs in, then ends with the status in FAKE_STATUS (0 when unset), or is ended by the
// signal in FAKE_SIGNAL when that is set.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  std::FILE* log = std::fopen("fake_fitter.log", "a");
  if (log == nullptr) return 99;
  std::fprintf(log, "cwd %s\n", std::filesystem::current_path().c_str());
  for (int i = 0; i < argc; ++i) std::fprintf(log, "%s\n", argv[i]);
  std::fclose(log);
  if (const char* sig = std::getenv("FAKE_SIGNAL")) std::raise(std::atoi(sig));
  const char* status = std::getenv("FAKE_STATUS");
  return status ? std::atoi(status) : 0;
}
