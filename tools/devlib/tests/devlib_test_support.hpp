#pragma once
// Helpers of the dromlib tests: an output stream read back as text, a working directory
// of its own for each test, libraries written with the test library writer, and runs of
// dromlib in this process.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"
#include "tools/devlib/dromlib.hpp"

namespace drom::devlib::testing {

namespace fs = std::filesystem;
using common::testing::build_library;
using common::testing::make_device;
using common::testing::numbered_entries;
using common::testing::put_u16;
using common::testing::put_u32;
using common::testing::TestDevice;
using Bytes = std::vector<std::uint8_t>;

// A stream whose text the test reads back.
class Capture {
 public:
  Capture() : file_(::open_memstream(&buffer_, &size_)) {}
  ~Capture() {
    std::fclose(file_);
    std::free(buffer_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* file() const { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

inline Bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The files of a directory, sorted by name.
inline std::vector<std::string> file_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Header fields a build copies from its sources.
struct HeaderFields {
  std::uint16_t libnum = 7;
  std::string cgrev = "rev-test";
  std::string libtext;
};

inline void put_text(Bytes& bytes, std::size_t pos, const std::string& text) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), 17, std::uint8_t{0});
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
}

// A library of `devices` with the given header fields.
inline Bytes library_bytes(const std::vector<TestDevice>& devices, const HeaderFields& header = {}) {
  Bytes bytes = build_library(devices).bytes;
  put_u16(bytes, 2, header.libnum);
  put_text(bytes, 21, header.cgrev);
  put_text(bytes, 38, header.libtext);
  return bytes;
}

// Devices named <prefix>0, <prefix>1, ... with records of different sizes.
inline std::vector<TestDevice> numbered_devices(std::size_t count, const std::string& prefix = "d") {
  std::vector<TestDevice> devices;
  for (std::size_t i = 0; i < count; ++i) {
    TestDevice device = make_device(prefix + std::to_string(i));
    device.trailing_bytes = i % 7;
    devices.push_back(device);
  }
  return devices;
}

struct DromlibRun {
  int status = -1;
  std::string out;
};

// Each test works in a fresh directory of its own, which is also its current directory.
class WorkDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = fs::temp_directory_path().string() + "/dromlib_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // dromlib in this process with the given arguments and LIBDROM; the program's
  // directory is a directory without libraries unless given.
  DromlibRun dromlib(const std::vector<std::string>& args, const char* libdrom = nullptr,
                     const std::string& program_dir = "/nonexistent/") {
    Capture out;
    DromlibRun run;
    run.status = dromlib_main(args, Environment{libdrom, program_dir}, out.file());
    run.out = out.text();
    return run;
  }

  fs::path dir_;
  fs::path old_cwd_;
};

// The banner every run prints first.
inline const std::string kBanner =
    "DROMLIB(PM): DROM Device Library Management Program\nVersion 5.0a\n"
    "Lists device libraries and builds them from existing ones\n";

}  // namespace drom::devlib::testing
