// A typed value that is not (yet) acceptable, shown on the box itself.
//
// While the user types, a box whose text cannot be taken is marked with a
// red frame and a tooltip saying why, instead of a message box for each
// keystroke; the check that counts runs when the text is committed (Return
// or leaving the box). The mark is a dynamic property "invalidInput" too,
// so tests and style sheets can see it.
#pragma once

#include <QString>

class QWidget;

void MarkInvalidInput(QWidget* box, const QString& why);
void ClearInvalidInput(QWidget* box);
bool IsMarkedInvalid(const QWidget* box);
