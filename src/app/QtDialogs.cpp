#include "app/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {

// The file dialogs start in the folder last used for the same kind of file:
// set-up files, or pictures (source pictures and exports alike).
QString FolderKey(const QString& filter)
{
    return filter.contains(QStringLiteral("*.txt")) ? QStringLiteral("folders/setups")
                                                     : QStringLiteral("folders/pictures");
}

QString LastFolder(const QString& filter)
{
    return QSettings().value(FolderKey(filter)).toString();
}

QString Remember(const QString& filter, const QString& chosen)
{
    if (!chosen.isEmpty())
        QSettings().setValue(FolderKey(filter), QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace

QString QtDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return Remember(filter, QFileDialog::getOpenFileName(parent, title, LastFolder(filter), filter));
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                const QString& suggested)
{
    const QString start = suggested.isEmpty() ? LastFolder(filter) : suggested;
    return Remember(filter, QFileDialog::getSaveFileName(parent, title, start, filter));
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
    default:
        return SaveChoice::Cancel;
    }
}

bool QtDialogs::Confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
