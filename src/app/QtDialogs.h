// Dialogs as the program shows them: Qt's file, colour and message dialogs.
// The file dialogs start in the folder of the last file of their kind that
// was read or written (FolderMemory.h) and never read a file to show it.
#pragma once

#include "app/Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                        const QString& suggested) override;
    void FileUsed(const QString& fileName, const QString& filter) override;
    QColor PickColor(QWidget* parent, const QColor& initial) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    SaveChoice AskSaveChanges(QWidget* parent, const QString& name) override;
    bool Confirm(QWidget* parent, const QString& text) override;
};
