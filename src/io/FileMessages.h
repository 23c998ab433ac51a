// The program's messages for a file that cannot be loaded or saved: the
// file's name in the system's form, then the cause ("Cannot load "a.txt":
// No such file or directory"). One wording for set-ups, animations and
// ifs-render's outputs.
#pragma once

#include <QString>

QString CannotLoadMessage(const QString& name, const QString& why);
QString CannotSaveMessage(const QString& name, const QString& why);
