// Icons and type names for the file dialogs from a file's name alone.
//
// Qt's own provider tells a file's type by reading its first bytes when the
// name says nothing. In /proc, /sys and /dev many files without an
// extension look like regular files and block the reader forever (a
// dialog that lists /proc froze reading /proc/kmsg): this provider never
// opens a file.
#pragma once

#include <QAbstractFileIconProvider>

class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
