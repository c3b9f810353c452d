#pragma once
// Test support: a step run without the superuser's rights over files, so that a test of a
// refusal (a read-only file, a directory that takes no new file) checks the same thing
// under root, as CI runs, as under any other user.
//
// For the life of the object the calling thread gives up the capabilities that pass by
// file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER). Two security bits
// make the rest follow: access(2) then checks with these capabilities too (without
// SECBIT_NO_SETUID_FIXUP it would take them back for a real user id of 0), and a program
// the thread starts runs without any capability (without SECBIT_NOROOT a user id of 0
// would get them all back at exec). The permission bits of root's own files then decide
// as they do for their owner. Everything is given back at the end of the scope. Under
// another user there is nothing to give up.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drom::test_support {

class WithoutFileRights {
 public:
  WithoutFileRights() {
    if (::geteuid() != 0) return;
    if (!get_caps(saved_)) return;
    const int bits = ::prctl(PR_GET_SECUREBITS);
    if (bits < 0) {
      ADD_FAILURE() << "PR_GET_SECUREBITS: " << std::strerror(errno);
      return;
    }
    saved_bits_ = bits;
    if (::prctl(PR_SET_SECUREBITS, bits | SECBIT_NO_SETUID_FIXUP | SECBIT_NOROOT) != 0) {
      ADD_FAILURE() << "PR_SET_SECUREBITS (needs CAP_SETPCAP): " << std::strerror(errno);
      return;
    }
    Caps dropped;
    std::memcpy(dropped.data, saved_.data, sizeof dropped.data);
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      dropped.data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    if (!set_caps(dropped)) {
      ::prctl(PR_SET_SECUREBITS, saved_bits_);
      return;
    }
    active_ = true;
  }
  ~WithoutFileRights() {
    if (!active_) return;
    set_caps(saved_);
    if (::prctl(PR_SET_SECUREBITS, saved_bits_) != 0)
      ADD_FAILURE() << "PR_SET_SECUREBITS: " << std::strerror(errno);
  }
  WithoutFileRights(const WithoutFileRights&) = delete;
  WithoutFileRights& operator=(const WithoutFileRights&) = delete;

 private:
  struct Caps {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  };

  // The calling thread's capabilities (pid 0 names the thread itself).
  static bool get_caps(Caps& caps) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header, caps.data) == 0) return true;
    ADD_FAILURE() << "capget: " << std::strerror(errno);
    return false;
  }
  static bool set_caps(const Caps& caps) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capset, &header, caps.data) == 0) return true;
    ADD_FAILURE() << "capset: " << std::strerror(errno);
    return false;
  }

  Caps saved_;
  int saved_bits_ = 0;
  bool active_ = false;
};

}  // namespace drom::test_support
