// Transparent huge pages for ifs-render's large buffers. At --size 4096 the
// GL driver's picture buffer and texture (64 MB each), the picture read back
// and the encoder's buffers come from malloc, and every 4 KB page of them
// faults on first touch: about 50,000 faults, which cost more than the
// drawing of several steps (on a virtual machine far more). glibc puts its
// large allocations on transparent huge pages (2 MB, one fault each) only
// when asked before the program starts, through the environment variable
// GLIBC_TUNABLES=glibc.malloc.hugetlb=1, and the system's default
// ("madvise") leaves every other program as it is.
#pragma once

// Starts this program again, with the same arguments and glibc asked for
// huge pages, unless the environment already asks (then, or when the
// restart fails, it returns and the program carries on as it is). Call first
// thing in main, before any thread or file is opened.
void RestartWithHugePages(char* argv[]);
