/*
 * Turns a command line into checked values or one refusal. ParseCommandLine settles syntax, help,
 * version and repeats; OptionCount then passes single values to ParseCount. `error` carries state
 * between OptionCount calls: it must start empty, and once it is set each later call returns
 * nothing and leaves it alone.
 */
#include "tools/OptionParsing.h"

#include <QCoreApplication>

bool ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help,
                      const QCommandLineOption& version, const QList<QCommandLineOption>& once, QString& error,
                      QString& helpText)
{
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Tested before the version, so help wins when both are given; `error` stays untouched.
    if (parser.isSet(help)) {
        helpText = parser.helpText();
        return false;
    }
    if (parser.isSet(version)) {
        helpText = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                   QLatin1Char('\n');
        return false;
    }
    // QCommandLineParser keeps the last of repeated values without a word;
    // a user who typed two sizes meant one of them, and we cannot know which.
    for (const QCommandLineOption& option : once) {
        qsizetype given = 0;
        // optionNames() lists an option once per use, under the name typed, so its short and long
        // forms together count as 2.
        for (const QString& name : parser.optionNames())
            given += option.names().contains(name) ? 1 : 0;
        if (given > 1) {
            error = QStringLiteral("--%1 is given %2 times; give it once").arg(option.names().back()).arg(given);
            return false;
        }
    }
    return true;
}

std::optional<long long> ParseCount(const QString& name, const QString& text, long long low, long long high,
                                    QString& error)
{
    bool ok = false;
    // A number beyond long long also clears `ok`, so it gets this refusal, not the range one.
    const long long value = text.toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("--%1: '%2' is not a whole number").arg(name, text);
        return std::nullopt;
    }
    if (value < low || value > high) {
        // With low 1 and high 64, 65 reads "65 is above 64".
        error = QStringLiteral("--%1: %2 is %3 %4")
                    .arg(name, text, value < low ? QStringLiteral("below") : QStringLiteral("above"))
                    .arg(value < low ? low : high);
        return std::nullopt;
    }
    return value;
}

std::optional<long long> OptionCount(const QCommandLineParser& parser, const QCommandLineOption& option,
                                     long long low, long long high, QString& error)
{
    return error.isEmpty() ? ParseCount(option.names().back(), parser.value(option), low, high, error)
                           : std::nullopt;
}
