// Dialogs as the program shows them: Qt's file, colour and message dialogs.
// The file dialogs start in the folder last used for set-up files or for
// pictures, kept in the user's settings.
#pragma once

#include "app/Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                        const QString& suggested) override;
    QColor PickColor(QWidget* parent, const QColor& initial) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    SaveChoice AskSaveChanges(QWidget* parent, const QString& name) override;
    bool Confirm(QWidget* parent, const QString& text) override;
};
