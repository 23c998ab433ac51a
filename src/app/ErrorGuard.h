// The one way a handler runs: RunHandler calls it and turns every failure
// into a message for the user, so no exception ever reaches Qt's event loop
// (Qt does not allow exceptions through it) and the program goes on.
//
// A handler may return nothing, or an error result: a QString or std::string
// whose text, when not empty, is the message. An exception's what() is the
// message; an exception of any other type gets a generic one.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

using ErrorReporter = std::function<void(const QString& message)>;

// Runs `handler`; reports a failure to `report`. True when the handler
// finished without an exception and without an error result.
template <class Handler>
bool RunHandler(Handler&& handler, const ErrorReporter& report)
{
    QString message;
    try {
        using Result = std::invoke_result_t<Handler&>;
        if constexpr (std::is_void_v<Result>) {
            handler();
        } else if constexpr (std::is_convertible_v<Result, QString>) {
            message = handler();
        } else {
            static_assert(std::is_convertible_v<Result, std::string>,
                          "a handler returns nothing, a QString or a std::string");
            message = QString::fromStdString(std::string(handler()));
        }
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        if (message.isEmpty())
            message = QStringLiteral("The command failed.");
    } catch (...) {
        message = QStringLiteral("The command failed with an unexpected error.");
    }
    if (message.isEmpty())
        return true;
    if (report)
        report(message);
    return false;
}
