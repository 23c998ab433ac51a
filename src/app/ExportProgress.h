// The progress of an animation export: a window-modal dialog with the frames
// done, the time left and Cancel, shown once the export has run for half a
// second (a short series comes and goes without a flash).
//
// Report runs between frames. It lets the event loop run so the window
// repaints and Cancel can be pressed; until the dialog is up, user input
// waits in the queue rather than reaching the window in the middle of an
// export, and once it is up the dialog's modality keeps it off the window.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class ExportProgress {
public:
    ExportProgress(QWidget* parent, int total);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    // `done` frames of `total` are written; false once the user cancelled.
    bool Report(int done, int total);

    // "about 1:05 left" from the time the `done` frames took.
    static QString TimeLeftText(qint64 elapsedMs, int done, int total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer clock_;
};
