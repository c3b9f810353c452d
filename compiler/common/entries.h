#pragma once
/* The exported entries of the compiler and simulator libraries and the run record that
 * the graphical front ends hand to the kernels. Window handles are 32-bit ids of the
 * platform's window table (0: no window). */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DROM_ENTRY __attribute__((visibility("default")))

/* Phase and engine entry: list box, notify window, argc (9 from the kernel), na. */
typedef int32_t (*drom_phase_proc)(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);

/* Kernel entries of the command-line form. */
typedef int32_t (*drom_kernel_proc)(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc,
                                    char** argv);

typedef struct run_record {
  int32_t number;      /* run number, "%06d" into na[3] */
  uint32_t listbox;    /* list box for output lines and the "Module: " lines */
  uint32_t notify;     /* notify window for messages 101 to 106 */
  char progdir[256];   /* shared-files directory, na[1] */
  char options[256];   /* option letters, na[6] */
  char library[256];   /* device library path, na[2] */
  char device[256];    /* device name or "&", na[4] */
  char source[256];    /* design source path, na[5] */
  char reserved1[256]; /* na[7] */
  char reserved2[256];
  char tail[256]; /* the front end's path text; not read by the kernels */
} run_record;

typedef int32_t (*drom_record_proc)(run_record* record);

#ifdef __cplusplus
static_assert(sizeof(run_record) == 2060, "run_record layout");
static_assert(offsetof(run_record, number) == 0, "run_record layout");
static_assert(offsetof(run_record, listbox) == 4, "run_record layout");
static_assert(offsetof(run_record, notify) == 8, "run_record layout");
static_assert(offsetof(run_record, progdir) == 12, "run_record layout");
static_assert(offsetof(run_record, options) == 268, "run_record layout");
static_assert(offsetof(run_record, library) == 524, "run_record layout");
static_assert(offsetof(run_record, device) == 780, "run_record layout");
static_assert(offsetof(run_record, source) == 1036, "run_record layout");
static_assert(offsetof(run_record, reserved1) == 1292, "run_record layout");
static_assert(offsetof(run_record, reserved2) == 1548, "run_record layout");
static_assert(offsetof(run_record, tail) == 1804, "run_record layout");
#endif

DROM_ENTRY int32_t DromkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t DromkVB(run_record* record);
DROM_ENTRY int32_t TvaxkProc(int32_t number, uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t TvaxkVB(run_record* record);

DROM_ENTRY int32_t DromxProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t DromaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t DrombProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t DrommProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t DromcProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t TvaxaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);
DROM_ENTRY int32_t KvaxaProc(uint32_t listbox, uint32_t notify, int32_t argc, char** argv);

/* Every library: accepts the load. */
DROM_ENTRY int32_t LibMain(void* instance, uint32_t a, uint32_t b, uint32_t c);

/* List-box printer entries. `pending` is the caller's pending line, a std::string
 * object (null: the library's own); `text` is not changed. */
DROM_ENTRY int32_t _wpFprintf(uint32_t listbox, void* pending, FILE* stream, const char* text);
DROM_ENTRY int32_t _wpPrintf(uint32_t listbox, void* pending, const char* text);

#ifdef __cplusplus
}
#endif
