// Dialogs answered from a script, for widget tests: each question takes the
// next scripted answer of its kind, so no test ever blocks on a modal
// dialog. A question with no answer left is answered as a cancel and
// recorded in `unanswered`, which a test can check is empty.
#pragma once

#include "app/Dialogs.h"

#include <QStringList>

#include <functional>

class ScriptedDialogs final : public Dialogs {
public:
    // Answers, consumed front first; an empty name or an invalid colour
    // answers as a cancel.
    QStringList openAnswers;
    QStringList saveAnswers;
    QList<QColor> colourAnswers;
    // "Save changes?" is answered from here; with no answer scripted it is
    // answered Discard and not counted in `asked` or `unanswered`: a test
    // that never scripts it sees the program go on as it did before the
    // question existed. Every name asked about is in saveChangesAsked.
    QList<SaveChoice> saveChangesAnswers;
    QStringList saveChangesAsked;
    // Yes/no questions ("replace the file?") are answered from here; with no
    // answer scripted they are answered yes and not counted in `asked` or
    // `unanswered`, as "Save changes?" is: a test that never scripts one sees
    // the save go on as it did before the question existed. Every question
    // asked is in `questions`.
    QList<bool> confirmAnswers;

    // What was shown and asked, in order.
    QStringList messages;    // ShowMessage texts
    QStringList errors;      // ShowError texts
    QStringList questions;   // Confirm texts
    QStringList asked;       // "open: <title>", "save: <title>", "colour", "message", "error",
                             // "confirm", "save changes: <name>" (the last two: scripted
                             // answers only)
    QList<QColor> colourInitials;  // the colour each colour question started from
    QStringList unanswered;  // questions that found no scripted answer
    QStringList saveFilters; // the file-type filter of each save question
    QStringList filesUsed;   // each file read or written through a question, in order

    // Runs while a dialog is "open" (before it answers): lets a test look at
    // the program's state behind a modal dialog, such as the timer.
    std::function<void()> whileOpen;

    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                        const QString& suggested) override;
    void FileUsed(const QString& fileName, const QString& filter) override;
    QColor PickColor(QWidget* parent, const QColor& initial) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    SaveChoice AskSaveChanges(QWidget* parent, const QString& name) override;
    bool Confirm(QWidget* parent, const QString& text) override;

private:
    void Open(const QString& what);
    template <class T>
    T Next(QList<T>& answers, const QString& what);
};
