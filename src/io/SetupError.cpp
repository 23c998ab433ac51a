#include "io/SetupError.h"

namespace {

std::string Compose(const std::string& reason, int line)
{
    if (line <= 0)
        return reason;
    return reason + " (line " + std::to_string(line) + ")";
}

} // namespace

SetupError::SetupError(std::string reason, int line)
    : std::runtime_error(Compose(reason, line)), reason_(std::move(reason)), line_(line)
{
}
