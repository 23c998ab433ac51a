// How one process of ifs-render takes part in a render that several
// processes share (ifs-render-mpi; the MPI side is tools/MpiRun.h). A plain
// run of ifs-render has none and is its own leader.
//
// Every process reads the set-up and checks the options the same way;
// the leader (process 0) alone checks the output names, makes the picture,
// writes every file and shows progress. Before anything is walked the
// processes agree: one refusal, on any process, ends every process with
// that message and status; so does any difference between the processes'
// plans (the points, the size, the set-up's fingerprint, the tuning that
// fixes the sizes of the messages they exchange), named with its rank,
// since processes that walk different walks would exchange messages of
// different lengths or sum different pictures.
//
// After the walk a process that was stopped (SIGINT, SIGTERM) has stopped
// the walk on every process; no process draws or writes then, and the
// run's status is the stopped process's.
#pragma once

#include "model/WalkPeers.h"

#include <QString>

#include <cstdint>
#include <span>

// One fact of a process's plan that every process must share: a number,
// shown in a refusal as it is, or a fingerprint of something larger.
struct PlanFact {
    const char* what; // "--points", "set-up file (its maps, probabilities or colours)"
    std::uint64_t value;
    bool number;

    bool operator==(const PlanFact&) const = default;
};

// The status of a run whose walk another process stopped: never an exit
// status, since the share replaces it with the stopped process's.
constexpr int kStoppedElsewhere = -1;

class RenderShare {
public:
    virtual ~RenderShare() = default;

    // The other processes of the walk.
    virtual WalkPeers& Peers() = 0;

    // Whether this process makes the picture and writes the files.
    virtual bool Leads() const = 0;

    // Collective, once a run: this process is done checking, with `refusal`
    // (empty: ready to walk) and its exit code. Returns the refusal of the
    // first process in rank order that refused, naming it when it is not
    // process 0, and sets *exitCode to that process's code; when none
    // refused, the first fact in which a process's `plan` differs from
    // process 0's, naming the process (*exitCode 2); empty when every
    // process is ready and agrees.
    virtual QString Agree(const QString& refusal, int* exitCode, std::span<const PlanFact> plan = {}) = 0;

    // Whether Agree was called.
    virtual bool Agreed() const = 0;
};
