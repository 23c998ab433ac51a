#include "tools/HugePages.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

void RestartWithHugePages(char* argv[])
{
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string current = tunables ? tunables : "";
    // Already asked (by us or by the user, with whatever value): never
    // restart twice, and never override the user's choice.
    if (current.find(kTunable) != std::string::npos)
        return;
    const std::string wanted = std::string(kTunable) + "=1" + (current.empty() ? "" : ":" + current);
    if (::setenv("GLIBC_TUNABLES", wanted.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // The restart failed: carry on without huge pages (the tunable left in
    // the environment changes nothing for this process).
}
