// Where the pictures of an animation go, one after the other: a numbered
// picture series or a video file. The export loop (AnimationExport.h) hands
// every picture to Add in order and ends with Finish, or with Cancel when the
// user stops it.
//
// Failure: Add and Finish return an empty string on success, otherwise the
// one message for the user, naming the file and the cause. After a failure
// the writer takes no more pictures. An export is all or nothing: a failed,
// cancelled or abandoned export leaves every file as it was before it, and
// no file of its own.
//
// Every writer stages its files in an OutputBatch (OutputBatch.h). Without
// one from the caller it keeps a batch of its own, which Finish commits.
// With the caller's, Finish only completes the staged files and the caller
// commits the batch with the command's other outputs; Cancel then discards
// the whole batch.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class OutputBatch;

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // REQUIRES: every picture of one animation has the same size.
    virtual QString Add(const QImage& picture) = 0;
    virtual QString Finish() = 0;
    virtual void Cancel() = 0;
};

// A series of pictures, picture i (0, 1, ..) written for fileName(i) through
// WritePicture (BMP, or PNG by the name), staged beside it; the names get
// the pictures all together when the batch is committed, so a series that
// fails or is stopped halfway leaves every old picture of that name.
std::unique_ptr<AnimationWriter> MakePictureSeries(std::function<QString(int)> fileName,
                                                   OutputBatch* batch = nullptr);

// Why the series fileName(0) .. fileName(count - 1) cannot be written, as the
// message naming the first name that is refused (a folder, a FIFO, a link to
// a device, a missing or unwritable folder), or an empty string. Checked
// before anything is drawn; quick for a series of 100,000 names.
QString SeriesTargetsProblem(const std::function<QString(int)>& fileName, int count);
