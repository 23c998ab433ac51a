// --checkpoint FILE: a long walk of ifs-render saved as it goes, and taken
// up again by a later run of the same render.
//
// Between two segments of the walk (about 2^31 points, a second or two on
// a few cores) the journal looks at the clock; once the interval has passed
// since the last save, the totals of every process are summed onto process
// 0 (the others' are then zeroed, so the sum stays the same) and process 0
// writes them with the position through GuardedSave: a save interrupted
// half-way leaves the previous checkpoint intact. A run that finds FILE
// checks that it is a checkpoint of this very walk (WalkIdentity: the maps,
// their colours and probabilities, the resolution counted at, the points
// and the generator's start) and goes on from it; its picture is the
// uninterrupted run's, byte for byte, on any number of processes and
// threads. The file is removed once the picture is written; a run that
// fails or is stopped keeps it.
//
// A checkpoint is taken up only when every field holds: the checksum over
// the whole file, the identity, 1 <= points done <= the points asked for, a
// finite position, the generator's state that many draws after the walk's
// start, and the number of values its form needs. Anything else is refused
// with one line and left as it is. The file is removed at the end only when
// it is still the very file this run saved or took up (its inode), never a
// link (refused up front) or a file that took its name meanwhile.
//
// File layout (little-endian, as every x86-64 machine writes it):
//     8 bytes   "IFSWALK2"
//     u64       identity
//     u64       points done
//     u64, u64  the chain's x and y (the doubles' bits), u32 seed, u32 form
//               (0: 32-bit counts, 1: 64-bit colour sums)
//     u64       number of values
//     u64       checksum (Checksum.h) of the whole file, this field read as 0
//     then the values
// Only process 0 reads or writes the file, so it need not be on a file
// system the other machines share.
#pragma once

#include "model/WalkJournal.h"
#include "model/WalkPeers.h"

#include <QString>

#include <chrono>
#include <cstdint>

class Checkpoint : public WalkJournal {
public:
    // `peers` null: one process alone (kept by the caller). With `tell`,
    // process 0 says on stderr when it goes on from a checkpoint.
    Checkpoint(const QString& file, int seconds, WalkPeers* peers, bool tell);

    // Before the walk (on process 0 only, which alone reads the file):
    // refuses a FILE that is no checkpoint, a damaged one, the checkpoint of
    // another walk, or a name that cannot be saved to. `points` is the walk's
    // length and `seed` the generator's state before its first point. Empty
    // when the walk may go on; Resume then starts from the file when it held
    // this walk.
    QString Open(std::uint64_t identity, long long points, std::uint32_t seed);

    WalkPosition Resume(std::uint64_t identity, WalkTotals totals) override;
    void Record(const WalkPosition& at, WalkTotals totals) override;

    // Once the picture is written: the checkpoint has served (process 0).
    // Removes it when it is still the file this run saved or took up;
    // returns why that failed (a read-only folder), else an empty string.
    QString Remove();

    // The number of saves written by this process.
    int Saves() const { return saves_; }

private:
    bool Leads() const { return !peers_ || peers_->Rank() == 0; }
    bool SaveDue();
    QString Save(const WalkPosition& at, WalkTotals totals);

    QString file_;
    std::chrono::seconds interval_;
    WalkPeers* peers_;
    std::chrono::steady_clock::time_point last_;
    void Remember(); // the inode now under file_ is this run's checkpoint
    // Reads the checkpoint Open found into `totals`; why not, else empty.
    QString Load(WalkTotals totals, WalkPosition& from);

    std::uint64_t identity_ = 0;
    bool mine_ = false;       // file_ is a checkpoint this run saved or took up
    std::uint64_t device_ = 0, inode_ = 0;
    bool found_ = false;      // FILE holds this walk
    bool tell_;
    bool warned_ = false;     // a failed save was reported
    bool lost_ = false;       // the file changed after Open: never saved over
    int saves_ = 0;
};
