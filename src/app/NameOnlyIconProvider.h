// Icons and type names for the file dialogs from a file's name alone.
//
// Qt's own provider tells a file's type by reading its first bytes when the
// name says nothing. In /proc, /sys and /dev many files without an
// extension look like regular files and block the reader forever (a
// dialog that lists /proc froze reading /proc/kmsg): this provider never
// opens a file. Where the desktop has no icon theme, the widget style's own
// folder and file icons stand in (QFileIconProvider's), so the dialog never
// draws an icon without a picture (Qt then warns "Pixmap is a null pixmap").
#pragma once

#include <QFileIconProvider>

class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
