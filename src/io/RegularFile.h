// Opening a file to read only when it is a regular file. A FIFO with no
// writer would hang open() for good, a device could be endless or reach
// hardware, a folder is no document: readers of user-named files (set-ups,
// source pictures) open through here and refuse the rest with a cause.
//
// The file is opened without blocking and only then checked (fstat on the
// open descriptor), so nothing can swap the file between check and use.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opens `name` read-only into `file` (which then owns the descriptor).
// Returns an empty string on success, else the cause in the system's words
// ("No such file or directory", "Not a regular file"; for a folder QFile's
// own "file to open is a directory").
QString OpenRegularFile(QFile& file, const QString& name);

// At most the first `most` bytes of `name`, opened as above, into `bytes`.
// Returns an empty string on success, else the cause in the system's words.
// Readers ask for one byte more than they take, which tells a file that is
// too large without reading all of it.
QString ReadRegularFile(const QString& name, qint64 most, QByteArray& bytes);
