// The files one command writes, given their new contents together or not
// at all: a picture with its saved set-up, a video with its set-up, every
// picture of a series.
//
// Each output is first written in full to a staging file, a new hidden file
// beside its target (".<name>.<random>.part"), through GuardedSave with this
// batch: the target itself is not touched while anything is drawn or
// written. Commit() then renames the staged files over their targets in the
// order they were staged. A target that existed is first kept under a
// backup name (".<name>.<random>.old", a hard link where the file system
// has them, so the target never disappears); when a rename fails, every
// target already replaced gets its old file back and every new name made
// is removed. Afterwards no staging or backup file is left, whatever
// happened, and the random part keeps them from ever taking a name the user
// has.
//
// A batch that is destroyed or Discard()ed before Commit() removes its
// staged files and leaves every target as it was: that is how a failed or
// interrupted command leaves nothing behind. Only a process killed outright
// can leave hidden staging files; the targets are intact even then.
//
// A journal keeps what a killed process leaves findable: the first Stage()
// makes ".ifs-commit.<16 hex digits>.journal" beside its target, whose first
// line is kJournalMarker; every staged file, every old file kept aside and
// every name given is appended as it happens, and the journal goes last,
// once the batch is committed, rolled back or discarded. A process killed
// outright (SIGKILL, a power cut) leaves it; KilledRunLeftovers finds it by
// its exact name and marker, never by a looser pattern, and says what it
// lists and how to restore or remove it.
//
// A target that is a symbolic link to a file gets the new content in the
// file it links to, the link stays (as a plain save through QSaveFile does);
// the permissions of a replaced file are kept, a new file gets the usual
// ones (0666 less the umask).
#pragma once

#include <QString>

#include <vector>

class OutputBatch {
public:
    OutputBatch() = default;
    ~OutputBatch(); // uncommitted: Discard()
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    // Makes the staging file for `target` (an empty new file, created so
    // that no other file can have its name). Returns its name, or an empty
    // string with *cause set (the system's words) when it cannot be made.
    // The staged file counts only once it is marked Complete().
    QString Stage(const QString& target, QString* cause);

    // The staged file `staged` holds the whole new content.
    void Complete(const QString& staged);

    // The staged file `staged` is abandoned: it is removed, its target stays.
    void Drop(const QString& staged);

    // Gives every complete staged file's content to its target. Returns an
    // empty string on success, else the message naming the file that could
    // not be replaced and why; every target is then as it was before.
    // A staged file never completed makes the whole commit fail (a writer
    // that did not finish). Call once; the batch is empty afterwards.
    QString Commit();

    // Removes every staged file; no target is touched.
    void Discard();

    // The number of outputs staged and not yet committed or discarded.
    int Size() const { return int(entries_.size()); }

private:
    void Journal(const char* kind, const QString& a, const QString& b = {});
    void CloseJournal();

    struct Entry {
        QString target;  // the name the user gave
        QString real;    // the file that gets the content (a link resolved)
        QString staged;  // the hidden staging file
        bool complete = false;
    };
    struct Published {
        QString real;
        QString backup; // where the replaced file waits; empty: the name was new
    };
    QString Publish(const Entry& entry, std::vector<Published>& done);
    static void Undo(const std::vector<Published>& done);

    std::vector<Entry> entries_;
    int journalFd_ = -1;
    QString journal_;
};

// The first line of a batch's journal.
inline constexpr char kJournalMarker[] = "ifs output batch journal 1";

// The journals of killed runs in `folder` (the folder as the user named it):
// one line saying what the first of them lists and how to restore or remove
// it, or an empty string when there is none.
QString KilledRunLeftovers(const QString& folder);
