/*
 * Answers each dialog call from lists a test fills beforehand and records what was asked.
 * Questions go through Next, which logs them, runs whileOpen and only then takes the front answer,
 * while messages and errors use Open alone. AskSaveChanges and Confirm return their default before
 * reaching Next when their list is empty, so whileOpen does not run then.
 */
#include "ScriptedDialogs.h"

void ScriptedDialogs::Open(const QString& what)
{
    asked << what;
    if (whileOpen)
        whileOpen();
}

template <class T>
T ScriptedDialogs::Next(QList<T>& answers, const QString& what)
{
    // Runs before the empty check, so whileOpen can still append the answer this question takes.
    Open(what);
    if (answers.isEmpty()) {
        unanswered << what;
        return T(); // a cancel
    }
    return answers.takeFirst();
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& title, const QString&)
{
    return Next(openAnswers, QStringLiteral("open: ") + title);
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& title, const QString& filter, const QString&)
{
    saveFilters << filter;
    return Next(saveAnswers, QStringLiteral("save: ") + title);
}

QColor ScriptedDialogs::PickColor(QWidget*, const QColor& initial)
{
    colourInitials << initial;
    return Next(colourAnswers, QStringLiteral("colour"));
}

void ScriptedDialogs::ShowMessage(QWidget*, const QString& text)
{
    // whileOpen runs before the text is stored, so it sees only earlier messages.
    Open(QStringLiteral("message"));
    messages << text;
}

void ScriptedDialogs::ShowError(QWidget*, const QString& text)
{
    Open(QStringLiteral("error"));
    errors << text;
}

SaveChoice ScriptedDialogs::AskSaveChanges(QWidget*, const QString& name)
{
    saveChangesAsked << name;
    if (saveChangesAnswers.isEmpty())
        return SaveChoice::Discard;
    return Next(saveChangesAnswers, QStringLiteral("save changes: ") + name);
}

bool ScriptedDialogs::Confirm(QWidget*, const QString& text)
{
    questions << text;
    if (confirmAnswers.isEmpty())
        return true;
    return Next(confirmAnswers, QStringLiteral("confirm"));
}

void ScriptedDialogs::FileUsed(const QString& fileName, const QString&)
{
    filesUsed << fileName;
}
