// Preferences: what the program remembers between runs, in the user's
// settings (QSettings, organisation and application "IFS"): the main
// window's geometry and the "View size" choice. Set-up files never hold
// these; they belong to the user's screen, not to an attractor.
//
// Only the program's entry point reads and writes them, so widget tests,
// which build the window themselves, never see a user's preferences.
#pragma once

#include <QByteArray>
#include <QSettings>

class TForm1;

class Preferences {
public:
    Preferences();

    // The window's geometry and view size as last saved; a missing or
    // unusable entry leaves the window at its natural size and the choice at
    // "Fit window".
    void Restore(TForm1& form);
    void Save(const TForm1& form);

private:
    QSettings settings_;
};
