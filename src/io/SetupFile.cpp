#include "io/SetupFile.h"

#include "io/SetupWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace {

SetupError SystemError(const std::string& what, int err)
{
    // A failing stdio call need not set errno; never report "Success".
    return SetupError(what + ": " + std::generic_category().message(err ? err : EIO), 0);
}

// Opens a file of a fresh name beside `target` ("wbx": never an existing one).
std::FILE* CreateTemp(const std::filesystem::path& target, std::filesystem::path& temp)
{
    // The "x" makes fopen fail when the name is taken, and only that moves on to the next one:
    // a.txt.saving0, then a.txt.saving1. After 100 taken names errno still holds EEXIST.
    for (int n = 0; n < 100; ++n) {
        temp = target;
        temp += ".saving" + std::to_string(n);
        if (std::FILE* f = std::fopen(temp.c_str(), "wbx"))
            return f;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

SetupReadResult LoadSetupFile(const std::filesystem::path& path)
{
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetupReadResult failed;
        failed.error = SystemError("Cannot open the file", errno ? errno : ENOENT);
        return failed;
    }
    return ReadSetup(in);
}

std::optional<SetupError> SaveSetupFile(const std::filesystem::path& path, const Setup& setup)
{
    if (auto invalid = ValidateSetup(setup))
        return invalid;
    const std::string bytes = WriteSetup(setup);

    std::filesystem::path temp;
    errno = 0;
    std::FILE* f = CreateTemp(path, temp);
    if (!f)
        return SystemError("Cannot create a file beside it", errno ? errno : EEXIST);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept before fclose, which may change errno.
    const int writeErr = errno;
    const bool closed = std::fclose(f) == 0;
    const int closeErr = errno;
    // stdio buffers its output, so a full disk may show only when fclose flushes. The first
    // failure supplies the error code.
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return SystemError("Cannot write the file", written ? closeErr : writeErr);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return SetupError("Cannot replace the file: " + ec.message(), 0);
    }
    return std::nullopt;
}
