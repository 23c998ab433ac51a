// A save that never destroys the file it replaces. Every save of the program
// and of ifs-render goes through it: set-ups, pictures, picture series and
// videos.
//
// The content goes to a hidden temporary file beside the target, which takes
// the target's name only once every byte is known to be on the disk. Why not
// QSaveFile alone: QSaveFile buffers small writes, and when the buffer is
// flushed inside commit() a failure (a full disk: ENOSPC) is recorded but the
// empty temporary file is still renamed over the old file and commit()
// returns true. Here the file is written unbuffered, so each write reports
// its own failure, and before the rename the content is flushed, synced
// (fdatasync) and its size on disk compared with what was written.
//
// Use:
//     GuardedSave save(name);
//     if (!save.Open()) return Refuse(name, save.Cause());     // nothing written
//     write everything to save.Device();
//     if (!save.Commit()) return Refuse(name, save.Cause());   // old file intact
// Destroying the object before Commit() discards what was written. Whatever
// fails, the file that had the name stays as it was byte for byte, and no
// temporary file is left behind.
//
// With an OutputBatch the content goes to the batch's staging file instead,
// and Commit() only makes sure it is all there: the target gets it when the
// batch is committed, together with the command's other outputs.
//
// Cause() is the system's reason in its own words ("No space left on device",
// "Permission denied", "Is a directory", "Not a regular file"); callers word
// the full message with the file name.
#pragma once

#include <QString>

#include <memory>

class OutputBatch;
class QIODevice;

class GuardedSave {
public:
    // `batch`, when given, must outlive this object.
    explicit GuardedSave(const QString& target, OutputBatch* batch = nullptr);
    ~GuardedSave();
    GuardedSave(const GuardedSave&) = delete;
    GuardedSave& operator=(const GuardedSave&) = delete;

    // Checks the target and opens the temporary file. The target must be a
    // regular file (or a symbolic link to one) or a new name; a FIFO, a device,
    // a directory or anything else is refused and left untouched. False with
    // Cause() set when the save cannot start.
    bool Open();

    // Where the content goes; random access (seek) is allowed, reading is not.
    // A write that fails is remembered and reported by Commit(); it and every
    // later write are accepted and dropped, so an encoder (libpng, the BMP
    // writer, FFmpeg) runs to its end without printing errors of its own.
    // REQUIRES: Open() returned true.
    QIODevice& Device();

    // Makes the written content the target's. False with Cause() set when any
    // write failed or the content is not all on the disk; the old file is then
    // intact and the temporary file removed. Call once.
    bool Commit();

    // Why the last Open() or Commit() failed.
    QString Cause() const;

    // The cause of the first write that failed since Open(), or an empty
    // string: lets a long writer (a video) stop at once instead of at the
    // end. REQUIRES: Open() returned true and Commit() was not called.
    QString WriteFailure() const;

private:
    class TargetDevice;
    std::unique_ptr<TargetDevice> device_;
    QString target_;
    OutputBatch* batch_;
    QString staged_; // the batch's staging file while open
    QString cause_;
};

// Why a save to `target` would be refused at once, checked without writing
// anything: the target is not a regular file or a new name, or its folder
// is missing, not a folder, or not writable. Empty when a save may start.
// A command that writes several files checks them all with this first, so
// that a bad name among them leaves none written.
QString SaveTargetProblem(const QString& target);

// The `size` bytes at `bytes` saved to `target` through a GuardedSave (in
// `batch` when given). Returns an empty string on success, else the cause
// (see Cause()).
QString SaveBytes(const QString& target, const char* bytes, qint64 size, OutputBatch* batch = nullptr);
