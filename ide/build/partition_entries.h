#pragma once
/* The record the partitioning window hands to the outside partitioning libraries
 * (cstest, cslist, cspld in the partitioning directory), and their entries. Window
 * handles are ids of the platform's window table; the libraries report to them with
 * message 384 (a text in wParam: a log line, or a solution ended by one character that
 * the list drops) and 101 to 106. Text fields hold the text, a NUL, then blanks. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct partition_request {
  uint32_t text_window; /* the log */
  uint32_t list_window; /* the solution list */
  char options[256];    /* partitioning option letters, "-rjof" for a fit */
  char design[256];     /* the current design's path without extension */
  char file[256];       /* the device choice file, or the solution file for a fit */
  char directory[256];  /* the partitioning directory, ending with '/' */
} partition_request;

/* cstest: the number of solutions found; cslist and cspld: not used. */
typedef int32_t (*partition_entry)(partition_request* request);

#ifdef __cplusplus
static_assert(sizeof(partition_request) == 1032, "partition_request layout");
static_assert(offsetof(partition_request, options) == 8, "partition_request layout");
static_assert(offsetof(partition_request, design) == 264, "partition_request layout");
static_assert(offsetof(partition_request, file) == 520, "partition_request layout");
static_assert(offsetof(partition_request, directory) == 776, "partition_request layout");
}
#endif
