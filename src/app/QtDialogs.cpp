/*
 * Answers the questions of the Dialogs interface with modal Qt dialogs and turns cancelling into a
 * plain value: an empty name, an invalid colour, SaveChoice::Cancel or false. Both file dialogs
 * run through AskFileName and differ in their mode and starting path. The starting folder is
 * looked up by the filter text, and choosing a name does not record it: the caller reports the
 * file through FileUsed, with the filter it belongs to.
 */
#include "app/QtDialogs.h"

#include "app/FolderMemory.h"
#include "app/NameOnlyIconProvider.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Qt's file dialog, listing files by their names only (NameOnlyIconProvider.h).
QString AskFileName(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                    QFileDialog::AcceptMode mode)
{
    // Declared before the dialog, which does not take ownership of it, so that it is destroyed
    // after the dialog.
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, title, start, filter);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(mode);
    // ExistingFile makes opening insist on a file that is there; AnyFile lets saving name a new
    // one.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return AskFileName(parent, title, filter, RememberedFolder(filter), QFileDialog::AcceptOpen);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                const QString& suggested)
{
    QString start = RememberedFolder(filter);
    // With folder "/work" and suggestion "a.txt" the dialog starts at "/work/a.txt". An absolute
    // suggestion comes back from filePath unchanged and so overrides the folder.
    if (!suggested.isEmpty())
        start = start.isEmpty() ? suggested : QDir(start).filePath(suggested);
    return AskFileName(parent, title, filter, start, QFileDialog::AcceptSave);
}

void QtDialogs::FileUsed(const QString& fileName, const QString& filter)
{
    RememberFolderOf(fileName, filter);
}

QColor QtDialogs::PickColor(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void QtDialogs::ShowError(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

SaveChoice QtDialogs::AskSaveChanges(QWidget* parent, const QString& name)
{
    const auto answer = QMessageBox::question(parent, QApplication::applicationDisplayName(),
                                              QObject::tr("Save changes to %1?").arg(name),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Closing the box or pressing Escape also lands here, so nothing is discarded without an
    // explicit Discard.
    default:
        return SaveChoice::Cancel;
    }
}

bool QtDialogs::Confirm(QWidget* parent, const QString& text)
{
    // No is the default button, so pressing Enter at once does not confirm.
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
