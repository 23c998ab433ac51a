// What the command lines of ifs-render and ifs-fit share: parsing with
// --help and --version, the refusal of an option given twice, and whole
// numbers in a range, each refused with a message that names the option
// and the text the user gave.
#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Parses `arguments` into `parser`. False when the run goes no further:
// `error` is set for a command line that cannot be parsed or gives one of
// `once` more than once; `helpText` for --help and --version (printed as it
// is).
bool ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help,
                      const QCommandLineOption& version, const QList<QCommandLineOption>& once, QString& error,
                      QString& helpText);

// A whole number in [low, high] from an option's text, or nothing with
// `error` set.
std::optional<long long> ParseCount(const QString& name, const QString& text, long long low, long long high,
                                    QString& error);

// `option`'s value as ParseCount reads it, unless `error` holds an earlier
// refusal (then nothing): a run of options is read and the first refusal kept.
std::optional<long long> OptionCount(const QCommandLineParser& parser, const QCommandLineOption& option,
                                     long long low, long long high, QString& error);
